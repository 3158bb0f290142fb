# Third-party libraries. Natively they come from Debian's packages. The web build must never see
# /usr/include (it would mix the host's headers into the wasm build), so it gets a folder of
# symlinks to the header-only libraries only.

if(EMSCRIPTEN)
    set(ZELVAR_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
    file(MAKE_DIRECTORY "${ZELVAR_WEB_INCLUDE}")
    foreach(header_dir nlohmann glm xxhash.h)
        if(NOT EXISTS "${ZELVAR_WEB_INCLUDE}/${header_dir}")
            file(CREATE_LINK "/usr/include/${header_dir}" "${ZELVAR_WEB_INCLUDE}/${header_dir}" SYMBOLIC)
        endif()
    endforeach()
    add_library(zelvar_thirdparty INTERFACE)
    target_include_directories(zelvar_thirdparty SYSTEM INTERFACE "${ZELVAR_WEB_INCLUDE}")
    # Coroutines hand control from one routine to the next with tail calls (symmetric
    # transfer); WebAssembly needs the tail-call feature for that (node 20 and current browsers
    # have it).
    target_compile_options(zelvar_thirdparty INTERFACE -fexceptions -mtail-call)
    # The default 16 MB heap without growth is too small for real catalogues.
    target_link_options(zelvar_thirdparty INTERFACE -fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)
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
