// Fuzzes the SKU filter builder: any text must compile (or fail) without crashing, hanging or
// exhausting the stack, and short texts must compile exactly as the recursive definition says,
// leaf diagnostics included. Matching is probed against SKUs built from the input's own leaves.

#include "ReferenceFilterBuilder.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionBuilder.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeAND.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeLeaf.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeNOT.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeOR.h"
#include "Zelvar/SKU/ArticleSKU.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Brenvik::Zelvar;

using namespace Brenvik::Zelvar::SKUFilterExpression;

namespace {

struct SKUFamily {
    using Node = ArticleSKUFilterExpression;
    static std::unique_ptr<Node> Leaf(std::string_view text) {
        return std::make_unique<ArticleSKUFilterExpressionNodeLeaf>(text);
    }
    static std::unique_ptr<Node> And(std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
        return std::make_unique<ArticleSKUFilterExpressionNodeAND>(std::move(a), std::move(b));
    }
    static std::unique_ptr<Node> Or(std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
        return std::make_unique<ArticleSKUFilterExpressionNodeOR>(std::move(a), std::move(b));
    }
    static std::unique_ptr<Node> Not(std::unique_ptr<Node> a) {
        return std::make_unique<ArticleSKUFilterExpressionNodeNOT>(std::move(a));
    }
};

constexpr std::size_t kReferenceLimit = 512;

std::string TreeText(const ArticleSKUFilterExpression* root) {
    return root ? root->ToString() : "null";
}

[[noreturn]] void Mismatch(std::string_view input, const std::string& what, const std::string& real,
                           const std::string& reference) {
    std::fprintf(
        stderr, "builder and reference differ in %s\ninput: [%.*s]\nbuilder:\n%s\nreference:\n%s\n",
        what.c_str(), static_cast<int>(input.size()), input.data(), real.c_str(),
        reference.c_str());
    std::abort();
}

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
    engine::CapturingLogSink log;

    const auto root = ArticleSKUFilterExpressionBuilder::GetExpression(input);
    const std::string realLog = ZelvarFuzz::LogText(log);
    const std::string realTree = TreeText(root.get());

    if (size <= kReferenceLimit) {
        log.clear();
        const auto reference =
            ZelvarFuzz::ReferenceBuild<SKUFamily>(input, "ArticleSKUFilterExpressionBuilder");
        const std::string referenceLog = ZelvarFuzz::LogText(log);
        const std::string referenceTree = TreeText(reference.get());
        if (realTree != referenceTree) {
            Mismatch(input, "the tree", realTree, referenceTree);
        }
        if (realLog != referenceLog) {
            Mismatch(input, "the log", realLog, referenceLog);
        }
        if (root) {
            const ArticleSKU sku = SKUFromInput(input);
            const ArticleSKU empty;
            if (root->Match(sku) != reference->Match(sku) ||
                root->Match(empty) != reference->Match(empty)) {
                Mismatch(input, "a match", realTree, referenceTree);
            }
        }
    } else if (root) {
        (void)root->Match(SKUFromInput(input.substr(0, 4096)));
    }
    return 0;
}
