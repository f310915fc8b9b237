#pragma once
// A plug-in's dialog seen from the host: the texts of the edit fields the
// user left as they were shown, so that the settings batch writes only what
// the dialog changed (a plug-in may write every field back).
#include <string>
#include <vector>

#include "editor/hosting/host_ui.h"

namespace quillet::app {

class UnchangedFields : public hosting::HostUi {
public:
    explicit UnchangedFields(hosting::HostUi &ui) : ui_(ui) {}

    int Menu(const hosting::MenuRequest &request) override { return ui_.Menu(request); }
    int Dialog(hosting::DialogRequest &request) override;

    // Texts of fields left unchanged that no changed field was given: a
    // text both left in one field and typed into another is not among them.
    std::vector<std::string> Texts() const;

private:
    hosting::HostUi &ui_;
    std::vector<std::string> unchanged_;
    std::vector<std::string> typed_;
};

}  // namespace quillet::app
