#pragma once
// The frame around a panel: a headline and a content area that receives the panel.
//
//     auto& frame = object.addComponent<UIPropertyPanel>();
//     frame.txtHeadline = &headlineText;
//     frame.content = &contentObject;
//     frame.UpperCase = true;
//     frame.Headline("Upholstery");   // shows "UPHOLSTERY"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace Brenvik::UI {

class UIPropertyPanel : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txtHeadline;
    engine::Ref<engine::SceneObject>
        content; // where the framed panel goes (the frame itself when unset)
    bool LowerCase = false;
    bool UpperCase = false;

    void Headline(const std::string& text);
    engine::SceneObject& Content() const;

    const char* typeName() const override { return "UIPropertyPanel"; }
};

} // namespace Brenvik::UI
