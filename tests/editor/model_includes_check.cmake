# The editor model and its text layer stand on their own: no file of theirs
# includes the plug-in interface's records, the plug-in, or the editor's
# hosting and application layers. Run as `cmake -DROOT=<source dir> -P`.
include(${CMAKE_CURRENT_LIST_DIR}/../support/forbidden_lines.cmake)
file(GLOB_RECURSE sources ${ROOT}/editor/model/*.h ${ROOT}/editor/model/*.cpp
                          ${ROOT}/editor/text/*.h ${ROOT}/editor/text/*.cpp)
forbid_lines("${sources}"
             "^#include \"(host|plugin|settings|commenting|config|editor/hosting|editor/app)/" 1
             "the model includes layers above it")
