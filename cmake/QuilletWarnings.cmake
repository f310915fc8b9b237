# Warnings are errors in every build of our own targets.
function(quillet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# A shared library links with every symbol defined, except that clang links
# its sanitizer runtimes into programs only: there the library leaves their
# symbols to the program that loads it.
function(quillet_no_undefined target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_SHARED_LINKER_FLAGS MATCHES "-fsanitize=")
    target_link_options(${target} PRIVATE -Wl,-z,undefs)
  else()
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
