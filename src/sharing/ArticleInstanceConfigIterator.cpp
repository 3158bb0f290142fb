#include "sharing/ArticleInstanceConfigIterator.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceConfigWalk.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "sharing/URLFunctions.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace Brenvik::Sharing {

ArticleInstanceConfigIterator::Counter::Counter(std::vector<std::int32_t> limits)
    : _iCurrents(limits.size(), 0), _iLimits(std::move(limits)),
      _iSize(static_cast<std::int32_t>(_iLimits.size())) {}

void ArticleInstanceConfigIterator::Counter::Increment() {
    for (std::int32_t digit = _iSize - 1; digit >= 0; --digit) {
        if (++_iCurrents[digit] < _iLimits[digit] || digit == 0) {
            return;
        }
        _iCurrents[digit] = 0;
    }
    _bOverflow = true; // no digits: one step is the whole count
}

bool ArticleInstanceConfigIterator::Counter::Done() const {
    if (_iSize == 0) {
        return _bOverflow;
    }
    return std::any_of(_iLimits.begin(), _iLimits.end(), [](std::int32_t l) { return l <= 0; }) ||
           _iCurrents[0] >= _iLimits[0];
}

std::vector<ArticleInstanceConfigIterator::PairStringStringArray>
ArticleInstanceConfigIterator::GetOptions(const Zelvar::ArticleConfiguration* ac) {
    std::vector<PairStringStringArray> options;
    if (ac) {
        for (auto& [id, skus] : Zelvar::ArticleInstanceConfigWalk::GetOptions(*ac)) {
            options.emplace_back(id, std::move(skus));
        }
    }
    return options;
}

std::string
ArticleInstanceConfigIterator::GetCurrentConfigAsLink(const Zelvar::ArticleInstance& instance) {
    const std::optional<std::string> query = URLFunctions::LongQuery(instance);
    return query ? URLFunctions::ShortenSKU(query->substr(1)) : std::string();
}

std::string ArticleInstanceConfigIterator::CSVCell(const std::string& text) {
    const bool formula =
        !text.empty() && std::string_view("=+-@").find(text[0]) != std::string::npos;
    const bool special = text.find_first_of("\",\r\n") != std::string::npos;
    if (!formula && !special) {
        return text;
    }
    std::string cell = formula ? "\"'" : "\"";
    for (const char c : text) {
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return cell + "\"";
}

std::string ArticleInstanceConfigIterator::SafeFileName(const std::string& name) {
    std::string safe;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        safe += plain ? c : '_';
    }
    if (safe.empty() || safe.find_first_not_of('.') == std::string::npos) {
        safe = "_" + safe;
    }
    return safe;
}

std::string ArticleInstanceConfigIterator::OutputFolder() const {
    return _sOutputFolder.empty() ? engine::folders::data() : _sOutputFolder;
}

bool ArticleInstanceConfigIterator::SaveTextFile(const std::string& text,
                                                 const std::string& filePath) const {
    const std::filesystem::path relative = std::filesystem::path(filePath).lexically_normal();
    if (filePath.empty() || relative.is_absolute() || relative.has_root_name() ||
        (!relative.empty() && *relative.begin() == "..")) {
        engine::log::error("Error saving file: '" + filePath + "' is not a path below " +
                           OutputFolder());
        return false;
    }
    const std::filesystem::path full = std::filesystem::path(OutputFolder()) / relative;
    if (const engine::FileStatus made =
            engine::files::createDirectories(full.parent_path().string());
        !made) {
        engine::log::error("Error saving file: " + made.error);
        return false;
    }
    if (const engine::FileStatus written = engine::files::writeText(full.string(), text);
        !written) {
        engine::log::error("Error saving file: " + written.error);
        return false;
    }
    engine::log::info("File saved at: " + full.string());
    return true;
}

bool ArticleInstanceConfigIterator::SaveCSVFile(const std::vector<std::string>& data,
                                                const std::string& fileName) const {
    std::string text;
    for (const std::string& entry : data) {
        text += CSVCell(entry) + ",\n";
    }
    return SaveTextFile(text, fileName + ".csv");
}

void ArticleInstanceConfigIterator::Iterate() {
    if (_bRunning) {
        engine::log::warning("[ArticleInstanceConfigIterator] a walk is running already");
        return;
    }
    Zelvar::ArticleInstance* instance =
        _getSceneObject ? _getSceneObject->ArticleInstanceSelected() : nullptr;
    sceneObject().setActive(true);
    if (!instance) {
        engine::log::warning("[ArticleInstanceConfigIterator] no article selected");
        return;
    }
    _bRunning = true;
    startRoutine(Walk(instance));
}

