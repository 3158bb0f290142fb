# Stages the shipped data (content/ plus files the build generates) into <build>/data, the folder
# the apps and tests read their resources, scenes and catalogue from. The web build's test suites
# embed the same folder into their virtual file system; the page's application fetches it as
# zelvar.data (apps/zelvar/CMakeLists.txt). The package sources in content/packages are not
# staged: the model packages built from them are (ZelvarPackages.cmake). Nor are the designer
# models of content/models, which no article uses yet.

set(ZELVAR_DATA_DIR "${CMAKE_BINARY_DIR}/data")
include(ZelvarPackages)

# The UI font: Noto Sans regular and bold from Debian's fonts-noto-core (SIL Open Font License),
# shipped in resources/Fonts with the package's copyright and licence text beside it.
set(ZELVAR_FONT_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "Folder with NotoSans-*.ttf")
set(ZELVAR_FONT_LICENCE "/usr/share/doc/fonts-noto-core/copyright" CACHE FILEPATH
    "The shipped font's licence text")
foreach(font_file "${ZELVAR_FONT_DIR}/NotoSans-Regular.ttf" "${ZELVAR_FONT_DIR}/NotoSans-Bold.ttf"
                  "${ZELVAR_FONT_LICENCE}")
    if(NOT EXISTS "${font_file}")
        message(FATAL_ERROR "The UI font file ${font_file} is missing: run scripts/install-deps")
    endif()
endforeach()

add_custom_target(zelvar_data_stage
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${CMAKE_SOURCE_DIR}/content" "${ZELVAR_DATA_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZELVAR_DATA_DIR}/packages"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZELVAR_DATA_DIR}/models"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZELVAR_DATA_DIR}/resources/Fonts"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${ZELVAR_FONT_DIR}/NotoSans-Regular.ttf"
            "${ZELVAR_FONT_DIR}/NotoSans-Bold.ttf" "${ZELVAR_DATA_DIR}/resources/Fonts"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${ZELVAR_FONT_LICENCE}"
            "${ZELVAR_DATA_DIR}/resources/Fonts/NotoSans-LICENCE"
    COMMAND "${CMAKE_COMMAND}"
        -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
        -DOUTPUT=${ZELVAR_DATA_DIR}/resources/ApplicationInfo.json
        -DVERSION_MAJOR=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
        -DVERSION_MINOR=${PROJECT_VERSION_PATCH}
        -P "${CMAKE_SOURCE_DIR}/cmake/WriteApplicationInfo.cmake"
    COMMENT "Staging shipped data in ${ZELVAR_DATA_DIR}"
    VERBATIM)
add_dependencies(zelvar_data_stage zelvar_packages)

# The staged data with the packages in it: their preview step spawns the articles from the
# staged data, so it follows the staging.
add_custom_target(zelvar_data ALL)
if(TARGET zelvar_packages_preview)
    add_dependencies(zelvar_packages_preview zelvar_data_stage)
    add_dependencies(zelvar_data zelvar_packages_preview)
else()
    add_dependencies(zelvar_data zelvar_data_stage)
endif()

# The article thumbnails rendered into the staged data: zelvar_thumbnails.
include(ZelvarThumbnails)

# Embeds the staged data folder into a web executable's virtual file system at /data.
function(zelvar_embed_data target)
    if(EMSCRIPTEN)
        add_dependencies(${target} zelvar_data zelvar_thumbnails)
        target_link_options(${target} PRIVATE "SHELL:--embed-file ${ZELVAR_DATA_DIR}@/data")
    endif()
endfunction()
