#pragma once
// Gives the renderers of a model part the materials of the chosen material option: the option's
// run-time material list, one material per slot. A renderer with fewer slots than the list takes
// the first entries; one with more slots repeats the last material.

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedMaterial : public engine::Component {
public:
    using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

    const char* typeName() const override { return "ArticleInstanceOptionChangedMaterial"; }

    // Nothing without a current option, without material data or with an empty list.
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);

    // The renderer's new shared materials for a list: slot j takes m[min(j, size(m) - 1)].
    static MaterialList SlotMaterials(std::size_t slotCount, const MaterialList& materials);

    std::vector<engine::Ref<engine::MeshRenderer>> _renderer;
};

} // namespace Brenvik::ModelBehaviours
