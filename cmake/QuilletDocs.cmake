# The documents installed beside the programs (native builds): the man page
# gzipped, and in share/doc/quillet the changelog (gzipped) and the copyright
# in Debian's machine-readable form, made from LICENSE at the root.

find_program(QUILLET_GZIP gzip REQUIRED)
set(quillet_docs_dir ${CMAKE_BINARY_DIR}/docs)

# The changelog's newest entry names the version this build makes.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/deb/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^quillet \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/deb/changelog: the newest entry is '${changelog_head}', "
                      "not version ${PROJECT_VERSION}")
endif()

# copyright: the holder from LICENSE's copyright line, the licence text after it.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
if(NOT license_text MATCHES "^MIT License\n\nCopyright \\(c\\) ([0-9]+) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: not the MIT licence with one copyright line")
endif()
set(copyright_years ${CMAKE_MATCH_1})
set(copyright_holder ${CMAKE_MATCH_2})
string(REGEX REPLACE "\n\n" "\n.\n" license_body "${CMAKE_MATCH_3}")
string(REGEX REPLACE "\n" "\n " license_body "${license_body}")
file(CONFIGURE OUTPUT ${quillet_docs_dir}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quillet
Upstream-Contact: @QUILLET_MAINTAINER@

Files: *
Copyright: @copyright_years@ @copyright_holder@
License: Expat
 @license_body@
")

# gzip -n: no name or time stamp inside, so equal sources give equal bytes.
set(gzipped)
# The man page as configured for this build's layout (QUILLET_MAN_PAGE).
foreach(source ${QUILLET_MAN_PAGE} ${CMAKE_SOURCE_DIR}/cmake/deb/changelog)
  cmake_path(GET source FILENAME name)
  add_custom_command(OUTPUT ${quillet_docs_dir}/${name}.gz
                     COMMAND ${QUILLET_GZIP} -9nc ${source} > ${quillet_docs_dir}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND gzipped ${quillet_docs_dir}/${name}.gz)
endforeach()
add_custom_target(quillet_docs ALL DEPENDS ${gzipped})

set(quillet_doc_install_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillet)
install(FILES ${quillet_docs_dir}/changelog.gz ${quillet_docs_dir}/copyright
        DESTINATION ${quillet_doc_install_dir})
