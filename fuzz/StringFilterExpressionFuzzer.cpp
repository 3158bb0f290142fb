// Fuzzes the string filter builder: any text must compile (or fail) without crashing, hanging or
// exhausting the stack, and short texts must compile exactly as the recursive definition says.

#include "ReferenceFilterBuilder.h"
#include "Zelvar/Filters/StringFilterExpressionLeaf.h"

#include <cstdint>
#include <optional>

using Brenvik::Zelvar::StringFilterExpression::StringFilterExpressionNodeLeaf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto built = ZelvarFuzz::BuildChecked<StringFilterExpressionNodeLeaf>(input);
    if (const auto& root = built.root) {
        engine::CapturingLogSink log;
        // Probe with the absent text, the empty text, the input itself and its pieces.
        bool sink = root->Match(std::nullopt) ^ root->Match("") ^ root->Match(input);
        for (std::size_t i = 0; i < size && i < 64; i += 7) {
            sink ^= root->Match(input.substr(i, 5));
        }
        (void)sink;
    }
    return 0;
}
