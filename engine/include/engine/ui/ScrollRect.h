#pragma once
// A scroll view: content larger than its viewport, moved by dragging (with inertia after the
// release), by the wheel, or from code.
//
//     auto& scroll = view.addComponent<engine::ui::ScrollRect>();
//     scroll.viewport = &viewportRect;   // usually carries a RectMask
//     scroll.content = &listRect;        // anchored at the viewport's top, grows downwards
//     scroll.horizontal = false;
//     scroll.scrollToTop();
//
// Positions: normalizedPosition is (0, 0) with the content's bottom left at the viewport's bottom
// left and (1, 1) with its top right at the viewport's top right, so vertical 1 is the top.
// Movement: Clamped keeps the content inside; Elastic lets a drag pull past the ends with
// resistance and springs back over `elasticity` seconds; Unrestricted moves freely. After a drag
// the content keeps its velocity, decaying by decelerationRate per second (0.135: to 13.5% in
// one second). The wheel moves scrollSensitivity canvas units per notch. The clock is the
// world's unscaled one, so scrolling works while the game is paused.

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };
ENGINE_REFLECT_ENUM(MovementType, Unrestricted, Elastic, Clamped)

class ScrollRect : public Component, public UiEventHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // the scroll view's own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 30.0f;
    Event<glm::vec2> onValueChanged;

    glm::vec2 normalizedPosition() const;
    void setNormalizedPosition(glm::vec2 position);
    void scrollToTop();
    glm::vec2 velocity() const { return m_velocity; }
    void stopMovement() { m_velocity = {0, 0}; }

    unsigned handledUiEvents() const override;
    void onBeginDrag(PointerEventData&) override;
    void onDrag(PointerEventData&) override;
    void onEndDrag(PointerEventData&) override;
    void onScroll(PointerEventData&) override;
    const char* typeName() const override { return "ScrollRect"; }

protected:
    void onLateUpdate() override;

private:
    RectTransform* viewRect() const;
    // How far the content is outside the allowed range, per axis (0 inside), for a position.
    glm::vec2 overshoot(glm::vec2 contentPosition) const;
    void moveContent(glm::vec2 position);

    glm::vec2 m_velocity{0.0f};
    glm::vec2 m_dragStartContent{0.0f};
    glm::vec2 m_dragStartPointer{0.0f};
    glm::vec2 m_previousPosition{0.0f};
    glm::vec2 m_lastNotified{-1.0f};
    bool m_dragging = false;
};

} // namespace engine::ui
