/*
 * Fills the info rows and keeps the panel in step with a multi-state toggle. The toggle holds the
 * open state: closing sets it to 0, and its change event leads to HandleInfoState, which shows or
 * hides the panel. The justClicked flag is shared by both paths and makes HandleClose ignore
 * presses until two frame ends after a state change. Listeners are attached in onStart and removed
 * in onDestroy.
 */
#include "ui/UIInfoMenu.h"

#include "BUI/UIMultiStateButton.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UITextTools.h"

namespace Brenvik::UI {

void UIInfoMenu::GenerateContent(const std::string& shortDescription,
                                 const std::string& description, const std::string& designer,
                                 const std::string& designYear) {
    const std::string name = ApplyCase(designer, HeadlineUpperCase, HeadlineLowerCase);
    const std::string year = ApplyCase(designYear, HeadlineUpperCase, HeadlineLowerCase);
    const std::string first = ApplyCase(shortDescription, TextUpperCase, TextLowerCase);
    const std::string second = ApplyCase(description, TextUpperCase, TextLowerCase);

    if (BUI::UIMultiStateButton* toggle = btnInfoOpenClose.get()) {
        toggle->sceneObject().setActive(true);
    }
    // An earlier call may have hidden rows that have text this time, so they are shown again
    // before the empty ones are hidden below.
    if (!_useAsWeb) {
        for (engine::ui::Text* text : {infoItemDesigner.get(), infoItemDesignYear.get(),
                                       infoItemDescription.get(), infoItemShortDescription.get()}) {
            SetParentActive(text, true);
        }
    }

    std::string designerShown = name;
    // Name and year share one row here: a name with 1956 reads "name, 1956", and with either one
    // empty the comma is left out. The separate year row is then always hidden.
    if (_useAsIPhone) {
        if (!name.empty() && !year.empty()) {
            designerShown += ", ";
        }
        designerShown += year;
        SetParentActive(infoItemDesignYear.get(), false);
    } else if (engine::ui::Text* yearText = infoItemDesignYear.get()) {
        yearText->setText(year);
        if (year.empty()) {
            SetParentActive(yearText, false);
        }
    }
    if (engine::ui::Text* designerText = infoItemDesigner.get()) {
        designerText->setText(designerShown);
        if (designerShown.empty()) {
            SetParentActive(designerText, false);
        }
    }
    if (engine::ui::Text* text = infoItemShortDescription.get()) {
        text->setText(first);
        if (first.empty()) {
            SetParentActive(text, false);
        }
    }
    if (engine::ui::Text* text = infoItemDescription.get()) {
        text->setText(second);
        if (second.empty()) {
            SetParentActive(text, false);
        }
    }
    // Tests name and not designerShown, which on the phone may hold just a year. The toggle is set
    // to 0 before it is hidden, so the panel is not left open without its button.
    if (first.empty() && second.empty() && name.empty()) {
        if (BUI::UIMultiStateButton* toggle = btnInfoOpenClose.get()) {
            toggle->SetState(0);
            toggle->sceneObject().setActive(false);
        }
    }
}

// Runs on each state change the toggle reports. The flag goes up before the panel changes, and a
// routine lowers it later; when this component is not active no routine is started, so the flag is
// cleared at once.
void UIInfoMenu::HandleInfoState(int state) {
    justClicked = true;
    if (engine::SceneObject* panel = infoMenuPanel.get()) {
        panel->setActive(state == 1);
    }
    if (isActiveAndEnabled()) {
        startRoutine(clearJustClicked());
    } else {
        justClicked = false;
    }
}

void UIInfoMenu::HandleClose() {
    if (!justClicked && isActiveAndEnabled()) {
        startRoutine(closePanel());
    }
}

engine::Routine<> UIInfoMenu::clearJustClicked() {
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    justClicked = false;
}

// Changes the toggle and not the panel directly, so that both agree on the next click. The toggle
// is looked up after the wait because it may have gone by then.
engine::Routine<> UIInfoMenu::closePanel() {
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    if (BUI::UIMultiStateButton* toggle = btnInfoOpenClose.get()) {
        toggle->SetState(0);
    }
}

void UIInfoMenu::onStart() {
    if (engine::SceneObject* panel = infoMenuPanel.get()) {
        panel->setActive(false);
    }
    if (engine::ui::Button* close = btnClose.get()) {
        _boundClose = close;
        _closeListener = close->onClick.addListener([this] { HandleClose(); });
    }
    if (BUI::UIMultiStateButton* toggle = btnInfoOpenClose.get()) {
        _boundToggle = toggle;
        _toggleListener = toggle->_onStateChanged.addListener(
            [this](BUI::UIMultiStateButton&, int state) { HandleInfoState(state); });
        // Comes after the listener is attached, so a change raised here reaches HandleInfoState;
        // the flag that call may set is cleared below, leaving the close button usable from the
        // start.
        toggle->SetState(0);
    }
    justClicked = false;
}

void UIInfoMenu::onDisable() {
    justClicked = false;
    if (BUI::UIMultiStateButton* toggle = btnInfoOpenClose.get()) {
        toggle->SetState(0);
    }
    if (engine::ui::ScrollRect* scroll = _scrollRect.get()) {
        scroll->scrollToTop();
    }
}

// Unsubscribes from the objects remembered in onStart, because the public references may point to
// others by now. An id of 0 means no listener was attached.
void UIInfoMenu::onDestroy() {
    if (BUI::UIMultiStateButton* toggle = _boundToggle.get(); toggle && _toggleListener) {
        toggle->_onStateChanged.removeListener(_toggleListener);
    }
    if (engine::ui::Button* close = _boundClose.get(); close && _closeListener) {
        close->onClick.removeListener(_closeListener);
    }
    _toggleListener = _closeListener = 0;
}

} // namespace Brenvik::UI
