# The browser build: Debian's emscripten (see web/debian-versions).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's optimiser loads Debian's JavaScript modules (acorn), which a node
# not built by Debian does not look for in /usr/share/nodejs.
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The tests run under node, whose fetch this emscripten's loader mistakes
# for a browser's and then cannot read the program's file with.
find_program(VELORA_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELORA_NODE} --no-experimental-fetch)
