// Fuzzes the string filter builder: any text must compile (or fail) without crashing, hanging or
// exhausting the stack, and short texts must compile exactly as the recursive definition says.

#include "ReferenceFilterBuilder.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionBuilder.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeAND.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeLeaf.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeNOT.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeOR.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Brenvik::Zelvar::StringFilterExpression;

namespace {

struct StringFamily {
    using Node = StringFilterExpression;
    static std::unique_ptr<Node> Leaf(std::string_view text) {
        return std::make_unique<StringFilterExpressionNodeLeaf>(text);
    }
    static std::unique_ptr<Node> And(std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
        return std::make_unique<StringFilterExpressionNodeAND>(std::move(a), std::move(b));
    }
    static std::unique_ptr<Node> Or(std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
        return std::make_unique<StringFilterExpressionNodeOR>(std::move(a), std::move(b));
    }
    static std::unique_ptr<Node> Not(std::unique_ptr<Node> a) {
        return std::make_unique<StringFilterExpressionNodeNOT>(std::move(a));
    }
};

// The recursive reference is only run where its own recursion is harmless.
constexpr std::size_t kReferenceLimit = 512;

std::string TreeText(const StringFilterExpression* root) {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::CapturingLogSink log;

    const auto root = StringFilterExpressionBuilder::GetExpression(input);
    const std::string realLog = ZelvarFuzz::LogText(log);
    const std::string realTree = TreeText(root.get());
    if (root) {
        // Probe with the absent text, the empty text, the input itself and its pieces.
        bool sink = root->Match(std::nullopt) ^ root->Match("") ^ root->Match(input);
        for (std::size_t i = 0; i < size && i < 64; i += 7) {
            sink ^= root->Match(input.substr(i, 5));
        }
        (void)sink;
    }

    if (size <= kReferenceLimit) {
        log.clear();
        const auto reference =
            ZelvarFuzz::ReferenceBuild<StringFamily>(input, "StringFilterExpressionBuilder");
        const std::string referenceLog = ZelvarFuzz::LogText(log);
        const std::string referenceTree = TreeText(reference.get());
        if (realTree != referenceTree) {
            Mismatch(input, "the tree", realTree, referenceTree);
        }
        if (realLog != referenceLog) {
            Mismatch(input, "the log", realLog, referenceLog);
        }
    }
    return 0;
}
