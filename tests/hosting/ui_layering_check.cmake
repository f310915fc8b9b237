# The terminal UI and the UI's model know no record of the plug-in
# interface: no file of theirs includes one or names a record, an item type
# or a flag of it. Run as `cmake -DROOT=<source dir> -P`.
include(${CMAKE_CURRENT_LIST_DIR}/../support/forbidden_lines.cmake)
file(GLOB_RECURSE sources ${ROOT}/editor/app/tui/*.h ${ROOT}/editor/app/tui/*.cpp)
list(APPEND sources ${ROOT}/editor/hosting/ui_model.h ${ROOT}/editor/hosting/host_ui.h)
forbid_lines("${sources}"
             "^#include \"host/|Far[A-Za-z]+Item|(^|[^A-Za-z0-9_])(DIF|DI|MIF|FMENU)_[A-Z]" 3
             "the terminal UI knows the interface's records")
