# The article selection menu's pictures: once the packages are in the staged data (with their
# default-state preview), "zelvar-cli thumbnails" renders every catalogue article with the
# headless renderer into <data>/resources/Thumbnails/<article>.png. Targets that read the data
# and want the pictures depend on zelvar_thumbnails (the apps, the test suites); it is empty when
# the build makes no packages.
#
# The step re-runs when the packages or the tool change (a changed renderer draws anew). The web
# build runs the native zelvar-cli of its host tools (ZelvarPackages.cmake), or ZELVAR_HOST_CLI,
# or the one beside ZELVAR_HOST_PACK. Rendering needs a headless GPU context (EGL; Mesa's
# software rasteriser will do): without one the step says so and the menu shows placeholders.

option(ZELVAR_BUILD_THUMBNAILS "Render the article thumbnails into the staged data" ON)
set(ZELVAR_THUMBNAIL_SIZE 256 CACHE STRING "Edge of the article thumbnails in pixels")
set(ZELVAR_HOST_CLI "" CACHE FILEPATH
    "Web build: a native zelvar-cli to render the thumbnails (empty: the host tools' one)")

add_custom_target(zelvar_thumbnails)
if(ZELVAR_BUILD_THUMBNAILS AND TARGET zelvar_packages_preview)
    if(NOT EMSCRIPTEN)
        set(thumbnail_tool "$<TARGET_FILE:zelvar-cli>")
        set(thumbnail_depends zelvar-cli)
    elseif(ZELVAR_HOST_CLI)
        set(thumbnail_tool "${ZELVAR_HOST_CLI}")
        set(thumbnail_depends "${ZELVAR_HOST_CLI}")
    elseif(ZELVAR_HOST_PACK)
        get_filename_component(pack_folder "${ZELVAR_HOST_PACK}" DIRECTORY)
        set(thumbnail_tool "${pack_folder}/../zelvar-cli/zelvar-cli")
        set(thumbnail_depends "${thumbnail_tool}")
    else()
        set(thumbnail_tool "${ZELVAR_HOST_TOOLS_CLI}")
        set(thumbnail_depends zelvar_host_pack "${ZELVAR_HOST_TOOLS_CLI}")
    endif()
    set(thumbnail_folder "${ZELVAR_DATA_DIR}/resources/Thumbnails")
    set(thumbnail_stamp "${CMAKE_BINARY_DIR}/package-build/thumbnails.stamp")
    add_custom_command(OUTPUT "${thumbnail_stamp}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${thumbnail_folder}"
        COMMAND "${thumbnail_tool}" thumbnails --out "${thumbnail_folder}"
                --size ${ZELVAR_THUMBNAIL_SIZE} --data "${ZELVAR_DATA_DIR}"
        COMMAND "${CMAKE_COMMAND}" -E touch "${thumbnail_stamp}"
        DEPENDS ${thumbnail_depends} "${CMAKE_BINARY_DIR}/package-build/preview.stamp"
        COMMENT "Rendering the article thumbnails into ${thumbnail_folder}"
        VERBATIM)
    add_custom_target(zelvar_thumbnails_render DEPENDS "${thumbnail_stamp}")
    add_dependencies(zelvar_thumbnails_render zelvar_data)
    add_dependencies(zelvar_thumbnails zelvar_thumbnails_render)
endif()
