// The UI's registered component types and the sprite field codec.

#include "engine/ui/UiComponents.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// The text style's enumerations by name in scene files.
ENGINE_REFLECT_ENUM(HorizontalAlign, Left, Centre, Right)
ENGINE_REFLECT_ENUM(VerticalAlign, Top, Middle, Bottom)

bool FieldCodec<std::shared_ptr<ui::Sprite>>::read(const JsonTree& json,
                                                   std::shared_ptr<ui::Sprite>& value,
                                                   ReadContext& context) {
    if (json.is_null()) {
        value.reset();
        return true;
    }
    if (!json.is_string()) {
        context.error("expected a sprite name or null, got " + describeJson(json));
        return false;
    }
    const auto name = json.get<std::string>();
    auto sprite = ui::SpriteLibrary::global().find(name);
    if (!sprite) {
        context.error("unknown sprite '" + name + "' (there are " +
                      ui::SpriteLibrary::global().names() + ")");
        return false;
    }
    value = std::move(sprite);
    return true;
}

JsonTree FieldCodec<std::shared_ptr<ui::Sprite>>::write(const std::shared_ptr<ui::Sprite>& value,
                                                        WriteContext&) {
    return value ? JsonTree(value->name) : JsonTree(nullptr);
}

namespace ui {

namespace {
template <class C>
void addSelectableFields(ComponentRegistration<C>& type) {
    type.field("interactable", &C::interactable)
        .field("transition", &C::transition)
        .field("colors", &C::colors)
        .field("spriteState", &C::spriteState)
        .field("navigation", &C::navigation)
        .field("targetGraphic", &C::targetGraphic);
}

template <class C>
void addGraphicFields(ComponentRegistration<C>& type) {
    type.field("color", &C::color).field("raycastTarget", &C::raycastTarget);
}

template <class C>
void addLinearFields(ComponentRegistration<C> type) {
    type.field("padding", &C::padding)
        .field("childAlignment", &C::childAlignment)
        .field("spacing", &C::spacing)
        .field("childControlWidth", &C::childControlWidth)
        .field("childControlHeight", &C::childControlHeight)
        .field("childForceExpandWidth", &C::childForceExpandWidth)
        .field("childForceExpandHeight", &C::childForceExpandHeight)
        .field("reverseArrangement", &C::reverseArrangement);
}
} // namespace

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
    registry.add<Canvas>("Canvas")
        .field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
    registry.add<CanvasScaler>("CanvasScaler")
        .field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("fallbackScreenDpi", &CanvasScaler::fallbackScreenDpi)
        .field("defaultDpi", &CanvasScaler::defaultDpi);
    registry.add<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    registry.add<GraphicRaycaster>("GraphicRaycaster");
    registry.add<EventSystem>("EventSystem").field("dragThreshold", &EventSystem::dragThreshold);
    registry.add<RectMask>("RectMask2D");

    auto image = registry.add<Image>("Image");
    addGraphicFields(image);
    image.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillCenter", &Image::fillCenter);

    auto text = registry.add<Text>("Text");
    addGraphicFields(text);
    text.field("m_text", &Text::m_text)
        .field("fontSize", &Text::fontSize)
        .field("horizontalAlignment", &Text::horizontal)
        .field("verticalAlignment", &Text::vertical)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing)
        .field("bold", &Text::bold)
        .field("richText", &Text::richText);

    auto selectable = registry.add<Selectable>("Selectable");
    addSelectableFields(selectable);
    auto button = registry.add<Button>("Button");
    addSelectableFields(button);
    button.field("onClick", &Button::onClick).method("Press", &Button::press);
    auto toggle = registry.add<Toggle>("Toggle");
    addSelectableFields(toggle);
    toggle.field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("group", &Toggle::group)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("SetIsOn", &Toggle::setIsOn);
    registry.add<ToggleGroup>("ToggleGroup").field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    auto slider = registry.add<Slider>("Slider");
    addSelectableFields(slider);
    slider.field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::m_value)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::setValue);
    auto field = registry.add<InputField>("InputField");
    addSelectableFields(field);
    field.field("m_text", &InputField::m_text)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("readOnly", &InputField::readOnly)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .field("onSubmit", &InputField::onSubmitText)
        .method("SetText", &InputField::setText);
    registry.add<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .method("ScrollToTop", &ScrollRect::scrollToTop);

    registry.add<LayoutElement>("LayoutElement")
        .field("ignoreLayout", &LayoutElement::ignoreLayout)
        .field("minWidth", &LayoutElement::minWidth)
        .field("minHeight", &LayoutElement::minHeight)
        .field("preferredWidth", &LayoutElement::preferredWidth)
        .field("preferredHeight", &LayoutElement::preferredHeight)
        .field("flexibleWidth", &LayoutElement::flexibleWidth)
        .field("flexibleHeight", &LayoutElement::flexibleHeight);
    addLinearFields(registry.add<HorizontalLayoutGroup>("HorizontalLayoutGroup"));
    addLinearFields(registry.add<VerticalLayoutGroup>("VerticalLayoutGroup"));
    registry.add<GridLayoutGroup>("GridLayoutGroup")
        .field("padding", &GridLayoutGroup::padding)
        .field("childAlignment", &GridLayoutGroup::childAlignment)
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("startAxis", &GridLayoutGroup::startAxis)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount);
    registry.add<ContentSizeFitter>("ContentSizeFitter")
        .field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .field("verticalFit", &ContentSizeFitter::verticalFit);
}

} // namespace ui
} // namespace engine
