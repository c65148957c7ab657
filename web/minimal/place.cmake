# Puts the minimal page in SITE/minimal/, on the site's own style sheet, so
# it is served the way the game is: PAGE (its index.html), PROGRAM (the
# built program, without .js/.wasm).
file(GLOB style RELATIVE ${SITE} ${SITE}/style.*.css)
file(READ ${PAGE} page)
string(REPLACE "@STYLE@" "${style}" page "${page}")
file(MAKE_DIRECTORY ${SITE}/minimal)
file(WRITE ${SITE}/minimal/index.html "${page}")
file(COPY_FILE ${PROGRAM}.js ${SITE}/minimal/minimal.js)
file(COPY_FILE ${PROGRAM}.wasm ${SITE}/minimal/minimal.wasm)
foreach(name index.html minimal.js minimal.wasm)
    execute_process(COMMAND gzip -9 -n -k ${SITE}/minimal/${name})
endforeach()
