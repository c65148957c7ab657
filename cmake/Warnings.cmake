# Warnings are set per target, never directory-wide, so third-party code
# pulled in through find_package keeps its own flags.
option(VELORA_WERROR "Treat warnings as errors" OFF)

function(velora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VELORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
