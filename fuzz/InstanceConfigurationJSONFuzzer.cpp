// Fuzzes the instance configuration reader with texts from the host page: any text must give a
// result without crashing or leaking, and the result must agree with the document it came from.

#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Brenvik::Zelvar;

namespace {

using EArticle = Brenvik::Zelvar::ArticlePrefab::EArticle;

[[noreturn]] void Fail(std::string_view input, const char* what) {
    std::fprintf(stderr, "%s\ninput: [%.*s]\n", what, static_cast<int>(input.size()), input.data());
    std::abort();
}

// One world and one parser for the whole run; each input is read by the same component.
ArticleInstanceConfigurationJSONParser& Parser() {
    static engine::World* world = new engine::World();
    static ArticleInstanceConfigurationJSONParser* parser = [] {
        auto& p =
            world->createObject("parser").addComponent<ArticleInstanceConfigurationJSONParser>();
        p._articleStringToArticle = {{"ta", EArticle::TableArvelund},
                                     {"LAMP", EArticle::LampSvelmo},
                                     {"\xc3\x89", EArticle::ChairKestrup}};
        return &p;
    }();
    return *parser;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ArticleInstanceConfigurationJSONParser& parser = Parser();
    engine::CapturingLogSink log;

    EArticle article = EArticle::LampHeddrup;
    auto sku = std::make_shared<ArticleSKU>();
    parser.Parse(input, article, sku);

    const engine::JsonParseResult document = engine::parseJson(input);
    if (input.empty() || !document.ok()) {
        if (article != EArticle::Unset || sku) {
            Fail(input, "a text that is not JSON gave a result");
        }
        const int errors = log.count(engine::LogLevel::Error);
        if (errors != (input.empty() ? 0 : 1)) {
            Fail(input, "a text that is not JSON was not reported exactly once");
        }
        return 0;
    }
    if (log.count(engine::LogLevel::Error) != 0) {
        Fail(input, "a JSON document was reported as broken");
    }
    const engine::JsonNode root = document.root();
    if (article != parser.GetArticle(root["sku"].text())) {
        Fail(input, "the article is not the configuration SKU's");
    }
    const engine::JsonNode options = root["options"];
    if (!options.isObject()) {
        if (sku) {
            Fail(input, "a SKU without an options object");
        }
        return 0;
    }
    if (!sku || !sku->ConfigurationOptionsSKUsSortOrder()) {
        Fail(input, "an options object gave no sorted SKU");
    }
    if (sku->SKUConfiguration() != root["sku"].text()) {
        Fail(input, "the configuration SKU differs from the document's");
    }
    const auto& order = *sku->ConfigurationOptionsSKUsSortOrder();
    if (order.size() != options.count() ||
        sku->ConfigurationOptionsSKUs().Count() != order.size()) {
        Fail(input, "not one option entry per member of options");
    }
    std::size_t i = 0;
    for (const engine::JsonMember member : options.members()) {
        const std::optional<std::string>* value = sku->ConfigurationOptionsSKUs().Find(order[i]);
        if (order[i] != member.name || !value || *value != member.value[0]["sku"].text()) {
            Fail(input, "an option entry differs from its member");
        }
        ++i;
    }
    (void)sku->SKU();
    return 0;
}
