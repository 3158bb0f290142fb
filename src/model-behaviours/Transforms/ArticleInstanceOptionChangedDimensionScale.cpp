#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimensionScale.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimension.h"

namespace Brenvik::ModelBehaviours {

using OptionType = Zelvar::ArticleConfigurationOptionGroup::EArticleConfigurationOptionType;

void ArticleInstanceOptionChangedDimensionScale::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto option = args.ArticleConfigurationOption();
    if (!option || !_transform) {
        return;
    }
    const auto value = ArticleInstanceOptionChangedDimension::DimensionValue(option->SKU());
    if (!value) {
        engine::log::warning("[ArticleInstanceOptionChangedDimensionScale] option SKU '" +
                                 option->SKU().value_or("") +
                                 "' carries no dimension value; ignored",
                             this);
        return;
    }
    const float factor = static_cast<float>(*value) * 0.01f;
    const auto group = option->ArticleConfigurationOptionGroup();
    engine::Transform& transform = _transform->transform();
    glm::vec3 scale = transform.localScale();
    switch (group ? group->Type() : OptionType::None) {
    case OptionType::DimensionLength:
        scale.x = factor;
        break;
    case OptionType::DimensionWidth:
        scale.z = factor;
        break;
    case OptionType::DimensionHeight:
        scale.y = factor;
        break;
    default:
        return;
    }
    transform.setLocalScale(scale);
}

} // namespace Brenvik::ModelBehaviours
