# Prints what the web page downloads, raw and gzip-compressed (level 9, as a server would send
# it), and keeps the figures in bundle-size.txt beside the files. Run after the application
# links (apps/zelvar/CMakeLists.txt):
#
#   cmake -DFOLDER=<dir of zelvar.js> -DNAME=zelvar -P WebBundleSize.cmake
#
# The bundle is the code (NAME.wasm and NAME.js); NAME.data, the shipped data the page fetches
# beside it, is listed on its own line.

if(NOT FOLDER OR NOT NAME)
    message(FATAL_ERROR "WebBundleSize.cmake needs -DFOLDER=... -DNAME=...")
endif()

set(scratch "${FOLDER}/bundle-size.tmp")
file(MAKE_DIRECTORY "${scratch}")

# Sets <out_raw> and <out_gzip> to the sizes of <path>.
function(bundle_file_size path out_raw out_gzip)
    file(SIZE "${path}" raw)
    get_filename_component(file_name "${path}" NAME)
    set(packed "${scratch}/${file_name}.gz")
    file(ARCHIVE_CREATE OUTPUT "${packed}" PATHS "${path}" FORMAT raw COMPRESSION GZip
         COMPRESSION_LEVEL 9)
    file(SIZE "${packed}" gzip)
    set(${out_raw} ${raw} PARENT_SCOPE)
    set(${out_gzip} ${gzip} PARENT_SCOPE)
endfunction()

# Left-aligned label, so the columns line up.
function(label text out)
    string(LENGTH "${text}" length)
    math(EXPR missing "28 - ${length}")
    if(missing GREATER 0)
        string(REPEAT " " ${missing} spaces)
        string(APPEND text "${spaces}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Right-aligned number, so the columns line up.
function(pad number width out)
    string(LENGTH "${number}" length)
    math(EXPR missing "${width} - ${length}")
    set(text "${number}")
    if(missing GREATER 0)
        string(REPEAT " " ${missing} spaces)
        set(text "${spaces}${number}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(report "")
set(total_raw 0)
set(total_gzip 0)
foreach(extension wasm js)
    set(path "${FOLDER}/${NAME}.${extension}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "WebBundleSize.cmake: ${path} is missing")
    endif()
    bundle_file_size("${path}" raw gzip)
    math(EXPR total_raw "${total_raw} + ${raw}")
    math(EXPR total_gzip "${total_gzip} + ${gzip}")
    pad(${raw} 9 raw_text)
    pad(${gzip} 8 gzip_text)
    label("${NAME}.${extension}" name_text)
    string(APPEND report "  ${name_text}${raw_text} B   gzip ${gzip_text} B\n")
endforeach()
pad(${total_raw} 9 raw_text)
pad(${total_gzip} 8 gzip_text)
label("bundle (wasm + js)" name_text)
string(APPEND report "  ${name_text}${raw_text} B   gzip ${gzip_text} B\n")
if(EXISTS "${FOLDER}/${NAME}.data")
    bundle_file_size("${FOLDER}/${NAME}.data" raw gzip)
    pad(${raw} 9 raw_text)
    pad(${gzip} 8 gzip_text)
    label("${NAME}.data (shipped data)" name_text)
    string(APPEND report "  ${name_text}${raw_text} B   gzip ${gzip_text} B\n")
endif()
file(REMOVE_RECURSE "${scratch}")

file(WRITE "${FOLDER}/bundle-size.txt" "${report}")
message("Web bundle size (${FOLDER}):\n${report}")
