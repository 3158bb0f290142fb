# Third-party libraries. Natively they come from Debian's packages. The web build must never see
# /usr/include (it would mix the host's headers into the wasm build), so it gets a folder of
# symlinks to the header-only libraries only.

if(EMSCRIPTEN)
    set(ZELVAR_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
    file(MAKE_DIRECTORY "${ZELVAR_WEB_INCLUDE}")
    foreach(header_dir nlohmann glm stb xxhash.h)
        if(NOT EXISTS "${ZELVAR_WEB_INCLUDE}/${header_dir}")
            file(CREATE_LINK "/usr/include/${header_dir}" "${ZELVAR_WEB_INCLUDE}/${header_dir}" SYMBOLIC)
        endif()
    endforeach()
    add_library(zelvar_thirdparty INTERFACE)
    target_include_directories(zelvar_thirdparty SYSTEM INTERFACE "${ZELVAR_WEB_INCLUDE}")
    # Exceptions: WebAssembly's own (node 20 and current browsers have them) cost far less code
    # than the JavaScript-based kind, which wraps every call that may throw in a call out to
    # JavaScript. Set for every target of the build, GoogleTest too, so that all objects agree.
    set(ZELVAR_WEB_EXCEPTIONS "wasm" CACHE STRING
        "Web build exceptions: wasm (WebAssembly exception handling) or js (the older JavaScript-based kind)")
    set_property(CACHE ZELVAR_WEB_EXCEPTIONS PROPERTY STRINGS wasm js)
    if(ZELVAR_WEB_EXCEPTIONS STREQUAL "wasm")
        add_compile_options(-fwasm-exceptions)
        add_link_options(-fwasm-exceptions)
    elseif(ZELVAR_WEB_EXCEPTIONS STREQUAL "js")
        add_compile_options(-fexceptions)
        add_link_options(-fexceptions)
    else()
        message(FATAL_ERROR "ZELVAR_WEB_EXCEPTIONS is wasm or js, not '${ZELVAR_WEB_EXCEPTIONS}'")
    endif()
    # Code size: every web executable is linked with -Oz (binaryen's size passes and the smallest
    # JavaScript), so the test suites run the optimisations the page's application gets.
    add_link_options(-Oz)
    # Debian's clang 14 turns calls in tail position into WebAssembly tail calls (-mtail-call
    # below) even when an argument passed by value points into the caller's own stack frame,
    # which the tail call has already given up: the callee's frame overwrites the argument. At
    # -Os/-Oz this broke SKU matching (a std::optional<std::string_view> passed on).
    # -fno-optimize-sibling-calls keeps ordinary calls ordinary calls; the coroutines' hand-overs,
    # which must be tail calls, stay tail calls.
    add_compile_options(-fno-optimize-sibling-calls)
    # Coroutines hand control from one routine to the next with tail calls (symmetric
    # transfer); WebAssembly needs the tail-call feature for that (node 20 and current browsers
    # have it).
    target_compile_options(zelvar_thirdparty INTERFACE -mtail-call)
    # The default 16 MB heap without growth is too small for real catalogues.
    target_link_options(zelvar_thirdparty INTERFACE -mtail-call -sALLOW_MEMORY_GROWTH=1)
else()
    find_package(nlohmann_json 3.10 REQUIRED)
    find_package(glm REQUIRED)
    add_library(zelvar_thirdparty INTERFACE)
    target_link_libraries(zelvar_thirdparty INTERFACE nlohmann_json::nlohmann_json glm::glm)
endif()
target_compile_definitions(zelvar_thirdparty INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

if(ZELVAR_BUILD_TESTS)
    if(EMSCRIPTEN)
        # GoogleTest from Debian's source package, compiled for wasm with the project.
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
        set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    else()
        find_package(GTest REQUIRED)
    endif()
endif()

# XML reading: Debian's pugixml natively; the web build compiles pugixml's own source, fetched by
# scripts/install-deps from Debian's source package into a folder outside the tree. The fuzz
# build compiles the source too, so that the fuzzer sees coverage inside the parser.
if(EMSCRIPTEN OR ZELVAR_BUILD_FUZZ)
    if(NOT ZELVAR_PUGIXML_SOURCE_DIR)
        file(GLOB pugixml_source_candidates
            "$ENV{ZELVAR_SOURCES_DIR}/pugixml-*/src"
            "/opt/zelvar-sources/pugixml-*/src"
            "$ENV{HOME}/.cache/zelvar/sources/pugixml-*/src")
        set(pugixml_first_candidate "")
        if(pugixml_source_candidates)
            list(GET pugixml_source_candidates 0 pugixml_first_candidate)
        endif()
        set(ZELVAR_PUGIXML_SOURCE_DIR "${pugixml_first_candidate}" CACHE PATH
            "Folder with pugixml.cpp and pugixml.hpp for the web build" FORCE)
    endif()
    if(NOT EXISTS "${ZELVAR_PUGIXML_SOURCE_DIR}/pugixml.cpp")
        message(FATAL_ERROR "pugixml's source is missing (ZELVAR_PUGIXML_SOURCE_DIR="
            "'${ZELVAR_PUGIXML_SOURCE_DIR}'): run scripts/install-deps")
    endif()
    add_library(zelvar_pugixml STATIC "${ZELVAR_PUGIXML_SOURCE_DIR}/pugixml.cpp")
    target_include_directories(zelvar_pugixml SYSTEM PUBLIC "${ZELVAR_PUGIXML_SOURCE_DIR}")
    target_link_libraries(zelvar_pugixml PRIVATE zelvar_thirdparty)
else()
    find_package(pugixml 1.11 REQUIRED)
    add_library(zelvar_pugixml INTERFACE)
    target_link_libraries(zelvar_pugixml INTERFACE pugixml::pugixml)
endif()

# QR codes of links: Debian's libqrencode natively; the web build compiles its upstream sources
# from Debian's source package, fetched by scripts/install-deps like pugixml's.
if(EMSCRIPTEN)
    if(NOT ZELVAR_QRENCODE_SOURCE_DIR)
        file(GLOB qrencode_source_candidates
            "$ENV{ZELVAR_SOURCES_DIR}/qrencode-[0-9]*"
            "/opt/zelvar-sources/qrencode-[0-9]*"
            "$ENV{HOME}/.cache/zelvar/sources/qrencode-[0-9]*")
        set(qrencode_first_candidate "")
        if(qrencode_source_candidates)
            list(GET qrencode_source_candidates 0 qrencode_first_candidate)
        endif()
        set(ZELVAR_QRENCODE_SOURCE_DIR "${qrencode_first_candidate}" CACHE PATH
            "Folder with qrencode.c and qrencode.h for the web build" FORCE)
    endif()
    if(NOT EXISTS "${ZELVAR_QRENCODE_SOURCE_DIR}/qrencode.c")
        message(FATAL_ERROR "qrencode's source is missing (ZELVAR_QRENCODE_SOURCE_DIR="
            "'${ZELVAR_QRENCODE_SOURCE_DIR}'): run scripts/install-deps")
    endif()
    set(qrencode_sources)
    foreach(name qrencode qrinput bitstream qrspec rsecc split mask mqrspec mmask)
        list(APPEND qrencode_sources "${ZELVAR_QRENCODE_SOURCE_DIR}/${name}.c")
    endforeach()
    enable_language(C)
    string(REGEX MATCH "qrencode-([0-9]+)\\.([0-9]+)\\.([0-9]+)" qrencode_version
        "${ZELVAR_QRENCODE_SOURCE_DIR}")
    add_library(zelvar_qrencode STATIC ${qrencode_sources})
    target_include_directories(zelvar_qrencode SYSTEM PUBLIC "${ZELVAR_QRENCODE_SOURCE_DIR}")
    target_compile_definitions(zelvar_qrencode PRIVATE MAJOR_VERSION=${CMAKE_MATCH_1}
        MINOR_VERSION=${CMAKE_MATCH_2} MICRO_VERSION=${CMAKE_MATCH_3}
        VERSION="${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}"
        STATIC_IN_RELEASE=static HAVE_STRDUP=1)
    target_compile_options(zelvar_qrencode PRIVATE -w -Oz)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
    add_library(zelvar_qrencode INTERFACE)
    target_link_libraries(zelvar_qrencode INTERFACE PkgConfig::QRENCODE)
endif()

# PDF writing for the printable product sheet: Debian's libharu natively. The web build compiles the
# upstream sources of Debian's libharu source package, with the deflate code of Debian's zlib
# source package for its compressed streams (both fetched by scripts/install-deps like pugixml's);
# no PNG reader (the sheet embeds raw pixels).
add_library(zelvar_pdf INTERFACE)
if(EMSCRIPTEN)
    function(zelvar_find_source variable pattern marker what)
        if(NOT ${variable})
            file(GLOB candidates
                "$ENV{ZELVAR_SOURCES_DIR}/${pattern}/${marker}"
                "/opt/zelvar-sources/${pattern}/${marker}"
                "$ENV{HOME}/.cache/zelvar/sources/${pattern}/${marker}")
            set(first "")
            if(candidates)
                list(GET candidates 0 first)
                string(REPLACE "/${marker}" "" first "${first}")
            endif()
            set(${variable} "${first}" CACHE PATH "Folder with ${what} for the web build" FORCE)
        endif()
        if(NOT EXISTS "${${variable}}/${marker}")
            message(FATAL_ERROR "${what} is missing (${variable}='${${variable}}'): run "
                "scripts/install-deps")
        endif()
    endfunction()
    zelvar_find_source(ZELVAR_LIBHARU_SOURCE_DIR "libharu-*" "src/hpdf_doc.c" "libharu's source")
    zelvar_find_source(ZELVAR_ZLIB_SOURCE_DIR "zlib-[0-9]*" "deflate.c" "zlib's source")
    enable_language(C)
    set(zlib_sources)
    foreach(name adler32 crc32 deflate trees zutil)
        list(APPEND zlib_sources "${ZELVAR_ZLIB_SOURCE_DIR}/${name}.c")
    endforeach()
    add_library(zelvar_zlib STATIC ${zlib_sources})
    target_include_directories(zelvar_zlib SYSTEM PUBLIC "${ZELVAR_ZLIB_SOURCE_DIR}")
    target_compile_options(zelvar_zlib PRIVATE -w -Oz)

    # The configuration header the upstream build would write: standard C headers, zlib, no PNG.
    set(libharu_config "${CMAKE_CURRENT_BINARY_DIR}/libharu-config")
    file(WRITE "${libharu_config}/hpdf_config.h.new"
        "#define LIBHPDF_HAVE_INTTYPES_H 1\n#define LIBHPDF_HAVE_MEMORY_H 1\n"
        "#define LIBHPDF_HAVE_STDINT_H 1\n#define LIBHPDF_HAVE_STDLIB_H 1\n"
        "#define LIBHPDF_HAVE_STRINGS_H 1\n#define LIBHPDF_HAVE_STRING_H 1\n"
        "#define LIBHPDF_HAVE_SYS_STAT_H 1\n#define LIBHPDF_HAVE_SYS_TYPES_H 1\n"
        "#define LIBHPDF_HAVE_UNISTD_H 1\n#define LIBHPDF_HAVE_LIBZ 1\n"
        "#define LIBHPDF_HAVE_NOPNGLIB 1\n#define HPDF_NOPNGLIB 1\n#define LIBHPDF_STDC_HEADERS 1\n")
    configure_file("${libharu_config}/hpdf_config.h.new" "${libharu_config}/hpdf_config.h"
        COPYONLY)
    file(GLOB libharu_sources "${ZELVAR_LIBHARU_SOURCE_DIR}/src/hpdf_*.c")
    add_library(zelvar_libharu STATIC ${libharu_sources})
    target_include_directories(zelvar_libharu SYSTEM PUBLIC "${libharu_config}"
        "${ZELVAR_LIBHARU_SOURCE_DIR}/include")
    target_link_libraries(zelvar_libharu PUBLIC zelvar_zlib)
    target_compile_options(zelvar_libharu PRIVATE -w -Oz)
    target_link_libraries(zelvar_pdf INTERFACE zelvar_libharu)
    target_compile_definitions(zelvar_pdf INTERFACE ZELVAR_HAVE_PDF=1)
else()
    find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
    find_library(HPDF_LIBRARY NAMES hpdf REQUIRED)
    target_include_directories(zelvar_pdf SYSTEM INTERFACE "${HPDF_INCLUDE_DIR}")
    target_link_libraries(zelvar_pdf INTERFACE "${HPDF_LIBRARY}")
    target_compile_definitions(zelvar_pdf INTERFACE ZELVAR_HAVE_PDF=1)
endif()

# Debug panels and the in-app log: Dear ImGui. Natively Debian's library (its static archive; the
# font rasteriser it calls comes from Debian's stb library). The web build compiles the core
# files of Debian's source package, fetched by scripts/install-deps like pugixml's; their own
# copies of the rasteriser are compiled into them there. No backend file of either is used: the
# engine draws ImGui's lists with its own GL ES 3.0 code (engine/gpu/ImGuiLayer.h).
add_library(zelvar_imgui INTERFACE)
if(EMSCRIPTEN)
    if(NOT ZELVAR_IMGUI_SOURCE_DIR)
        file(GLOB imgui_source_candidates
            "$ENV{ZELVAR_SOURCES_DIR}/imgui-*/imgui.cpp"
            "/opt/zelvar-sources/imgui-*/imgui.cpp"
            "$ENV{HOME}/.cache/zelvar/sources/imgui-*/imgui.cpp")
        set(imgui_first_candidate "")
        if(imgui_source_candidates)
            list(GET imgui_source_candidates 0 imgui_first_candidate)
            get_filename_component(imgui_first_candidate "${imgui_first_candidate}" DIRECTORY)
        endif()
        set(ZELVAR_IMGUI_SOURCE_DIR "${imgui_first_candidate}" CACHE PATH
            "Folder with imgui.cpp and imgui.h for the web build" FORCE)
    endif()
    if(NOT EXISTS "${ZELVAR_IMGUI_SOURCE_DIR}/imgui.cpp")
        message(FATAL_ERROR "Dear ImGui's source is missing (ZELVAR_IMGUI_SOURCE_DIR="
            "'${ZELVAR_IMGUI_SOURCE_DIR}'): run scripts/install-deps")
    endif()
    add_library(zelvar_imgui_sources STATIC
        "${ZELVAR_IMGUI_SOURCE_DIR}/imgui.cpp"
        "${ZELVAR_IMGUI_SOURCE_DIR}/imgui_draw.cpp"
        "${ZELVAR_IMGUI_SOURCE_DIR}/imgui_tables.cpp"
        "${ZELVAR_IMGUI_SOURCE_DIR}/imgui_widgets.cpp")
    target_include_directories(zelvar_imgui_sources SYSTEM PUBLIC "${ZELVAR_IMGUI_SOURCE_DIR}")
    target_link_libraries(zelvar_imgui INTERFACE zelvar_imgui_sources)
else()
    find_path(ZELVAR_IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
    find_library(ZELVAR_IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
    find_library(ZELVAR_STB_LIBRARY NAMES stb REQUIRED)
    target_include_directories(zelvar_imgui SYSTEM INTERFACE "${ZELVAR_IMGUI_INCLUDE_DIR}")
    target_link_libraries(zelvar_imgui INTERFACE "${ZELVAR_IMGUI_LIBRARY}" "${ZELVAR_STB_LIBRARY}")
endif()
