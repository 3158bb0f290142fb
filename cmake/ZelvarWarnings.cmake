# Warning flags shared by every target of the project.
add_library(zelvar_warnings INTERFACE)
target_compile_options(zelvar_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(EMSCRIPTEN)
    # The web toolchain's libc++ only offers std::experimental coroutines (see engine/core/Coroutine.h).
    target_compile_options(zelvar_warnings INTERFACE -Wno-deprecated-experimental-coroutine)
endif()
