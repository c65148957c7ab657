# What the browser build takes from Debian instead of find_package, since
# emscripten finds packages only in its own sysroot: nlohmann/json's headers
# (from nlohmann-json3-dev, through a folder that holds them alone, so no
# other header of the system's is seen) and GoogleTest built from Debian's
# googletest sources for the tests that run under node. The versions must be
# those of web/debian-versions.

file(STRINGS ${PROJECT_SOURCE_DIR}/web/debian-versions pins REGEX "^[a-z]")
foreach(pin IN LISTS pins)
    string(REPLACE " " ";" pin "${pin}")
    list(GET pin 0 package)
    list(GET pin 1 wanted)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                    OUTPUT_VARIABLE installed ERROR_QUIET RESULT_VARIABLE missing)
    if(missing OR NOT installed STREQUAL wanted)
        message(FATAL_ERROR "The browser build needs ${package} ${wanted} (found: "
                            "'${installed}'); scripts/packages.sh names it")
    endif()
endforeach()

set(VELORA_WEB_DEPS ${CMAKE_BINARY_DIR}/deps)
file(MAKE_DIRECTORY ${VELORA_WEB_DEPS}/include)
file(CREATE_LINK /usr/include/nlohmann ${VELORA_WEB_DEPS}/include/nlohmann SYMBOLIC)
file(WRITE ${VELORA_WEB_DEPS}/nlohmann_json/nlohmann_jsonConfig.cmake
     "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
     "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
     "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
     "    INTERFACE_INCLUDE_DIRECTORIES ${VELORA_WEB_DEPS}/include)\n"
     "endif()\n")
file(WRITE ${VELORA_WEB_DEPS}/nlohmann_json/nlohmann_jsonConfigVersion.cmake
     "set(PACKAGE_VERSION 3.11.2)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${VELORA_WEB_DEPS}/nlohmann_json CACHE PATH "" FORCE)

# libc++ 13 names its coroutines experimental; the shim gives them their
# standard names, which clang 14 warns about.
add_compile_options(-Wno-deprecated-experimental-coroutine)
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/platform/web/compat)

if(VELORA_BUILD_TESTS)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # It names its targets GTest::gtest and so on itself.
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
