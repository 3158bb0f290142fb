/*
 * Moves a panel between a closed and an open position, either as a coroutine slide or as a jump.
 * Toggle changes arrive in HandleSizeState, which starts open() or close(), or uses SetIsOpen
 * while the component is inactive. A press outside only sets the toggle to 0, so it takes the same
 * route as a click. Slides and jumps share startY, the closed position recorded at the first
 * opening, and _isOpen, which a slide changes only at its end.
 */
#include "ui/UIOpenClosePropertyPanel.h"

#include "BInput/InputProcessor.h"
#include "BUI/UIMultiStateButton.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace Brenvik::UI {

void UIOpenClosePropertyPanel::onStart() {
    _raycaster = sceneObject().getComponentInParent<engine::ui::GraphicRaycaster>();
    if (BUI::UIMultiStateButton* toggle = btnSize.get()) {
        // Remembered separately so that onDestroy removes the listener from this toggle even if
        // btnSize has been pointed at another one since.
        _boundToggle = toggle;
        _toggleListener = toggle->_onStateChanged.addListener(
            [this](BUI::UIMultiStateButton&, int state) { HandleSizeState(state); });
    }
    if (auto* processor = BInput::InputProcessor::Instance()) {
        processor->RegisterPointerDown(
            this, [this](BInput::InputProcessor&, const BInput::PointerDownEventArgs& e) {
                if (_isOpen && !IsPointerOverPanel(e.PositionPointer())) {
                    if (BUI::UIMultiStateButton* toggle = btnSize.get()) {
                        toggle->SetState(0);
                    }
                }
            });
        _registered = true;
    }
}

void UIOpenClosePropertyPanel::onDestroy() {
    if (BUI::UIMultiStateButton* toggle = _boundToggle.get(); toggle && _toggleListener) {
        toggle->_onStateChanged.removeListener(_toggleListener);
    }
    _toggleListener = 0;
    if (_registered) {
        if (auto* processor = BInput::InputProcessor::Instance()) {
            processor->UnregisterPointerDown(this);
        }
        _registered = false;
    }
}

bool UIOpenClosePropertyPanel::IsPointerOverPanel(glm::vec2 screen) const {
    engine::ui::GraphicRaycaster* raycaster = _raycaster.get();
    engine::ui::Graphic* panel = _currentPanel.get();
    // Without a raycaster or panel, or at exactly (0, 0), the press counts as outside, which
    // closes an open drawer.
    if (!raycaster || !panel || screen == glm::vec2(0.0f)) {
        return false;
    }
    std::vector<engine::ui::RaycastHit> hits;
    raycaster->raycast(screen, hits);
    const engine::SceneObject* toggle = btnSize ? &btnSize->sceneObject() : nullptr;
    // Every hit is examined, not just the first, so a press on a control drawn over the panel
    // still counts as inside when the panel's own graphic is among the hits.
    for (const engine::ui::RaycastHit& hit : hits) {
        // The toggle counts as inside too: its own click decides what happens to the drawer.
        if (hit.object == &panel->sceneObject() || (toggle && hit.object == toggle)) {
            return true;
        }
    }
    return false;
}

void UIOpenClosePropertyPanel::HandleSizeState(int state) {
    stopSlide();
    // An inactive component jumps to the requested state instead of starting a routine.
    if (!isActiveAndEnabled()) {
        SetIsOpen(state == 1);
        return;
    }
    if (state == 1 && !_isOpen) {
        _slide = startRoutine(open());
    } else if (state == 0 && _isOpen) {
        _slide = startRoutine(close());
    }
}

bool UIOpenClosePropertyPanel::IsAnimating() const {
    return _slide.isRunning();
}

void UIOpenClosePropertyPanel::stopSlide() {
    if (_slide.isRunning()) {
        stopRoutine(_slide);
    }
    _slide = {};
}

float UIOpenClosePropertyPanel::step() const {
    // At speed 25, a frame of 1/30 s counts as 2 and moves 50 units; one of 1/120 s is raised from
    // 0.5 to 1 and moves 25.
    const float frames = world().time().unscaledDeltaTime * 60.0f;
    return speed * std::max(frames, 1.0f);
}

float UIOpenClosePropertyPanel::openPosition(float start) const {
    engine::ui::RectTransform* rect = mainPanel.get();
    return rect ? start + rect->height() - engine::ui::minHeight(*rect) : start;
}

engine::Routine<> UIOpenClosePropertyPanel::open() {
    _onShowHideElements.invoke(true);
    co_await engine::nextFrame();
    engine::ui::RectTransform* rect = mainPanel.get();
    if (!rect) {
        _isOpen = true;
        co_return;
    }
    const float height = rect->height();
    const float start = rect->anchoredPosition.y;
    // Recorded only once: later openings may begin part-way up, and taking that height as the
    // closed position would make the panel drift.
    if (!startIsSet) {
        startY = start;
        startIsSet = true;
    }
    // A slide interrupted by closing resumes from where it is; the closed position stays.
    while (rect->anchoredPosition.y <= startY + height - openSlack) {
        rect->anchoredPosition.y += step();
        co_await engine::nextFrame();
        if (!(rect = mainPanel.get())) {
            co_return;
        }
    }
    // With startY -198, height 500, slack 281 and 25 units a frame, the loop ends after nine moves
    // at 27, past the limit of 21. This line then sets the exact resting height, whatever the step
    // size was.
    rect->anchoredPosition.y = openPosition(startY);
    _isOpen = true;
}

engine::Routine<> UIOpenClosePropertyPanel::close() {
    engine::ui::RectTransform* rect = mainPanel.get();
    while (rect && startIsSet && rect->anchoredPosition.y >= startY) {
        rect->anchoredPosition.y -= step();
        co_await engine::nextFrame();
        // The reference is read again after each wait, because the panel may disappear between
        // frames. Even then the code below marks the drawer closed and raises the event.
        rect = mainPanel.get();
    }
    if (rect && startIsSet) {
        rect->anchoredPosition.y = startY;
    }
    _isOpen = false;
    _onShowHideElements.invoke(false);
}

void UIOpenClosePropertyPanel::SetIsOpen(bool open) {
    stopSlide();
    engine::ui::RectTransform* rect = mainPanel.get();
    if (open) {
        _onShowHideElements.invoke(true);
        if (rect) {
            if (!startIsSet) {
                startY = rect->anchoredPosition.y;
                startIsSet = true;
            }
            rect->anchoredPosition.y = openPosition(startY);
        }
        _isOpen = true;
    } else {
        if (rect && startIsSet) {
            rect->anchoredPosition.y = startY;
        }
        _isOpen = false;
        _onShowHideElements.invoke(false);
    }
    if (BUI::UIMultiStateButton* toggle = btnSize.get()) {
        // The silent setter keeps the toggle in step without calling HandleSizeState again from
        // here.
        toggle->StateNoEvent(open ? 1 : 0);
    }
}

} // namespace Brenvik::UI