void ArticleInstanceConfigIterator::onUpdate() {
    if (KeyReleased && KeyReleased('K')) {
        Iterate();
    }
}

engine::Routine<> ArticleInstanceConfigIterator::Walk(engine::Ref<Zelvar::ArticleInstance> ref) {
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{_bRunning};

    const auto group = ref->ArticleConfigurationGroup();
    if (!group) {
        engine::log::error("[ArticleInstanceConfigIterator] the article has no configurations");
        co_return;
    }
    engine::log::info("Iterator articleInstance.ArticleConfigurationGroup ");
    engine::log::info("Iterator acg.ArticleConfigurations ");
    engine::log::info("Iterator acg.ArticleConfigurations.Length " +
                      std::to_string(group->ArticleConfigurations().size()));

    // Validate every combination at once; keep the accepted ones of the walked configurations.
    const auto contains = [](const std::optional<std::string>& sku, const std::string& part) {
        return sku && sku->find(part) != std::string::npos;
    };
    std::vector<Zelvar::ArticleSKU> accepted;
    Zelvar::ArticleInstanceConfigWalk::Callbacks callbacks;
    callbacks.onArticleSKUSet = [&](const Zelvar::ArticleSKU& sku) {
        const auto& configuration = sku.SKUConfiguration();
        const bool skipped =
            !_skipFiltering && ((!Filter1.empty() && contains(configuration, Filter1)) ||
                                (!Filter2.empty() && contains(configuration, Filter2)));
        if (!skipped && (!_useSKUFilter || contains(configuration, Filter1))) {
            accepted.push_back(sku.DeepCopy());
        }
    };
    callbacks.onConfigurationDone = [](const Zelvar::ArticleConfiguration& configuration,
                                       const std::vector<std::string>&) {
        for (const auto& [id, skus] : GetOptions(&configuration)) {
            engine::log::debug(id + ": " + std::to_string(skus.size()));
        }
    };
    Zelvar::ArticleInstanceConfigWalk::Walk(*ref, callbacks);

    // Show each accepted combination on the model, collect it and tell the listeners.
    std::vector<std::string> skus;
    std::set<std::string> collected;
    std::vector<std::vector<std::string>> queryStringsLists;
    std::vector<std::string> skuConfigurationNames;
    for (const Zelvar::ArticleSKU& sku : accepted) {
        if (!ref) {
            engine::log::warning("[ArticleInstanceConfigIterator] the article is gone: the walk "
                                 "stops and saves what it collected");
            break;
        }
        ref->SetArticleSKU(sku.DeepCopy());
        co_await engine::nextFrame();
        if (!ref) {
            continue;
        }
        const std::string name = sku.SKUConfiguration().value_or("");
        engine::log::info("Iterator currentArticleConfigurationName " + name);
        if (_getQueryList) {
            if (skuConfigurationNames.empty() || skuConfigurationNames.back() != name) {
                skuConfigurationNames.push_back(name);
                queryStringsLists.emplace_back();
            }
            queryStringsLists.back().push_back(GetCurrentConfigAsLink(*ref));
        } else if (collected.insert(sku.SKU()).second) {
            skus.push_back(sku.SKU());
        }
        _onArticleSKUSet.invoke(sku);
        co_await engine::nextFrame();
    }

    std::sort(skus.begin(), skus.end());
    if (_getQueryList) {
        engine::log::info("Iterator queryStringsLists.Count " +
                          std::to_string(queryStringsLists.size()));
        engine::log::info("Iterator skuConfigurationNames.Length " +
                          std::to_string(skuConfigurationNames.size()));
        for (std::size_t j = 0; j < skuConfigurationNames.size(); ++j) {
            std::vector<std::string>& list = queryStringsLists[j];
            std::sort(list.begin(), list.end());
            const std::string fileName = SafeFileName(skuConfigurationNames[j]);
            if (saveAsTXTfile) {
                std::string text;
                for (const std::string& entry : list) {
                    text += entry + ",";
                }
                engine::log::info("Iterator queryStringsLists[" + std::to_string(j) +
                                  "].Count = " + std::to_string(list.size()));
                SaveTextFile(text, fileName + ".txt");
            } else {
                SaveCSVFile(list, fileName);
            }
        }
    } else {
        std::string text = "SKUs [" + std::to_string(skus.size()) + "]:\n";
        for (const std::string& sku : skus) {
            text += sku + "\n";
        }
        engine::log::info(text);
    }
    co_await engine::nextFrame();
}

} // namespace Brenvik::Sharing
