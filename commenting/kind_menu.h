#pragma once
// The menu of the four comment kinds that the editor entry shows.
#include <cstdint>

// Shows the menu and comments the selected block with the chosen kind.
void ShowKindMenu();
// Writes kind's label ("begin ... end") into text when the kind is usable;
// otherwise leaves text as it was. text holds at least 128 bytes.
void BuildKindMenuLabel(int32_t kindNumber, char *text);
