#pragma once
// The record a host hands to SetStartupInfo, built in one place for
// quillet-edit, the tests, the fuzz targets and the benchmarks.
#include "host/plugin_records.h"

namespace quillet::hosting {

// What the host serves and names in the record.
struct StartupServices {
    const char *moduleName = "";
    int moduleNumber = 0;
    const char *rootKey = "";  // must outlive the record
    MenuService menu = nullptr;
    DialogService dialog = nullptr;
    EditorControlService editorControl = nullptr;
};

// The startup record with the standard functions it points at; it points
// into itself, so it stays where it was built.
struct StartupRecord {
    StartupRecord() = default;
    StartupRecord(const StartupRecord &) = delete;
    StartupRecord &operator=(const StartupRecord &) = delete;

    PluginStartupInfo info{};
    FarStandardFunctions standardFunctions{};
};

// Fills the record as the host does: full sizes, the module name cut to fit
// with its NUL, no standard functions served.
void BuildStartupRecord(const StartupServices &services, StartupRecord &record);

}  // namespace quillet::hosting
