# A layer includes nothing of the folders it must not know. Run as
#   cmake -DROOT=<source dir> -DLAYER=<name> -DFOLDERS=<path,path,...>
#         -DFORBIDDEN=<dir|dir|...> [-DNAMES=<regex>]
#         [-DEXCEPT=<regex>] -P layer_includes_check.cmake
# FOLDERS: the layer's folders (or single files) under ROOT; FORBIDDEN: the
# folders (an alternation of paths under ROOT) that none of its files may
# include from; NAMES: names none of its lines may hold; EXCEPT: the
# layer's files that may (their paths match it).
string(REPLACE "," ";" folders "${FOLDERS}")
set(sources "")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${ROOT}/${folder})
    file(GLOB_RECURSE found_here ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    list(APPEND sources ${found_here})
  elseif(EXISTS ${ROOT}/${folder})
    list(APPEND sources ${ROOT}/${folder})
  else()
    message(FATAL_ERROR "${LAYER}: no ${folder} under ${ROOT}")
  endif()
endforeach()
if(DEFINED EXCEPT)
  list(FILTER sources EXCLUDE REGEX "${EXCEPT}")
endif()
set(pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](${FORBIDDEN})/")
if(DEFINED NAMES)
  string(APPEND pattern "|${NAMES}")
endif()
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    string(APPEND found "  ${source}: ${line}\n")
  endforeach()
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources of ${LAYER} under ${ROOT}: ${FOLDERS}")
endif()
if(NOT found STREQUAL "")
  message(FATAL_ERROR "${LAYER} knows layers it must not know:\n${found}")
endif()
