// Fuzzes the custom document of an article through the conversion the loader uses, against the
// shipped article documents: any custom text must convert without crashing, hanging or leaking,
// give the same group as applying it the obvious way (every group and option found by a linear
// search, one entry after the other), and leave a group an instance starts with.
//
// The input is the custom document. It is applied to the shipped article whose configuration
// SKUs it quotes most often (the first article when it quotes none), so the shipped custom
// documents as seeds reach their own article. The article documents are read once; each input
// is converted as ConvertConfigData converts a pair (the article document's group, then
// ApplyCustomConfiguration with the custom document).

#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Instance/ArticleInstanceSummary.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace Brenvik::Zelvar;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData;

namespace {

struct ShippedArticle {
    std::shared_ptr<ArticlePrefabConfigData> data; // the article document, parsed once
    std::vector<std::string> quotedSKUs;           // "\"ARV-F\"" and so on
};

const std::vector<ShippedArticle>& Articles() {
    static const std::vector<ShippedArticle> articles = [] {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(ZELVAR_FUZZ_ARTICLES_DIR, error)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with("_en.json")) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        std::vector<ShippedArticle> loaded;
        for (const auto& file : files) {
            ShippedArticle article;
            article.data = std::make_shared<ArticlePrefabConfigData>();
            (void)article.data->SetJSONData(engine::files::readText(file.string()).value);
            const engine::JsonNode configurations = article.data->Data()["configurations"];
            for (std::size_t k = 0; k < configurations.count(); ++k) {
                if (const auto sku = configurations[k]["sku"].text()) {
                    article.quotedSKUs.push_back("\"" + *sku + "\"");
                }
            }
            loaded.push_back(std::move(article));
        }
        if (loaded.empty()) {
            std::fprintf(stderr, "no shipped articles in %s\n", ZELVAR_FUZZ_ARTICLES_DIR);
            std::abort();
        }
        return loaded;
    }();
    return articles;
}

const ShippedArticle& ArticleFor(std::string_view custom) {
    const auto& articles = Articles();
    const ShippedArticle* best = &articles.front();
    std::size_t bestCount = 0;
    for (const ShippedArticle& article : articles) {
        std::size_t count = 0;
        for (const std::string& sku : article.quotedSKUs) {
            for (std::size_t at = custom.find(sku); at != std::string_view::npos;
                 at = custom.find(sku, at + 1)) {
                ++count;
            }
        }
        if (count > bestCount) {
            best = &article;
            bestCount = count;
        }
    }
    return *best;
}

[[noreturn]] void Fail(std::string_view input, const std::string& what) {
    std::fprintf(stderr, "%s\ninput: [%.*s]\n", what.c_str(), static_cast<int>(input.size()),
                 input.data());
    std::abort();
}

// The custom document applied the obvious way, entry after entry, each group and option found by
// the model's own lookups.
void ApplyByReference(const std::shared_ptr<ArticleConfigurationGroup>& group,
                      engine::JsonNode custom) {
    const engine::JsonNode entries = custom["configurations"];
    for (std::size_t i = 0; i < entries.count(); ++i) {
        const engine::JsonNode entry = entries[i];
        const std::optional<std::string> sku = entry["sku"].text();
        const auto configuration =
            sku && !sku->empty() ? group->GetArticleConfiguration(sku) : nullptr;
        if (!configuration) {
            continue;
        }
        const engine::JsonNode mappings = entry["optionGroupsMapping"];
        for (std::size_t k = 0; k < mappings.count(); ++k) {
            const std::optional<std::string> id = mappings[k]["id"].text();
            std::optional<std::string> to = mappings[k]["mapping"].text();
            if (!id || id->empty() || !to || to->empty()) {
                continue;
            }
            if (const auto optionGroup = configuration->GetArticleConfigurationOptionGroup(id)) {
                optionGroup->SetIDName(*to);
                configuration->SetArticelConfigurationOptionsSKUOrderEntry(k, std::move(*to));
            }
        }
        const engine::JsonNode settings = entry["optionGroups"];
        for (std::size_t k = 0; k < settings.count(); ++k) {
            const engine::JsonNode setting = settings[k];
            const auto optionGroup =
                configuration->GetArticleConfigurationOptionGroup(setting["id"].text());
            if (!optionGroup) {
                continue;
            }
            const std::optional<std::string> expression = setting["filterExpression"].text();
            std::shared_ptr<ArticleSKUFilter> filter;
            if (expression && !expression->empty()) {
                filter = std::make_shared<ArticleSKUFilter>(*expression);
            }
            const auto all = optionGroup->OptionCollectionAllOptions();
            std::vector<std::shared_ptr<ArticleConfigurationOption>> chosen;
            const engine::JsonNode skus = setting["options"];
            for (std::size_t j = 0; j < skus.count(); ++j) {
                const std::optional<std::string> optionSKU = skus[j].text();
                if (!optionSKU || optionSKU->empty()) {
                    continue;
                }
                if (auto option = all->GetArticleConfigurationOption(optionSKU)) {
                    chosen.push_back(std::move(option));
                }
            }
            if (chosen.empty()) {
                continue;
            }
            auto collection = std::make_shared<ArticleConfigurationOptionCollection>(
                optionGroup, ArticleConfigurationOptionCollection::OptionList{}, all->ID(),
                expression);
            for (const auto& option : chosen) {
                collection->CreateArticleConfigurationOption(option->SKU(), option->Title(),
                                                             option->Price(), option->ID(),
                                                             option->ShopURL());
            }
            optionGroup->AddArticleConfigurationOptionCollection(filter, std::move(collection));
        }
    }
}

// The dump without its first line, the group's identity number, and the SKU orders.
std::string Content(const ArticleConfigurationGroup& group) {
    std::string text = group.ToString();
    text.erase(0, std::min(text.find('\n'), text.size()));
    for (const auto& configuration : group.ArticleConfigurations()) {
        text += "order:";
        for (const std::string& id : configuration->ArticelConfigurationOptionsSKUOrder()) {
            text += " " + id;
        }
        text += "\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const ShippedArticle& article = ArticleFor(input);
    engine::CapturingLogSink log;

    // What ConvertConfigData does once both documents are read: the article document's group,
    // then the custom document applied to it.
    const engine::JsonParseResult custom = engine::parseJson(input);
    std::string failure;
    const auto group = article.data->ConvertConfigData(&failure);
    if (!group) {
        Fail(input, "a shipped article failed to convert: " + failure);
    }
    ArticlePrefabConfigData::ApplyCustomConfiguration(group, custom.root());

    const auto reference = article.data->ConvertConfigData();
    if (custom.ok()) {
        ApplyByReference(reference, custom.root());
    }
    if (Content(*group) != Content(*reference)) {
        Fail(input, "the conversion differs from the custom document applied by reference");
    }

    ArticleConfigurator core;
    core.SetArticleInstanceOptionsInit(
        ArticleConfigurator::ArticleInstanceOptionsForAllGroups(*group));
    core.SetArticleConfigurationGroup(group);
    if (!core.ArticleConfigurationCurrent()) {
        Fail(input, "an instance did not start with the converted article");
    }
    (void)ArticleInstanceSummary::ToJSON(core);
    return 0;
}
