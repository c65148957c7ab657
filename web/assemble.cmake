# Puts the site together: SOURCE (this folder), GAME (the built program,
# without .js/.wasm), SITE (the folder to fill). Files that change with the
# build get their content's hash in their names, so a browser may keep
# them for ever; the page, the worker and the manifest keep their names and
# are asked for afresh. Every text file and the program get a gzip copy.

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})

function(hashed_copy source extension out)
    file(SHA256 ${source} digest)
    string(SUBSTRING ${digest} 0 12 digest)
    get_filename_component(stem ${source} NAME_WE)
    set(name ${stem}.${digest}.${extension})
    file(COPY_FILE ${source} ${SITE}/${name})
    set(${out} ${name} PARENT_SCOPE)
endfunction()

hashed_copy(${GAME}.js js game_js)
hashed_copy(${GAME}.wasm wasm game_wasm)
hashed_copy(${SOURCE}/page.js js page_js)
hashed_copy(${SOURCE}/style.css css style_css)

file(READ ${SOURCE}/index.html page)
string(REPLACE "@STYLE@" ${style_css} page "${page}")
string(REPLACE "@PAGE@" ${page_js} page "${page}")
string(REPLACE "@GAME_JS@" ${game_js} page "${page}")
string(REPLACE "@GAME_WASM@" ${game_wasm} page "${page}")
file(WRITE ${SITE}/index.html "${page}")

foreach(file manifest.webmanifest icon-192.png icon-512.png)
    file(COPY_FILE ${SOURCE}/${file} ${SITE}/${file})
endforeach()

# The worker stores what the game needs to start with no network; its text
# changes with every build, so browsers take up a new build's worker.
set(stored "./" ${game_js} ${game_wasm} ${page_js} ${style_css} manifest.webmanifest
    icon-192.png icon-512.png)
list(JOIN stored "\", \"" listed)
string(SHA256 version "${stored}")
string(SUBSTRING ${version} 0 12 version)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@VERSION@" ${version} worker "${worker}")
string(REPLACE "@FILES@" "[\"${listed}\"]" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")

foreach(name index.html sw.js manifest.webmanifest ${game_js} ${game_wasm} ${page_js} ${style_css})
    execute_process(COMMAND gzip -9 -n -k ${SITE}/${name} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip failed on ${name}")
    endif()
endforeach()
