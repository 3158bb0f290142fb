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

# Only the scripts the UI can meet (Latin, Greek, Cyrillic, punctuation, currency and arrows)
# and no hinting, which the distance-field atlas does not use: the faces shrink from 1 MB to
# about 260 KB, what the web page downloads. Without fontTools the whole faces ship.
set(ZELVAR_FONT_UNICODES
    "U+0020-007E,U+00A0-024F,U+0300-036F,U+0370-03FF,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2212,U+25A1,U+FFFD")
find_program(ZELVAR_PYFTSUBSET pyftsubset)
set(zelvar_fonts "")
foreach(face Regular Bold)
    set(font_in "${ZELVAR_FONT_DIR}/NotoSans-${face}.ttf")
    set(font_out "${CMAKE_BINARY_DIR}/fonts/NotoSans-${face}.ttf")
    if(ZELVAR_PYFTSUBSET)
        add_custom_command(OUTPUT "${font_out}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/fonts"
            COMMAND "${ZELVAR_PYFTSUBSET}" "${font_in}" "--unicodes=${ZELVAR_FONT_UNICODES}"
                    --no-hinting --layout-features=kern,liga "--output-file=${font_out}"
            DEPENDS "${font_in}"
            COMMENT "Subsetting the UI font NotoSans-${face}"
            VERBATIM)
    else()
        add_custom_command(OUTPUT "${font_out}"
            COMMAND "${CMAKE_COMMAND}" -E copy "${font_in}" "${font_out}"
            DEPENDS "${font_in}"
            VERBATIM)
    endif()
    list(APPEND zelvar_fonts "${font_out}")
endforeach()
if(NOT ZELVAR_PYFTSUBSET)
    message(STATUS "pyftsubset not found: the UI font ships whole (scripts/install-deps adds it)")
endif()
add_custom_target(zelvar_fonts DEPENDS ${zelvar_fonts})

add_custom_target(zelvar_data_stage
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${CMAKE_SOURCE_DIR}/content" "${ZELVAR_DATA_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZELVAR_DATA_DIR}/packages"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZELVAR_DATA_DIR}/models"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZELVAR_DATA_DIR}/resources/Fonts"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${zelvar_fonts}
            "${ZELVAR_DATA_DIR}/resources/Fonts"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${ZELVAR_FONT_LICENCE}"
            "${ZELVAR_DATA_DIR}/resources/Fonts/NotoSans-LICENCE"
    COMMAND "${CMAKE_COMMAND}"
        -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
        -DOUTPUT=${ZELVAR_DATA_DIR}/resources/ApplicationInfo.json
        -DVERSION_MAJOR=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
        -DVERSION_MINOR=${PROJECT_VERSION_PATCH}
        -P "${CMAKE_SOURCE_DIR}/cmake/WriteApplicationInfo.cmake"
    # Named, so that a link that packs the data can depend on it (apps/zelvar, web).
    BYPRODUCTS "${ZELVAR_DATA_DIR}/resources/ApplicationInfo.json"
    COMMENT "Staging shipped data in ${ZELVAR_DATA_DIR}"
    VERBATIM)
add_dependencies(zelvar_data_stage zelvar_packages zelvar_fonts)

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
