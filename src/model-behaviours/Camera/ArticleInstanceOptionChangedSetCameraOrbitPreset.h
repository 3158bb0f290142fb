#pragma once
// Chooses the camera preset of an article model by SKU match: the first matching item's preset
// becomes the holder's current one. When nothing matches, the no-match item is used only if
// _bUseItemNoMatch is set; otherwise the preset stays.

#include "BCamera/CameraOrbitPreset.h"
#include "BCamera/CameraOrbitPresetHolder.h"
#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/FieldTable.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedSetCameraOrbitPreset : public engine::Component {
public:
    class CameraOrbitPresetItem : public Zelvar::SKUNeedleSearcherItem {
    public:
        engine::Ref<Brenvik::BCamera::CameraOrbit::CameraOrbitPreset> _preset;

        static const engine::FieldTable<CameraOrbitPresetItem>& fieldTable();
    };

    const char* typeName() const override {
        return "ArticleInstanceOptionChangedSetCameraOrbitPreset";
    }

    void HandleArticleInstanceConfigurationChanged(
        const Zelvar::ArticleInstanceConfigurationChangedArgument& args);
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);
    void HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                          std::optional<std::string_view> optionSKU);

    engine::Ref<BCamera::CameraOrbitPresetHolder> _cameraOrbitPresetHolder;
    std::vector<CameraOrbitPresetItem> _items;
    bool _bUseItemNoMatch = false;
    CameraOrbitPresetItem _itemNoMatch;
};

} // namespace Brenvik::ModelBehaviours
