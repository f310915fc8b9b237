# RUNPATHs of the installed ELF files, with no empty entry in the build tree.
#
# CMake's own install-time rewrite leaves a build-tree RUNPATH padded with
# ':' to the installed value's length, and each empty entry sends the loader
# to the folder the program is run from for every library. Instead each
# target is linked with its build-tree RUNPATH as its only one, and the
# install sets the installed value in place (file(RPATH_SET)). A shorter
# build-tree value is padded with '/' on its last folder, which names the
# same folder to the loader.

# quillet_runpath(TARGET DESTINATION BUILD_RUNPATH INSTALL_RUNPATH): the
# RUNPATHs (lists of folders) of TARGET in the build tree and as installed
# in DESTINATION (as given to install(TARGETS)). Call after its install().
function(quillet_runpath target destination build_runpath install_runpath)
  list(JOIN build_runpath ":" build_value)
  list(JOIN install_runpath ":" install_value)
  string(LENGTH "${build_value}" build_length)
  string(LENGTH "${install_value}" install_length)
  if(build_length LESS install_length)
    math(EXPR padding "${install_length} - ${build_length}")
    string(REPEAT "/" ${padding} slashes)
    list(POP_BACK build_runpath last)
    list(APPEND build_runpath "${last}${slashes}")
  endif()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                             INSTALL_RPATH "${build_runpath}")
  if(IS_ABSOLUTE "${destination}")
    set(installed "\$ENV{DESTDIR}${destination}")
  else()
    set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  install(CODE "file(RPATH_SET FILE \"${installed}/$<TARGET_FILE_NAME:${target}>\"
                               NEW_RPATH \"${install_value}\")")
endfunction()
