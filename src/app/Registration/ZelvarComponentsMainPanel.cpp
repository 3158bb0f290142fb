// Registers the component types of the main panel, its drawer, the info menu and the text and
// animation widgets around the option panels (the option rows are copied from a template, so
// their types must be known to the registry).
#include "BUI/UIMultiStateButton.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/render/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/AnimOnEnable.h"
#include "ui/UIAnimationSlider.h"
#include "ui/UIColorArrayAlign.h"
#include "ui/UIInfoMenu.h"
#include "ui/UIMainPanelContent.h"
#include "ui/UIOpenClosePropertyPanel.h"
#include "ui/UIOverlayFullText.h"
#include "ui/UITextLengthLimiter.h"
#include "ui/UiSetActiveObjectsOnDisable.h"

namespace Brenvik::Zelvar {

void RegisterMainPanelComponents(engine::ComponentRegistry& registry) {
    using namespace UI;

    registry.add<UIMainPanelConfigItem>("UIMainPanelConfigItem")
        .field("txtOptionName", &UIMainPanelConfigItem::txtOptionName)
        .field("txtOptionValue", &UIMainPanelConfigItem::txtOptionValue)
        .field("HeadlineLowerCase", &UIMainPanelConfigItem::HeadlineLowerCase)
        .field("HeadlineUpperCase", &UIMainPanelConfigItem::HeadlineUpperCase)
        .field("TextLowerCase", &UIMainPanelConfigItem::TextLowerCase)
        .field("TextUpperCase", &UIMainPanelConfigItem::TextUpperCase);
    registry.add<UIMainPanelContent>("UIMainPanelContent")
        .field("txtProductName", &UIMainPanelContent::txtProductName)
        .field("txtPrice", &UIMainPanelContent::txtPrice)
        .field("txtProductNameConfigPanel", &UIMainPanelContent::txtProductNameConfigPanel)
        .field("txtConfigNameConfigPanel", &UIMainPanelContent::txtConfigNameConfigPanel)
        .field("btnConfigList", &UIMainPanelContent::btnConfigList)
        .field("goConfigListPanel", &UIMainPanelContent::goConfigListPanel)
        .field("parentConfigInfoContent", &UIMainPanelContent::parentConfigInfoContent)
        .field("configItemTemplate", &UIMainPanelContent::configItemTemplate)
        .field("btnCloseConfigInfo", &UIMainPanelContent::btnCloseConfigInfo)
        .field("useUpperCase", &UIMainPanelContent::useUpperCase)
        .field("useLowerCase", &UIMainPanelContent::useLowerCase)
        .method("ResetList", &UIMainPanelContent::ResetList);
    registry.add<UIOpenClosePropertyPanel>("UIOpenClosePropertyPanel")
        .field("btnSize", &UIOpenClosePropertyPanel::btnSize)
        .field("mainPanel", &UIOpenClosePropertyPanel::mainPanel)
        .field("speed", &UIOpenClosePropertyPanel::speed)
        .field("openSlack", &UIOpenClosePropertyPanel::openSlack)
        .field("_currentPanel", &UIOpenClosePropertyPanel::_currentPanel)
        .method("SetIsOpen", &UIOpenClosePropertyPanel::SetIsOpen);
    registry.add<UIInfoMenu>("UIInfoMenu")
        .field("infoMenuPanel", &UIInfoMenu::infoMenuPanel)
        .field("btnInfoOpenClose", &UIInfoMenu::btnInfoOpenClose)
        .field("btnClose", &UIInfoMenu::btnClose)
        .field("infoItemDesigner", &UIInfoMenu::infoItemDesigner)
        .field("infoItemDesignYear", &UIInfoMenu::infoItemDesignYear)
        .field("infoItemDescription", &UIInfoMenu::infoItemDescription)
        .field("infoItemShortDescription", &UIInfoMenu::infoItemShortDescription)
        .field("HeadlineLowerCase", &UIInfoMenu::HeadlineLowerCase)
        .field("HeadlineUpperCase", &UIInfoMenu::HeadlineUpperCase)
        .field("TextLowerCase", &UIInfoMenu::TextLowerCase)
        .field("TextUpperCase", &UIInfoMenu::TextUpperCase)
        .field("_scrollRect", &UIInfoMenu::_scrollRect)
        .field("_useAsIPhone", &UIInfoMenu::_useAsIPhone)
        .field("_useAsWeb", &UIInfoMenu::_useAsWeb);

    registry.add<UIOverlayFullText>("UIOverlayFullText")
        .field("txtConfigName", &UIOverlayFullText::txtConfigName)
        .field("tTextShow", &UIOverlayFullText::tTextShow)
        .field("canvasScaler", &UIOverlayFullText::canvasScaler);
    registry.add<UITextLengthLimiter>("UITextLengthLimiter")
        .field("txtBold", &UITextLengthLimiter::txtBold)
        .field("txtLight", &UITextLengthLimiter::txtLight)
        .field("parentTextSize", &UITextLengthLimiter::parentTextSize)
        .field("goDots", &UITextLengthLimiter::goDots)
        .field("btnElement", &UITextLengthLimiter::btnElement)
        .method("ChangeText", &UITextLengthLimiter::ChangeText)
        .method("CheckTextTrim", &UITextLengthLimiter::CheckTextTrim)
        .method("HandleButtonClick", &UITextLengthLimiter::HandleButtonClick);
    registry.add<UIColorArrayAlign>("UIColorArrayAlign")
        .field("gridLayout", &UIColorArrayAlign::gridLayout)
        .field("openCloseScript", &UIColorArrayAlign::openCloseScript)
        .field("btnsColor", &UIColorArrayAlign::btnsColor);
    registry.add<UIAnimationSlider>("UIAnimationSlider")
        .field("articleName", &UIAnimationSlider::articleName)
        .field("animator", &UIAnimationSlider::animator)
        .field("articleInstance", &UIAnimationSlider::articleInstance)
        .field("slider", &UIAnimationSlider::slider)
        .field("pauseFrames", &UIAnimationSlider::pauseFrames)
        .method("ChangeAnimationTime", &UIAnimationSlider::ChangeAnimationTime)
        .method("ResetAnimation", &UIAnimationSlider::ResetAnimation)
        .method("ResetAnimationWithDelay", &UIAnimationSlider::ResetAnimationWithDelay);
    registry.add<AnimOnEnable>("AnimOnEnable")
        .field("parentTransform", &AnimOnEnable::parentTransform)
        .field("objectSelectionScript", &AnimOnEnable::objectSelectionScript)
        .field("anim", &AnimOnEnable::anim)
        .field("animDuration", &AnimOnEnable::animDuration);
    registry.add<UiSetActiveObjectsOnDisable>("UiSetActiveObjectsOnDisable")
        .field("pnlConfigMenu", &UiSetActiveObjectsOnDisable::pnlConfigMenu)
        .field("pnlDeleteMenu", &UiSetActiveObjectsOnDisable::pnlDeleteMenu)
        .field("pnlTransitionMenu", &UiSetActiveObjectsOnDisable::pnlTransitionMenu)
        .field("btnDeletePanel", &UiSetActiveObjectsOnDisable::btnDeletePanel)
        .method("DoAction", &UiSetActiveObjectsOnDisable::DoAction);
}

} // namespace Brenvik::Zelvar
