/*
 * Fills the record a plug-in is given at start-up, clearing both structures first so that fields
 * not set here are zero.
 */
#include "editor/hosting/startup_record.h"

#include <cstring>

namespace quillet::hosting {

void BuildStartupRecord(const StartupServices &services, StartupRecord &record) {
    std::memset(&record.info, 0, sizeof record.info);
    std::memset(&record.standardFunctions, 0, sizeof record.standardFunctions);
    record.standardFunctions.StructSize = kStandardFunctionsSize;
    record.info.StructSize = kStartupInfoSize;
    // strncpy adds no NUL when the name fills the limit; the byte cleared above ends it. RootKey
    // below keeps only the pointer.
    std::strncpy(record.info.ModuleName, services.moduleName, kModuleNameSize - 1);
    record.info.ModuleNumber = services.moduleNumber;
    record.info.RootKey = services.rootKey;
    record.info.Menu = services.menu;
    record.info.Dialog = services.dialog;
    record.info.EditorControl = services.editorControl;
    record.info.FSF = &record.standardFunctions;
}

}  // namespace quillet::hosting
