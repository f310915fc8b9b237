# Warnings are errors in every build of our own targets.
function(quillet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
