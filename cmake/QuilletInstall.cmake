# What `cmake --install` lays out.
#
# Native: bin/quillet-edit, the plug-in module in QUILLET_PLUGIN_INSTALL_DIR
# (lib/quillet), where the installed editor finds it relative to itself, the
# man page, and the changelog and copyright (QuilletDocs.cmake). A shared
# library either of them needs goes into the same folder: the editor's RPATH
# points there, the module's to its own folder.
#
# Win32: quillet.dll in a folder of its own, as it goes into the host's
# Plugins folder, with a short install note and the licence, both with the
# CRLF line ends Windows' own editors expect.

# Folders made by the install are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(QUILLET_MAINTAINER "Quillet developers <quillet@users.noreply.github.com>")

if(WIN32)
  install(TARGETS quillet RUNTIME DESTINATION Quillet LIBRARY DESTINATION Quillet)
  foreach(text docs/dll-install.txt:INSTALL.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" text ${text})
    list(GET text 0 source)
    list(GET text 1 name)
    configure_file(${CMAKE_SOURCE_DIR}/${source} ${CMAKE_BINARY_DIR}/zip-text/${name}
                   @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/zip-text/${name} DESTINATION Quillet)
  endforeach()
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/QuilletDocs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QuilletRunpath.cmake)

# In the build tree both also name the registry library's folder by its
# absolute path, so that a copy of either elsewhere still finds it.
install(TARGETS quillet quillet_registry LIBRARY DESTINATION ${QUILLET_PLUGIN_INSTALL_DIR})
quillet_runpath(quillet ${QUILLET_PLUGIN_INSTALL_DIR} "$ORIGIN;${CMAKE_LIBRARY_OUTPUT_DIRECTORY}" "$ORIGIN")

if(TARGET quillet-edit)
  install(TARGETS quillet-edit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  quillet_runpath(quillet-edit ${CMAKE_INSTALL_BINDIR} "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}"
                  "$ORIGIN/${QUILLET_PLUGIN_FROM_BINDIR}")
  install(FILES ${quillet_docs_dir}/quillet-edit.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
