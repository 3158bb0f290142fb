# Model packages: zelvar-pack builds every package source folder of content/packages/ into
# <build>/package-build/<platform>/, and the packages are copied into <data>/AssetBundles/<platform>/
# (the shipped Local source, with each platform's manifest) and <data>/resources/packages/ (the
# built-in Reference templates). Once the rest of the data is staged (ZelvarResources.cmake),
# "zelvar-pack preview" spawns every article from it and rewrites the data's packages with the
# scene of the article's default state and its material variants (and the manifests with their
# new hashes). It starts from the plain packages each time, so it can run again. Both steps
# re-run only when the content or the tool changes.
#
# The web build cannot run a WebAssembly tool while it builds, so it first builds the native
# zelvar-pack of the same sources into <build>/host-tools (an external project with the host's
# compiler), or takes a ready one from ZELVAR_HOST_PACK. The same host build makes the native
# zelvar-cli that renders the menu's thumbnails (ZelvarThumbnails.cmake).
#
# Run as a script (cmake -DPACKAGES_FROM=... -DPACKAGES_TO=... -P ZelvarPackages.cmake), the file
# does the copy: PACKAGES_TO is replaced by the .glb files of PACKAGES_FROM (and its manifest, the
# file named PACKAGES_MANIFEST, when given).

if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB packages "${PACKAGES_FROM}/*.glb")
    if(PACKAGES_MANIFEST)
        list(APPEND packages "${PACKAGES_FROM}/${PACKAGES_MANIFEST}")
    endif()
    file(REMOVE_RECURSE "${PACKAGES_TO}")
    file(MAKE_DIRECTORY "${PACKAGES_TO}")
    if(packages)
        file(COPY ${packages} DESTINATION "${PACKAGES_TO}")
    endif()
    return()
endif()

option(ZELVAR_BUILD_PACKAGES "Build the model packages of content/packages into the data folder" ON)
set(ZELVAR_HOST_PACK "" CACHE FILEPATH
    "Web build: a native zelvar-pack to use instead of building one into <build>/host-tools")

set(ZELVAR_PACKAGE_SOURCES "${CMAKE_SOURCE_DIR}/content/packages" CACHE PATH
    "The package source folders zelvar-pack builds (one sub-folder with a package.json each)")
set(ZELVAR_PACKAGES_DIR "${ZELVAR_DATA_DIR}/AssetBundles")
set(ZELVAR_PACKAGE_BUILD_DIR "${CMAKE_BINARY_DIR}/package-build")

add_custom_target(zelvar_packages)
if(ZELVAR_BUILD_PACKAGES)
    if(NOT EMSCRIPTEN)
        set(pack_tool "$<TARGET_FILE:zelvar-pack>")
        set(pack_depends zelvar-pack)
    elseif(ZELVAR_HOST_PACK)
        set(pack_tool "${ZELVAR_HOST_PACK}")
        set(pack_depends "${ZELVAR_HOST_PACK}")
    else()
        include(ExternalProject)
        set(pack_tool "${CMAKE_BINARY_DIR}/host-tools/apps/zelvar-pack/zelvar-pack")
        set(ZELVAR_HOST_TOOLS_CLI "${CMAKE_BINARY_DIR}/host-tools/apps/zelvar-cli/zelvar-cli")
        ExternalProject_Add(zelvar_host_pack
            SOURCE_DIR "${CMAKE_SOURCE_DIR}"
            BINARY_DIR "${CMAKE_BINARY_DIR}/host-tools"
            CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DZELVAR_BUILD_TESTS=OFF
                       -DZELVAR_BUILD_BENCH=OFF -DZELVAR_BUILD_PACKAGES=OFF
            BUILD_COMMAND "${CMAKE_COMMAND}" --build <BINARY_DIR> --target zelvar-pack zelvar-cli
            BUILD_ALWAYS TRUE # the inner build is incremental; this lets it see source changes
            BUILD_BYPRODUCTS "${pack_tool}" "${ZELVAR_HOST_TOOLS_CLI}"
            INSTALL_COMMAND ""
            STEP_TARGETS build)
        set(pack_depends zelvar_host_pack "${pack_tool}")
    endif()

    # Every content file: the preview depends on the catalogue, scenes and resources too.
    file(GLOB_RECURSE package_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*"
         "${ZELVAR_PACKAGE_SOURCES}/*")
    if(EXISTS "${ZELVAR_PACKAGE_SOURCES}")
        set(manifests "${ZELVAR_PACKAGE_BUILD_DIR}/Linux/Linux" "${ZELVAR_PACKAGE_BUILD_DIR}/WebGL/WebGL")
        set(copy_commands)
        foreach(platform Linux WebGL)
            list(APPEND copy_commands COMMAND "${CMAKE_COMMAND}"
                 -DPACKAGES_FROM=${ZELVAR_PACKAGE_BUILD_DIR}/${platform}
                 -DPACKAGES_TO=${ZELVAR_PACKAGES_DIR}/${platform} -DPACKAGES_MANIFEST=${platform}
                 -P "${CMAKE_CURRENT_LIST_FILE}")
        endforeach()
        add_custom_command(OUTPUT ${manifests}
            COMMAND "${pack_tool}" build "${ZELVAR_PACKAGE_SOURCES}" "${ZELVAR_PACKAGE_BUILD_DIR}"
            DEPENDS ${pack_depends} ${package_sources}
            COMMENT "Building the model packages of content/packages into ${ZELVAR_PACKAGE_BUILD_DIR}"
            VERBATIM)
        add_custom_target(zelvar_packages_build DEPENDS ${manifests})
        add_dependencies(zelvar_packages zelvar_packages_build)

        # Run by ZelvarResources.cmake after the data is staged.
        set(preview_stamp "${CMAKE_BINARY_DIR}/package-build/preview.stamp")
        add_custom_command(OUTPUT "${preview_stamp}"
            ${copy_commands}
            COMMAND "${CMAKE_COMMAND}" -DPACKAGES_FROM=${ZELVAR_PACKAGE_BUILD_DIR}/Linux
                    -DPACKAGES_TO=${ZELVAR_DATA_DIR}/resources/packages
                    -P "${CMAKE_CURRENT_LIST_FILE}"
            COMMAND "${pack_tool}" preview "${ZELVAR_DATA_DIR}"
            COMMAND "${CMAKE_COMMAND}" -E touch "${preview_stamp}"
            DEPENDS ${pack_depends} ${manifests} ${package_sources}
            COMMENT "Adding the default-state preview to the packages in ${ZELVAR_DATA_DIR}"
            VERBATIM)
        add_custom_target(zelvar_packages_preview DEPENDS "${preview_stamp}")
    else()
        message(STATUS "No content/packages folder: the build makes no model packages")
    endif()
endif()
