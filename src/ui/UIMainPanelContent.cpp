/*
 * Writes the article texts into whichever text fields are linked and keeps a pop-up list of option
 * rows. The toggle's state decides whether the list shows: its listener switches the list object,
 * and the close button only sets the toggle back to 0. The flag justClicked links the two
 * handlers, as a toggle change raises it and a close press is dropped while it is up. Routines
 * lower the flag and carry out the close after two frame ends.
 */
#include "ui/UIMainPanelContent.h"

#include "BUI/UIMultiStateButton.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UITextTools.h"

#include <algorithm>

namespace Brenvik::UI {

void UIMainPanelConfigItem::SetContent(const std::string& optionName,
                                       const std::string& optionValue) {
    if (engine::ui::Text* name = txtOptionName.get()) {
        name->setText(ApplyCase(optionName, HeadlineUpperCase, HeadlineLowerCase));
    }
    if (engine::ui::Text* value = txtOptionValue.get()) {
        value->setText(ApplyCase(optionValue, TextUpperCase, TextLowerCase));
    }
}

void UIMainPanelContent::SetArticleName(const std::string& productName) {
    // Escapes are resolved before the case is changed, so that upper-casing cannot alter the
    // letter of an escape.
    const std::string shown = ApplyCase(ResolveEscapes(productName), useUpperCase, useLowerCase);
    if (engine::ui::Text* text = txtProductName.get()) {
        text->richText = true;
        text->setText(shown);
    }
    if (engine::ui::Text* text = txtProductNameConfigPanel.get()) {
        text->richText = true;
        text->setText(shown);
    }
}

void UIMainPanelContent::SetConfigurationName(const std::string& configName) {
    if (engine::ui::Text* text = txtConfigNameConfigPanel.get()) {
        text->setText(ApplyCase(configName, useUpperCase, useLowerCase) + "\n");
    }
}

void UIMainPanelContent::EnableConfigurationName(bool flag) {
    if (engine::ui::Text* text = txtConfigNameConfigPanel.get()) {
        text->sceneObject().setActive(flag);
    }
}

void UIMainPanelContent::SetPrice(const std::string& price) {
    if (engine::ui::Text* text = txtPrice.get()) {
        text->setText(price);
    }
}

void UIMainPanelContent::SetConfigPanel(const std::vector<std::string>& optionNames,
                                        const std::vector<std::string>& optionValues) {
    // The old rows go first, so each error exit below leaves no rows of an earlier configuration.
    ResetList();
    engine::SceneObject* original = configItemTemplate.get();
    engine::SceneObject* parent = parentConfigInfoContent.get();
    if (!original || !parent) {
        engine::log::error(std::string("[UIMainPanelContent] Cannot list the options: ") +
                               (!original ? "no row template is set" : "no row container is set"),
                           this);
        return;
    }
    // Three names with two values give two rows and a warning.
    const std::size_t count = std::min(optionNames.size(), optionValues.size());
    if (optionNames.size() != optionValues.size()) {
        engine::log::warning("[UIMainPanelContent] " + std::to_string(optionNames.size()) +
                                 " option names but " + std::to_string(optionValues.size()) +
                                 " values; only the pairs are listed",
                             this);
    }
    for (std::size_t i = 0; i < count; ++i) {
        engine::SceneObject* row = engine::instantiate(*original, &parent->transform());
        if (!row) {
            engine::log::error("[UIMainPanelContent] The row template could not be copied", this);
            return;
        }
        auto* item = row->getComponent<UIMainPanelConfigItem>();
        if (!item) {
            // The copy is not yet in listConfigItems, so ResetList would never find it; it has to
            // be destroyed here. The loop ends because every further copy would lack the component
            // too.
            world().destroyImmediate(*row);
            engine::log::error("[UIMainPanelContent] The row template has no "
                               "UIMainPanelConfigItem component",
                               this);
            return;
        }
        row->setName("Option " + std::to_string(i));
        // The template may be inactive, as the one from BuildMainPanel is, and its copies start
        // the same way.
        row->setActive(true);
        item->SetContent(optionNames[i], optionValues[i]);
        listConfigItems.emplace_back(row);
    }
}

void UIMainPanelContent::ResetList() {
    for (const auto& ref : listConfigItems) {
        // A row that was destroyed elsewhere yields null and is skipped.
        if (engine::SceneObject* row = ref.get()) {
            // At once, so that a layout in this frame sees only the new rows.
            world().destroyImmediate(*row);
        }
    }
    listConfigItems.clear();
}

// Raises the flag for closing as well as for opening.
void UIMainPanelContent::HandleConfigListState(int state) {
    justClicked = true;
    if (engine::SceneObject* list = goConfigListPanel.get()) {
        list->setActive(state == 1);
    }
    // The routine that lowers the flag is started only on an enabled component. Otherwise the flag
    // is lowered at once, as it would stay up and block the close button.
    if (isActiveAndEnabled()) {
        startRoutine(clearJustClicked());
    } else {
        justClicked = false; // closed while disabled: no click is in flight
    }
}

void UIMainPanelContent::HandleCloseConfigInfo() {
    if (!justClicked && isActiveAndEnabled()) {
        startRoutine(closeList());
    }
}

engine::Routine<> UIMainPanelContent::clearJustClicked() {
    // The click that changed the toggle may still reach the close button in this frame.
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    justClicked = false;
}

// Closes through the toggle and not the list object, so button label and list stay in step. The
// toggle is looked up after the waits, since it may have gone in the meantime.
engine::Routine<> UIMainPanelContent::closeList() {
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    if (BUI::UIMultiStateButton* toggle = btnConfigList.get()) {
        toggle->SetState(0);
    }
}

void UIMainPanelContent::onStart() {
    if (BUI::UIMultiStateButton* toggle = btnConfigList.get()) {
        // Remembers the object the listener was added to, so that unbind removes it from there
        // even if the public reference has been changed since.
        _boundToggle = toggle;
        _toggleListener = toggle->_onStateChanged.addListener(
            [this](BUI::UIMultiStateButton&, int state) { HandleConfigListState(state); });
        if (engine::SceneObject* list = goConfigListPanel.get()) {
            // The listener hears only later changes, so the list is matched to the starting state
            // by hand.
            list->setActive(toggle->State() == 1);
        }
    }
    if (engine::ui::Button* close = btnCloseConfigInfo.get()) {
        _boundClose = close;
        _closeListener = close->onClick.addListener([this] { HandleCloseConfigInfo(); });
    }
}

// The list is hidden directly as well as through the toggle, which covers a missing toggle and one
// already at 0. The listeners stay attached until the component is destroyed.
void UIMainPanelContent::onDisable() {
    justClicked = false;
    if (BUI::UIMultiStateButton* toggle = btnConfigList.get()) {
        toggle->SetState(0);
    }
    if (engine::SceneObject* list = goConfigListPanel.get()) {
        list->setActive(false);
    }
}

void UIMainPanelContent::onDestroy() {
    unbind();
}

// An id of 0 means nothing is bound. Resetting both ids makes a second call do nothing.
void UIMainPanelContent::unbind() {
    if (BUI::UIMultiStateButton* toggle = _boundToggle.get(); toggle && _toggleListener) {
        toggle->_onStateChanged.removeListener(_toggleListener);
    }
    if (engine::ui::Button* close = _boundClose.get(); close && _closeListener) {
        close->onClick.removeListener(_closeListener);
    }
    _toggleListener = _closeListener = 0;
}

} // namespace Brenvik::UI
