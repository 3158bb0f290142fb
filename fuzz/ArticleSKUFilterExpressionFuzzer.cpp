// Fuzzes the SKU filter builder: any text must compile (or fail) without crashing, hanging or
// exhausting the stack, and short texts must compile exactly as the recursive definition says,
// leaf diagnostics included. Matching is probed against SKUs built from the input's own leaves.

#include "ReferenceFilterBuilder.h"
#include "Zelvar/Filters/SKUFilterExpressionLeaf.h"
#include "Zelvar/SKU/ArticleSKU.h"

#include <cstdint>

using namespace Brenvik::Zelvar;

using SKUFilterExpression::ArticleSKUFilterExpressionNodeLeaf;

namespace {

// A SKU whose entries come from "id.sku" pieces of the input, so leaves can actually match.
ArticleSKU SKUFromInput(std::string_view input) {
    ArticleSKU sku;
    sku.SetSKUConfiguration("C");
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size() && start <= input.size(); ++i) {
        if (i == input.size() || input[i] == '&' || input[i] == '|' || input[i] == '!' ||
            input[i] == '(' || input[i] == ')') {
            const std::string_view piece = ZelvarFuzz::TrimBlanks(input.substr(start, i - start));
            const std::size_t dot = piece.find('.');
            if (dot != std::string_view::npos) {
                std::string value(piece.substr(dot + 1));
                std::erase(value, '*');
                sku.SetOptionSKU(std::string(piece.substr(0, dot)), std::move(value));
            }
            start = i + 1;
        }
    }
    sku.SetOptionSKU("absent", std::nullopt);
    return sku;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto built = ZelvarFuzz::BuildChecked<ArticleSKUFilterExpressionNodeLeaf>(input);
    const auto& root = built.root;
    if (!root) {
        return 0;
    }
    engine::CapturingLogSink log;
    if (const auto& reference = built.reference) {
        const ArticleSKU sku = SKUFromInput(input);
        const ArticleSKU empty;
        if (root->Match(sku) != reference->Match(sku) ||
            root->Match(empty) != reference->Match(empty)) {
            ZelvarFuzz::Mismatch(input, "a match", root->ToString(), reference->ToString());
        }
    } else {
        (void)root->Match(SKUFromInput(input.substr(0, 4096)));
    }
    return 0;
}
