# Unity build (ZELVAR_UNITY_BUILD, on in the sanitize and web presets that CI builds): the sources
# of each big target are compiled a dozen at a time as one unit, so that the templates they share
# (the JSON library above all) are instantiated and compiled once per unit instead of once per
# file. That halves the build's CPU time. Which sources go together is listed in
# ZelvarUnityGroups.cmake, written by scripts/unity-groups: sources that define file-local
# helpers of the same name are kept apart, and unlisted ones compile alone. The debug and release
# presets compile every source alone, so each stays complete on its own.
option(ZELVAR_UNITY_BUILD "Compile the big targets' sources in units (cmake/ZelvarUnityGroups.cmake)" OFF)

# zelvar_unity_group(TARGET INDEX SOURCE...): SOURCEs (relative to the source tree) are compiled
# as one unit of TARGET. Targets this build does not have are left alone.
function(zelvar_unity_group target index)
    if(NOT TARGET ${target})
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes a source included by the unit for a header and warns of each coroutine frame
    # over a file-local type; in a source of its own that is no fault.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    list(TRANSFORM ARGN PREPEND "${CMAKE_SOURCE_DIR}/")
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP "${target}_${index}")
endfunction()

# Called once every target exists (the top-level CMakeLists.txt's end).
function(zelvar_unity_build)
    if(ZELVAR_UNITY_BUILD)
        include(ZelvarUnityGroups)
    endif()
endfunction()
