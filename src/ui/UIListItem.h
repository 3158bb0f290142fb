#pragma once
// One entry of a text list panel: its name texts and the "next" symbol of an entry that opens a
// further panel.
//
//     auto& entry = object.addComponent<UIListItem>();
//     entry.txtNames = {&title};
//     entry.goNextSymbol = &chevron;
//     entry.ItemName("Oak, oiled");
//     entry.ActivateNextSymbol(true);

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace Brenvik::UI {

class UIListItem : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Text>> txtNames; // every text that shows the name
    engine::Ref<engine::SceneObject> goNextSymbol;
    bool LowerCase = false;
    bool UpperCase = false;

    void ItemName(const std::string& name);
    void ActivateNextSymbol(bool flag);

    const char* typeName() const override { return "UIListItem"; }
};

} // namespace Brenvik::UI
