# Packages made by `cpack` from an install of this build: a .deb of the
# native build, a .zip of quillet.dll for the Win32 build.

set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "Quillet developers")
set(CPACK_PACKAGE_CONTACT ${QUILLET_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Comment markers for a terminal text editor's selected block, as a plug-in")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # quillet-1.0.0-win32.zip holding Quillet/quillet.dll, INSTALL.txt and LICENSE.txt.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION editors)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "quillet-edit, a terminal text editor hosting the Quillet plug-in\n\
The plug-in inserts comment markers (//, /* */, #, <!-- -->, or markers of\n\
your own) into the selected block. quillet-edit runs it in the terminal or\n\
from the command line, in the habits of sed.")
  # Run-time dependencies from the linked libraries (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
