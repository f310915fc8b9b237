# What `cmake --install` lays out.
#
# Native: bin/quillet-edit, the plug-in module in QUILLET_PLUGIN_INSTALL_DIR
# (lib/quillet), where the installed editor finds it relative to itself, and
# the man page. A shared library either of them needs goes into the same
# folder: the editor's RPATH points there, the module's to its own folder.
#
# Win32: quillet.dll in a folder of its own, as it goes into the host's
# Plugins folder, with a short install note.

if(WIN32)
  install(TARGETS quillet RUNTIME DESTINATION Quillet LIBRARY DESTINATION Quillet)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/dll-install.txt DESTINATION Quillet RENAME INSTALL.txt)
  return()
endif()

install(TARGETS quillet quillet_registry LIBRARY DESTINATION ${QUILLET_PLUGIN_INSTALL_DIR})
set_target_properties(quillet PROPERTIES INSTALL_RPATH "$ORIGIN")

if(TARGET quillet-edit)
  install(TARGETS quillet-edit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_target_properties(quillet-edit PROPERTIES INSTALL_RPATH "$ORIGIN/${QUILLET_PLUGIN_FROM_BINDIR}")
  install(FILES ${QUILLET_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
