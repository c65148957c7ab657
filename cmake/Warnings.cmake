# Warnings are set per target, never directory-wide, so third-party code
# pulled in through find_package keeps its own flags.
option(VELORA_WERROR "Treat warnings as errors" OFF)

function(velora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
    # GCC 12 reports -Wrestrict on plain std::string concatenation once it is
    # inlined at -O2 and above (GCC bug 105329); the warning is never right here.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(VELORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
