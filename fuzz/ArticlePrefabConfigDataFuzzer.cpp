// Fuzzes the conversion of an article's two configuration documents, and the author's checker on
// the same pair: any input must convert (or fail) without crashing, hanging or leaking, and the
// checker must foresee every conversion failure: the conversion fails exactly when the checker
// names a fault in the article document that makes it fail.
//
// The input is the article document, a zero byte, and the custom document (no zero byte: the
// whole input is the article document and the custom document is empty).

#include "Zelvar/ArticlePrefab/Checking/ArticleConfigChecker.h"
#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using Brenvik::Zelvar::ArticlePrefab::ArticleConfigChecker;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData;

namespace {

[[noreturn]] void Disagree(std::string_view input, const std::string& what) {
    std::fprintf(stderr, "conversion and checker disagree: %s\ninput: [%.*s]\n", what.c_str(),
                 static_cast<int>(input.size()), input.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view config = input.substr(0, split);
    const std::string_view custom =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    engine::CapturingLogSink log;

    ArticlePrefabConfigData configData;
    const bool configIsJSON = !configData.SetJSONData(config).has_value();
    (void)configData.SetJSONDataCustom(custom);
    std::string failure;
    const auto group = configData.ConvertConfigData(&failure);
    if (group) {
        (void)group->ToString(); // walks every configuration, group, collection and option
    }
    log.clear();

    const auto report = ArticleConfigChecker::Check(config, "config", custom, "custom");
    bool foreseen = false;
    for (const auto& problem : report.problems) {
        // The checker's fallback for a failure it did not recognise; the text is its own.
        if (problem.path == "$" && problem.cause.starts_with("the conversion fails: ")) {
            Disagree(input, "a failure the checker did not foresee: " + failure);
        }
        foreseen = foreseen || problem.breaksConversion;
    }
    // Without JSON there is no conversion at all; otherwise both must agree.
    if (configIsJSON && !config.empty() && foreseen != !group) {
        Disagree(input, group ? "the checker predicts a failure that does not happen"
                              : "an unforeseen failure: " + failure);
    }
    if (report.group) {
        (void)ArticleConfigChecker::Outline(*report.group);
    }
    return 0;
}
