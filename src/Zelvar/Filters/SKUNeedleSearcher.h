#pragma once
// The matching tool that designers set on option-change components: does a change to this SKU
// (and this option) concern me? It first tests the configuration SKU, then the option side in
// one of four ways (ESKUSearchMode). A typical setting applies whenever one option is chosen,
// in any configuration:
//
//     SKUNeedleSearcher searcher(
//         StringNeedleSearcher(std::nullopt, StringNeedleSearcher::EStringCompareMethod::Always),
//         StringNeedleSearcher("oak", StringNeedleSearcher::EStringCompareMethod::Equals),
//         SKUNeedleSearcher::ESKUSearchMode::Option);
//
// In the two expression modes the SKU searcher's needle text is the expression. It is compiled
// on first use and that compiled filter stays in use: a later change of the needle is not
// picked up (set the fields before the first match).

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Filters/StringFilter.h"
#include "Zelvar/Filters/StringNeedleSearcher.h"
#include "engine/core/Enum.h"
#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace Brenvik::Zelvar {

class ArticleSKU;

class SKUNeedleSearcher {
public:
    enum class ESKUSearchMode : std::int32_t {
        Option = 0,           // the option SKU handed in, by the SKU searcher
        Article = 1,          // the option part of the SKU's text form, by the SKU searcher
        Expression = 2,       // the SKU, by the SKU needle compiled as a SKU filter
        OptionExpression = 3, // the option SKU, by the SKU needle compiled as a string filter
    };

    SKUNeedleSearcher() = default;
    SKUNeedleSearcher(StringNeedleSearcher configuration, StringNeedleSearcher sku,
                      ESKUSearchMode mode)
        : _stringNeedleSearcherConfiguration(std::move(configuration)),
          _stringNeedleSearcherSKU(std::move(sku)), _eSKUSearchMode(mode) {}

    // Copies carry the settings, not the compiled filters (each copy compiles its own).
    SKUNeedleSearcher(const SKUNeedleSearcher& other);
    SKUNeedleSearcher& operator=(const SKUNeedleSearcher& other);
    SKUNeedleSearcher(SKUNeedleSearcher&&) noexcept = default;
    SKUNeedleSearcher& operator=(SKUNeedleSearcher&&) noexcept = default;
    ~SKUNeedleSearcher();

    // False when the configuration searcher rejects the SKU's configuration SKU; otherwise the
    // verdict of the mode (false for a mode value outside the enumeration, and in the
    // expression modes when the needle is absent or does not compile).
    bool Match(const ArticleSKU& articleSKU, std::optional<std::string_view> optionSKU) const;

    // The compiled filters, built from the SKU searcher's needle on first use.
    const Brenvik::Zelvar::ArticleSKUFilter& ArticleSKUFilter() const;
    const StringFilter& StringFilterOption() const;

    const StringNeedleSearcher& StringNeedleSearcherConfiguration() const {
        return _stringNeedleSearcherConfiguration;
    }
    StringNeedleSearcher& StringNeedleSearcherConfiguration() {
        return _stringNeedleSearcherConfiguration;
    }
    const StringNeedleSearcher& StringNeedleSearcherSKU() const { return _stringNeedleSearcherSKU; }
    StringNeedleSearcher& StringNeedleSearcherSKU() { return _stringNeedleSearcherSKU; }
    ESKUSearchMode SKUSearchMode() const { return _eSKUSearchMode; }
    void SetSKUSearchMode(ESKUSearchMode mode) { _eSKUSearchMode = mode; }

    // The mode's name; the number for a value that names no mode.
    static std::string SearchModeName(ESKUSearchMode mode);

    // "_stringNeedleSearcherConfiguration", "_stringNeedleSearcherSKU", "_eSKUSearchMode" for
    // scene and template files; the compiled filters are never stored.
    static const engine::FieldTable<SKUNeedleSearcher>& fieldTable();

private:
    StringNeedleSearcher _stringNeedleSearcherConfiguration;
    StringNeedleSearcher _stringNeedleSearcherSKU;
    ESKUSearchMode _eSKUSearchMode = ESKUSearchMode::Option;
    // Compiled on first use: a cache behind a const interface.
    mutable std::unique_ptr<Brenvik::Zelvar::ArticleSKUFilter> _articleSKUFilter;
    mutable std::unique_ptr<StringFilter> _stringFilterOption;
};

ENGINE_REFLECT_ENUM(SKUNeedleSearcher::ESKUSearchMode, Option, Article, Expression,
                    OptionExpression)

} // namespace Brenvik::Zelvar
