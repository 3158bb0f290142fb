#pragma once
// Picks the size variant of an article model from its dimension options: the option SKU of a
// length, width or height group carries the value after its first character ("L160": 160), and
// the first item whose three ranges accept the current length, width and height is shown; the
// default object is shown when none does.

#include "BUtilities/Types/Pair.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedDimension : public engine::Component {
public:
    // A range of dimension values: key = minimum, value = maximum, both included. A minimum of
    // 0 accepts every value.
    class PairIntInt : public Brenvik::BUtilities::Types::DotNetExtended::Pair<int, int> {
    public:
        using Pair::Pair;
        bool Accepts(int value) const;
        static const engine::FieldTable<PairIntInt>& fieldTable();
    };

    class ArticleInstanceOptionChangedDimensionItem {
    public:
        PairIntInt _pairLength;
        PairIntInt _pairWidth;
        PairIntInt _pairHeight;
        engine::Ref<engine::SceneObject> _go;

        bool Accepts(int length, int width, int height) const;

        static const engine::FieldTable<ArticleInstanceOptionChangedDimensionItem>& fieldTable();
    };

    const char* typeName() const override { return "ArticleInstanceOptionChangedDimension"; }

    // Stores the option's dimension in the field its group's type names, then shows the variant.
    // Nothing without a current option, for a SKU that carries no whole number after its first
    // character (logged), or for a group that is not a dimension.
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);

    // The integer after the first character of an option SKU; none when there is none.
    static std::optional<int> DimensionValue(std::optional<std::string_view> optionSKU);

    // Each stores a value and shows the variant for the current values.
    int Length() const { return _iLength; }
    void SetLength(int value);
    int Width() const { return _iWidth; }
    void SetWidth(int value);
    int Height() const { return _iHeight; }
    void SetHeight(int value);

    // Hides the default object and every item's object, then shows the first accepting item's
    // object or, when none accepts, the default object.
    void ShowVariant();

    engine::Ref<engine::SceneObject> _goDefault;
    std::vector<ArticleInstanceOptionChangedDimensionItem> _items;
    std::int32_t _iLength = 0;
    std::int32_t _iWidth = 0;
    std::int32_t _iHeight = 0;
};

} // namespace Brenvik::ModelBehaviours
