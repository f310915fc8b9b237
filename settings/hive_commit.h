#pragma once
// Applies one edit to the hive file so that nothing is lost: writers take
// turns under an exclusive lock on "<hive>.lock", each reads the hive as it
// is then, writes the new hive to "<hive>.tmp", makes it durable and renames
// it over the old one. A crash at any point leaves the
// old file or the new one, never a torn one. A lock not had within a few
// seconds fails the save.
#include "settings/hive_edit.h"

// kHiveMalformed: the hive cannot be read as one and is left as it is.
HiveStatus HiveCommit(const char *path, const HiveEdit *edit, HiveEditOutcome *outcome);
