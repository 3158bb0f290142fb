# Writes the web page's service worker beside the page, its cache named after this build: a hash
# of the application files it keeps for offline use, so that a new build replaces the old copy.
# Run after the application links (apps/zelvar/CMakeLists.txt):
#
#   cmake -DFOLDER=<dir of zelvar.js> -DWORKER=<web/zelvar-sw.js> -P WebServiceWorker.cmake

if(NOT FOLDER OR NOT WORKER)
    message(FATAL_ERROR "WebServiceWorker.cmake needs -DFOLDER=... -DWORKER=...")
endif()

set(hashes "")
foreach(file index.html zelvar-host.js zelvar.js zelvar.wasm zelvar.data zelvar.webmanifest
        zelvar-icon.svg zelvar-icon-192.png zelvar-icon-512.png zelvar-packages.json
        zelvar-offline.js)
    if(NOT EXISTS "${FOLDER}/${file}")
        message(FATAL_ERROR "WebServiceWorker.cmake: ${FOLDER}/${file} is missing")
    endif()
    file(SHA256 "${FOLDER}/${file}" hash)
    string(APPEND hashes "${file} ${hash}\n")
endforeach()
file(READ "${WORKER}" worker)
string(SHA256 hash "${hashes}${worker}")
string(SUBSTRING "${hash}" 0 16 build)
string(REPLACE "@ZELVAR_BUILD_ID@" "${build}" worker "${worker}")
file(WRITE "${FOLDER}/zelvar-sw.js.new" "${worker}")
file(COPY_FILE "${FOLDER}/zelvar-sw.js.new" "${FOLDER}/zelvar-sw.js" ONLY_IF_DIFFERENT)
file(REMOVE "${FOLDER}/zelvar-sw.js.new")
