# The editor model and its text layer stand on their own: no file of theirs
# includes the plug-in interface's records, the plug-in, or the editor's
# hosting and application layers. Run as `cmake -DROOT=<source dir> -P`.
file(GLOB_RECURSE sources ${ROOT}/editor/model/*.h ${ROOT}/editor/model/*.cpp
                          ${ROOT}/editor/text/*.h ${ROOT}/editor/text/*.cpp)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^#include \"(host|plugin|settings|commenting|config|editor/hosting|editor/app)/")
  foreach(line IN LISTS lines)
    string(APPEND found "  ${source}: ${line}\n")
  endforeach()
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no model sources under ${ROOT}/editor")
endif()
if(NOT found STREQUAL "")
  message(FATAL_ERROR "the model includes layers above it:\n${found}")
endif()
