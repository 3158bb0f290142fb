# Precompiled headers for the heavy, stable headers that most files include (the JSON library
# above all). CI builds the tree three times (sanitizers, web, fuzzers), so this matters.
option(ZELVAR_PCH "Use precompiled headers" ON)

function(zelvar_precompile target)
    if(ZELVAR_PCH)
        target_precompile_headers(${target} PRIVATE
            <algorithm> <functional> <map> <memory> <optional> <string> <string_view>
            <unordered_map> <vector>
            <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
            ${ARGN})
    endif()
endfunction()
