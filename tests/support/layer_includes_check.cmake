# A layer includes nothing of the folders it must not know. Run as
#   cmake -DROOT=<source dir> -DLAYER=<name> -DFOLDERS=<dir,dir,...>
#         -DFORBIDDEN=<dir|dir|...>
#         [-DEXCEPT=<regex>] -P layer_includes_check.cmake
# FOLDERS: the layer's folders under ROOT; FORBIDDEN: the folders (an
# alternation of paths under ROOT) that none of its files may include from;
# EXCEPT: the layer's files that may (their paths match it).
string(REPLACE "," ";" folders "${FOLDERS}")
set(sources "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found_here ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(APPEND sources ${found_here})
endforeach()
if(DEFINED EXCEPT)
  list(FILTER sources EXCLUDE REGEX "${EXCEPT}")
endif()
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${FORBIDDEN})/")
  foreach(line IN LISTS lines)
    string(APPEND found "  ${source}: ${line}\n")
  endforeach()
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources of ${LAYER} under ${ROOT}: ${FOLDERS}")
endif()
if(NOT found STREQUAL "")
  message(FATAL_ERROR "${LAYER} includes layers it must not know:\n${found}")
endif()
