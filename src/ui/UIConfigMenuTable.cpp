/*
 * Drives a configurator panel in which choices travel up as events and state comes back down from
 * the selected article. Buttons, steppers, typed sizes and swatches report an SKU;
 * UIConfigMenuTable writes it into the article instance, and UpdateItems then re-reads that
 * instance into the fields. Marking a control from code raises the same state events as a tap, so
 * justSelected and _refreshing tell the two apart, while _updating stops a refresh from nesting.
 * Swatch rows fetch the article through the panel, so they show nothing new until the panel has a
 * selection.
 */
#include "ui/UIConfigMenuTable.h"

#include "BUI/UIMultiStateButton.h"
#include "BUtilities/GraphicsHelper.h"
#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionExtension.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/Image.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/UIColorFrame.h"
#include "ui/UIScalingMenu.h"
#include "ui/UITextTools.h"
#include "ui/UIToggleMultiStateButtons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace Brenvik::UI {

namespace {

using OptionPtr = std::shared_ptr<Zelvar::ArticleConfigurationOption>;

// An option without an SKU yields an empty string, so callers can compare and build names without
// testing for absence.
std::string SkuOf(const Zelvar::ArticleConfigurationOption& option) {
    return option.SKU().value_or("");
}

// Falls back to the SKU when no concrete title is found, so a label is blank only if both are
// missing.
std::string TitleOf(const Zelvar::ArticleConfigurationOption& option) {
    return Zelvar::ArticleConfigurationOptionExtension::GetConcreteTitle(&option, false)
        .value_or(SkuOf(option));
}

// A whole number without a fraction or a sign, as prices and sizes are written.
std::string WholeNumber(double value) {
    // llround rounds halves away from zero, so 160.5 becomes "161" and 160.4 becomes "160".
    const long long whole = std::llround(value);
    return std::to_string(whole);
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters: isspace is undefined for negative char values, which bytes of non-ASCII
    // text can have. A text of blanks only moves begin up to end and gives an empty result.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// The leading number of a text ("160", "160 (220) cm"), or none.
std::optional<double> LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i == 0) {
        return std::nullopt;
    }
    // Only the digits counted above reach strtod, so "160 (220) cm" gives 160, while a text that
    // starts with a letter or a blank has already returned none.
    return std::strtod(text.substr(0, i).c_str(), nullptr);
}

// A size typed by a user: a number with an optional decimal part (point or comma) and an
// optional unit after it. None for anything else.
std::optional<double> ParseTypedSize(std::string text, const std::string& unit) {
    text = Trim(text);
    // The unit is compared without regard to case and cut off before the number is read. With unit
    // "cm", "160,5 CM" becomes "160,5", then "160.5", and gives 160.5.
    if (!unit.empty() && text.size() >= unit.size()) {
        std::string tail = text.substr(text.size() - unit.size());
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string lowerUnit = unit;
        std::transform(lowerUnit.begin(), lowerUnit.end(), lowerUnit.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tail == lowerUnit) {
            text = Trim(text.substr(0, text.size() - unit.size()));
        }
    }
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    std::string number;
    bool separator = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
        } else if ((c == '.' || c == ',') && !separator && !number.empty()) {
            number += '.';
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    // number cannot be empty here: text is not empty and its first character must have been a
    // digit. A trailing separator is dropped, so "160." reads as 160.
    if (number.back() == '.') {
        number.pop_back();
    }
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

// ---- UIButtonSKU

void UIButtonSKU::onStart() {
    Bind();
}

void UIButtonSKU::Bind() {
    if (!btn) {
        btn = sceneObject().getComponent<BUI::UIMultiStateButton>();
    }
    // Makes repeated calls harmless: Bind runs at start and again from each SetSelected, and must
    // not add a second listener to the same button. If btn has been replaced, the listener moves
    // from the old button to the new one.
    if (_bound.get() == btn.get()) {
        return;
    }
    if (BUI::UIMultiStateButton* old = _bound.get()) {
        old->_onStateChanged.removeListener(_listener);
    }
    _bound = btn;
    if (BUI::UIMultiStateButton* button = btn.get()) {
        _listener =
            button->_onStateChanged.addListener([this](BUI::UIMultiStateButton& sender, int state) {
                HandleStateChange(sender, state);
            });
    }
}

void UIButtonSKU::onDestroy() {
    if (BUI::UIMultiStateButton* button = _bound.get()) {
        button->_onStateChanged.removeListener(_listener);
    }
}

void UIButtonSKU::SetSelected(bool select) {
    // Binding here lets a panel mark the button before its own onStart has run.
    Bind();
    BUI::UIMultiStateButton* button = btn.get();
    if (!button) {
        return;
    }
    const int state = select ? 1 : 0;
    if (button->State() == state) {
        return; // nothing would be raised, so nothing to suppress
    }
    // The flag is up only while SetState raises its event, so HandleStateChange takes this change
    // as one made by code. Lowering it afterwards keeps the next tap from being swallowed if the
    // listener did not run.
    justSelected = true;
    button->SetState(state);
    justSelected = false;
}

bool UIButtonSKU::IsSelected() const {
    return btn && btn->State() == 1;
}

void UIButtonSKU::HandleStateChange(BUI::UIMultiStateButton&, int state) {
    // The flag is read and cleared before the event goes out, so it covers a single change and
    // listeners never see it left up. Unmarking, state 0, is not reported.
    const bool fromCode = justSelected;
    justSelected = false;
    if (state == 1 && !fromCode) {
        onActiveElementChanged.invoke(strSKU);
    }
}

// ---- UISurfaceController and UISurfaceGestellKante

void UISurfaceController::onStart() {
    if (_bound) {
        return;
    }
    // Set before the listeners are added, so a second start cannot double them and report each tap
    // twice.
    _bound = true;
    for (const auto& button : btns) {
        if (UIButtonSKU* b = button.get()) {
            b->onActiveElementChanged.addListener(
                [this](const std::string& sku) { HandleActiveSKU(sku); });
        }
    }
}

void UISurfaceController::SetSelected(const std::string& optionSku) {
    // Exactly the buttons standing for optionSku are marked: a configuration chosen elsewhere
    // (the host page, a link) must not leave the previous button looking chosen too.
    for (const auto& button : btns) {
        // SetSelected on each button suppresses its event, so marking the row does not lead back
        // into HandleActiveSKU.
        if (UIButtonSKU* b = button.get()) {
            b->SetSelected(b->strSKU == optionSku);
        }
    }
}

void UISurfaceController::UpdateElements() {
    if (UIColorController* colours = colorCtrl.get()) {
        // An empty restriction lets all options on offer through. Without useSKUasFilter the row
        // is therefore refreshed but not narrowed.
        colours->UpdateColors(useSKUasFilter ? currentSKU : std::string());
    }
}

void UISurfaceController::HandleActiveSKU(const std::string& sku) {
    // currentSKU must be stored first because UpdateElements reads it as the filter. The event
    // goes out last, so a listener that refreshes the panel finds the new SKU and the new marks in
    // place.
    currentSKU = sku;
    SetSelected(sku);
    UpdateElements();
    onActiveElementChanged.invoke(sku);
}

void UISurfaceGestellKante::onStart() {
    for (const auto& button : btns) {
        if (UIButtonSKU* b = button.get()) {
            b->onActiveElementChanged.addListener(
                [this](const std::string& sku) { HandleActiveSKU(sku); });
        }
    }
}

void UISurfaceGestellKante::HandleActiveSKU(const std::string& filter) {
    if (UIColorController* colours = colorCtrl.get()) {
        // The filter is not remembered here: a later UpdateColors call with another restriction
        // replaces it.
        colours->UpdateColors(filter);
    }
}

// ---- UISizeController

void UISizeController::onStart() {
    // ConfigurationChanged also calls this method, so the guard keeps one typed size from being
    // handled twice.
    if (_fieldBound) {
        return;
    }
    _fieldBound = true;
    if (engine::ui::InputField* field = inputField.get()) {
        field->onEndEdit.addListener([this](const std::string& text) { HandleTypedSize(text); });
    }
}

// Rebuilds the known sizes and the stepper from the group, then marks the current one. _sizes is
// filled even without a stepper, because the typed field searches it on its own.
void UISizeController::ConfigurationChanged(const std::vector<OptionPtr>& options,
                                            const std::vector<std::string>& offered,
                                            const std::string& current) {
    onStart(); // binds the field when refreshed before the first frame
    UIScalingItem* stepper = scalingScript.get();
    _sizes.clear();
    std::vector<Zelvar::UIScaleValue> values;
    for (const OptionPtr& option : options) {
        if (!option) {
            continue;
        }
        const std::string sku = SkuOf(*option);
        // A group lists an option once per collection that holds it: one entry per size.
        if (std::any_of(_sizes.begin(), _sizes.end(),
                        [&](const Size& known) { return known.sku == sku; })) {
            continue;
        }
        const bool onOffer =
            offered.empty() || std::find(offered.begin(), offered.end(), sku) != offered.end();
        Size size;
        size.sku = sku;
        // The SKU is tried first, then the title, then 0. An SKU "160" gives 160; an SKU that
        // starts with a letter, with the title "160 (220) cm", also gives 160.
        size.value =
            LeadingNumber(sku).value_or(LeadingNumber(option->Title().value_or("")).value_or(0));
        size.offered = onOffer;
        _sizes.push_back(size);
        Zelvar::UIScaleValue value;
        value.id = sku;
        value.title = option->Title().value_or(sku);
        value.value = value.title;
        // A size not on offer still gets its entry, marked inactive, so the stepper keeps the
        // whole range of the group.
        value.isActive = onOffer;
        values.push_back(std::move(value));
    }
    _current = current;
    if (!stepper) {
        ShowCurrent();
        return;
    }
    // Selecting the current entry below raises the stepper's change. While this flag is up
    // HandleChangedItem drops it; otherwise a mere refresh would be reported as a user's choice
    // and written back to the article.
    _refreshing = true;
    stepper->GeneratePanel(values);
    if (!current.empty()) {
        stepper->SelectItem(current, true);
    }
    _refreshing = false;
    // Registered exactly once, also when the stepper was replaced (and not re-added while the
    // stepper is raising the change that led here).
    if (_stepperBound.get() != stepper) {
        if (UIScalingItem* old = _stepperBound.get()) {
            // The old stepper must lose its listener before the id is overwritten below, since the
            // id is the only handle for removing it.
            old->_onChangedValue.removeListener(_stepperListener);
        }
        _stepperBound = stepper;
        _stepperListener = stepper->_onChangedValue.addListener(
            [this](const std::string& sku) { HandleChangedItem(optionName, sku); });
    }
    ShowCurrent();
}

// Both branches end in HandleChangedItem, so listeners get the same event whether or not a stepper
// is set.
void UISizeController::SelectOption(const Zelvar::ArticleConfigurationOption& option) {
    const std::string sku = SkuOf(option);
    if (UIScalingItem* stepper = scalingScript.get()) {
        stepper->SelectItem(sku, true); // raises the stepper's change, which reports it
    } else {
        HandleChangedItem(optionName, sku);
    }
}

void UISizeController::HandleChangedItem(const std::string&, const std::string& sku) {
    if (_refreshing) {
        return; // the panel marking the instance's own choice
    }
    // The message is cleared before the event goes out. HandleTypedSize sets its note about the
    // nearest size only after the selection, so this call does not wipe it.
    ShowMessage("");
    // The group reported is this field's own optionName; the name passed in is ignored.
    onActiveElementChanged.invoke(optionName, sku);
}

void UISizeController::ShowMessage(std::string message) {
    // The text is kept even when no text component is set, so Message() can still report it. With
    // a component, an empty message hides the whole object.
    _message = std::move(message);
    if (engine::ui::Text* text = txtMessage.get()) {
        text->setText(_message);
        text->sceneObject().setActive(!_message.empty());
    }
}

void UISizeController::ShowCurrent() {
    engine::ui::InputField* field = inputField.get();
    if (!field) {
        return;
    }
    for (const Size& size : _sizes) {
        // The number shown comes from the parsed value, not from the title, and is set without
        // notifying so that showing it is not taken for input. A current SKU that is not in the
        // list blanks the field.
        if (size.sku == _current) {
            field->setTextWithoutNotify(WholeNumber(size.value));
            return;
        }
    }
    field->setTextWithoutNotify("");
}

// Checks a typed size against the sizes on offer and then selects one by the same route as the
// stepper. Each refusal first restores the field and then explains, leaving the chosen option as
// it was.
void UISizeController::HandleTypedSize(const std::string& text) {
    std::vector<const Size*> onOffer;
    for (const Size& size : _sizes) {
        if (size.offered) {
            onOffer.push_back(&size);
        }
    }
    if (onOffer.empty()) {
        ShowCurrent();
        return;
    }
    // onOffer is not empty at this point, so both iterators can be dereferenced. With 160, 200 and
    // 240 on offer the range reads "from 160 to 240 cm"; with one size, low and high are the same
    // entry.
    const auto [low, high] =
        std::minmax_element(onOffer.begin(), onOffer.end(),
                            [](const Size* a, const Size* b) { return a->value < b->value; });
    const std::string range = onOffer.size() == 1 ? "only " + WholeNumber((*low)->value) + " " +
                                                        strUnit + " with the current choices"
                                                  : "from " + WholeNumber((*low)->value) + " to " +
                                                        WholeNumber((*high)->value) + " " + strUnit;
    const std::string typed = Trim(text);
    const std::optional<double> value = ParseTypedSize(typed, strUnit);
    // Whatever is wrong, the field goes back to the chosen size and the instance is untouched.
    if (typed.empty()) {
        ShowCurrent();
        ShowMessage("Enter a " + strLabel + " " + range);
        return;
    }
    if (!value) {
        ShowCurrent();
        ShowMessage("\"" + typed + "\" is not a " + strLabel + ": enter a number " + range);
        return;
    }
    // Half a unit of slack at both ends, limits included: with 240 as the largest size, 240.5 is
    // still taken and 240.6 is refused.
    const double tolerance = 0.5;
    if (*value < (*low)->value - tolerance || *value > (*high)->value + tolerance) {
        ShowCurrent();
        ShowMessage(WholeNumber(*value) + " " + strUnit + " is not available: " + strLabel + " " +
                    range);
        return;
    }
    // The nearest size on offer; between two, the smaller (it still fits where the larger
    // was measured for).
    const Size* nearest = onOffer.front();
    for (const Size* size : onOffer) {
        const double d = std::abs(size->value - *value);
        const double best = std::abs(nearest->value - *value);
        // With 160 and 180 on offer, 170 is 10 away from both and gives 160, while 171 gives 180.
        // The tie test compares values, so the order of the list does not matter.
        if (d < best || (d == best && size->value < nearest->value)) {
            nearest = size;
        }
    }
    // An input within half a unit counts as the size itself, so 160.4 picks 160 without a note,
    // while 165 does get one.
    const bool exact = std::abs(nearest->value - *value) <= tolerance;
    const std::string sku = nearest->sku;
    // Selecting the size already chosen would change nothing, so no event is raised. The field
    // still has to be reset, because it holds the typed text, such as "165", instead of 160.
    if (sku == _current) {
        ShowCurrent();
        ShowMessage(exact ? ""
                          : "The nearest " + strLabel + " is " + WholeNumber(nearest->value) + " " +
                                strUnit);
        return;
    }
    if (UIScalingItem* stepper = scalingScript.get()) {
        stepper->SelectItem(sku, true); // reports through HandleChangedItem
    } else {
        HandleChangedItem(optionName, sku);
    }
    if (!exact) {
        ShowMessage("The nearest " + strLabel + ", " + WholeNumber(nearest->value) + " " + strUnit +
                    ", is chosen");
    }
}

// ---- UIColorController

void UIColorController::onDestroy() {
    // The listeners capture this controller, so they must come off before it goes. The swatch
    // objects themselves are not destroyed here, unlike in Clear.
    for (Swatch& swatch : dictBtnOption) {
        if (BUI::UIMultiStateButton* button = swatch.button.get()) {
            button->_onStateChanged.removeListener(swatch.listener);
        }
    }
    dictBtnOption.clear();
}

void UIColorController::Clear() {
    for (Swatch& swatch : dictBtnOption) {
        if (BUI::UIMultiStateButton* button = swatch.button.get()) {
            // The listener comes off first because the object lives on until the end of the frame
            // and could otherwise still report to this row.
            button->_onStateChanged.removeListener(swatch.listener);
        }
        if (engine::SceneObject* object = swatch.object.get()) {
            // Hidden at once (layouts and presses), gone at the end of the frame: the row may be
            // rebuilt from inside one of its own swatches' events.
            object->setActive(false);
            world().destroy(*object);
        }
    }
    dictBtnOption.clear();
}

// The object pointers are plain and hold only until the row is next rebuilt or cleared. One can be
// null if its object has gone.
std::vector<std::pair<engine::SceneObject*, OptionPtr>> UIColorController::Swatches() const {
    std::vector<std::pair<engine::SceneObject*, OptionPtr>> out;
    for (const Swatch& swatch : dictBtnOption) {
        out.emplace_back(swatch.object.get(), swatch.option);
    }
    return out;
}

// Compares the wanted options with the swatches on show and rebuilds the row only if they differ,
// then marks the current option in either case. Without a panel, an article or the option group,
// the row stays as it is.
void UIColorController::UpdateColors(const std::string& restriction) {
    UIConfigMenuTable* table = tableScript.get();
    Zelvar::ArticleInstance* article = table ? table->CurrentArticle() : nullptr;
    if (!article) {
        return;
    }
    Zelvar::ArticleInstanceOption* working = article->GetArticleInstanceOption(optionName);
    if (!working) {
        return;
    }
    const std::vector<OptionPtr> offered = working->ConfigurationOptionsAvailable();
    const auto passes = [&](const OptionPtr& option) {
        // The restriction may stand anywhere in the title, and case counts: "Oak" passes "Dark
        // Oak" but not "oak". An option without a title passes only when there is no restriction.
        return option && (restriction.empty() ||
                          option->Title().value_or("").find(restriction) != std::string::npos);
    };

    // Rebuild test: the passing options on offer, shown in that order.
    std::vector<OptionPtr> passing;
    for (const OptionPtr& option : offered) {
        if (passes(option)) {
            passing.push_back(option);
        }
    }
    // Same means equal count, the same option objects in the same order, and each swatch object
    // still alive. Options are compared by pointer, so equal SKUs held by new option objects cause
    // a rebuild.
    bool same = passing.size() == dictBtnOption.size();
    for (std::size_t i = 0; same && i < passing.size(); ++i) {
        same = dictBtnOption[i].option == passing[i] && dictBtnOption[i].object;
    }
    if (!same) {
        Clear();
        engine::SceneObject* original = prefabColorItem.get();
        engine::SceneObject* parent = parentContent.get();
        // The template and container are needed only when there is something to show, so an empty
        // result just leaves the cleared row without an error.
        if (!passing.empty() && (!original || !parent)) {
            engine::log::error(
                std::string("[UIColorController] Cannot show the swatches of ") + optionName +
                    ": " + (!original ? "no swatch template is set" : "no swatch container is set"),
                this);
            return;
        }
        for (const OptionPtr& option : passing) {
            engine::SceneObject* swatch = engine::instantiate(*original, &parent->transform());
            if (!swatch) {
                engine::log::error("[UIColorController] The swatch template could not be copied",
                                   this);
                // The swatches made so far stay. Their count is then below the number of passing
                // options, so the next call tries the rebuild again.
                break;
            }
            swatch->setName(optionName + "_" + SkuOf(*option));
            // A template kept hidden in the scene may give hidden copies, so each one is switched
            // on.
            swatch->setActive(true);
            auto* button = swatch->getComponent<BUI::UIMultiStateButton>();
            Swatch entry;
            entry.object = swatch;
            entry.button = button;
            entry.option = option;
            if (button) {
                entry.listener = button->_onStateChanged.addListener(
                    [this](BUI::UIMultiStateButton& sender, int state) {
                        HandleColorSelect(sender, state);
                    });
            }

            // The colour of the option's first material, white without one.
            glm::vec4 colour{1.0f};
            std::shared_ptr<engine::ui::Sprite> picture;
            if (const auto& data = option->MaterialData()) {
                if (!data->_materials.empty()) {
                    colour = data->_materials.front().Value();
                }
                if (data->_sprite) {
                    std::string why;
                    // A picture that cannot be decoded is logged and leaves picture empty, so the
                    // swatch falls back to the plain colour below.
                    if (auto image = engine::decodeImage(data->_sprite.texture->png(), &why)) {
                        picture = engine::ui::Sprite::fromRgba(
                            "zelvar.table." + optionName + "." + SkuOf(*option), image->width,
                            image->height, std::move(image->rgba));
                    } else {
                        engine::log::warning("[UIColorController] The picture of " +
                                                 SkuOf(*option) + " cannot be read: " + why,
                                             this);
                    }
                }
            }
            auto* frame = swatch->getComponent<UIColorFrame>();
            // The frame's own image is preferred; without a frame, or with none set in it, the
            // image on the swatch object itself is coloured.
            engine::ui::Image* image = frame && frame->swatchImage
                                           ? frame->swatchImage.get()
                                           : swatch->getComponent<engine::ui::Image>();
            // A swatch with a label shows the option's name: options without a colour of
            // their own (an edge profile) are told apart by it.
            if (auto* label = swatch->getComponentInChildren<engine::ui::Text>(true)) {
                label->setText(option->MaterialData() ? "" : TitleOf(*option));
            }
            // Stored before the branches below, which can leave this pass early; otherwise a
            // swatch could be on screen without Clear knowing of it.
            dictBtnOption.push_back(std::move(entry));
            if (picture) {
                if (image) {
                    image->sprite = picture;
                    // The image colour tints the sprite, so it is set to white to show the picture
                    // in its own colours. Pictures skip the outline test.
                    image->color = glm::vec4(1.0f);
                }
                continue;
            }
            if (image) {
                image->color = colour;
            }
            // The V of HSV is the largest of red, green and blue, so the outline goes to any
            // colour with one channel near full: pure yellow (1, 1, 0) has V = 1, just as white
            // does.
            float hue = 0, saturation = 0, value = 0;
            BUtilities::GraphicsHelper::RGBToHSV(colour.x, colour.y, colour.z, colour.w, hue,
                                                 saturation, value);
            if (!frame) {
                if (value > 0.99f) {
                    engine::log::error("No UIColorItem script found!", this);
                    break;
                }
                continue;
            }
            frame->SetOutline(value > 0.99f);
        }
        // A one-selected container around the swatches hears the new ones' clicks.
        if (auto* group = parent ? parent->getComponent<UIToggleMultiStateButtons>() : nullptr) {
            group->BindButtons();
        }
    }
    // This runs even when the swatches were kept, because the current option can change while the
    // options on offer stay the same.
    if (const auto& current = working->ConfigurationOptionCurrent()) {
        SelectColor(SkuOf(*current));
        ShowName(*current);
    }
}

void UIColorController::SelectColor(const std::string& colorSKU) {
    const Swatch* chosen = nullptr;
    for (const Swatch& swatch : dictBtnOption) {
        if (swatch.option && SkuOf(*swatch.option) == colorSKU) {
            chosen = &swatch;
        }
    }
    // If the SKU has no swatch, for instance because the filter hides it, the marks stay as they
    // are.
    if (!chosen) {
        return;
    }
    // Exactly one swatch marked: a choice made elsewhere moves the mark.
    for (const Swatch& swatch : dictBtnOption) {
        BUI::UIMultiStateButton* button = swatch.button.get();
        const int state = &swatch == chosen ? 1 : 0;
        if (button && button->State() != state) {
            // The flag is raised anew for each button, because HandleColorSelect clears it on each
            // event.
            justSelected = true;
            button->SetState(state);
            justSelected = false;
        }
    }
}

void UIColorController::ShowName(const Zelvar::ArticleConfigurationOption& option) {
    if (engine::ui::Text* text = txtColorName.get()) {
        // An option without a title leaves the previous name standing. The title only decides
        // whether to write; the text itself comes from TitleOf, in upper case.
        if (option.Title()) {
            text->setText(ToUpperText(TitleOf(option)));
        }
    }
}

void UIColorController::HandleColorSelect(BUI::UIMultiStateButton& sender, int state) {
    const bool fromCode = justSelected;
    justSelected = false;
    if (state != 1 || fromCode) {
        return;
    }
    for (const Swatch& swatch : dictBtnOption) {
        // The swatch is found by the button that raised the event, not by SKU, so two swatches
        // with equal SKUs stay distinct. The name is shown before the event goes out.
        if (swatch.button.get() == &sender && swatch.option) {
            const OptionPtr option = swatch.option; // the row may be rebuilt by the change
            ShowName(*option);
            onActiveElementChanged.invoke(optionName, SkuOf(*option));
            return;
        }
    }
}

// ---- UIConfigMenuTable

void UIConfigMenuTable::onStart() {
    Bind();
}

// Called from onStart and onEnable, whichever comes first, and takes effect once. The frame and
// edge button rows are not hooked up here: they only filter swatches and change nothing in the
// article.
void UIConfigMenuTable::Bind() {
    if (_bound) {
        return;
    }
    _bound = true;
    const auto option = [this](const std::string& name, const std::string& sku) {
        HandleOptionChanged(name, sku);
    };
    for (UISizeController* field : {sizeFieldLength.get(), sizeFieldWidth.get()}) {
        if (field) {
            field->onActiveElementChanged.addListener(option);
        }
    }
    for (UIColorController* row : {colorTable.get(), colorFrame.get(), colorEdge.get()}) {
        if (row) {
            row->onActiveElementChanged.addListener(option);
        }
    }
    if (UISurfaceController* versions = surfaceTable.get()) {
        versions->onActiveElementChanged.addListener(
            [this](const std::string& sku) { HandleConfigurationChanged(sku); });
    }
}

void UIConfigMenuTable::onEnable() {
    // Without an article there is nothing to refresh, and the binding is left to onStart.
    if (CurrentArticle()) {
        Bind();
        UpdateItems();
    }
}

void UIConfigMenuTable::onDisable() {
    Follow(nullptr);
    // Dropping the cached article makes the next enabling take whatever is selected by then.
    // Follow comes off first, so a disabled panel no longer refreshes on changes of the old
    // article.
    articleInstance = nullptr;
}

void UIConfigMenuTable::onDestroy() {
    Follow(nullptr);
}

void UIConfigMenuTable::Follow(Zelvar::ArticleInstance* article) {
    // Going from one article to another removes the listener from the first and adds it to the
    // second. Passing the article already followed changes nothing, and null only removes.
    if (Zelvar::ArticleInstance* old = _followed.get(); old && old != article) {
        old->_onConfigurationChangedPost.removeListener(_followListener);
    }
    if (article && _followed.get() != article) {
        // Changes made elsewhere (keys, the host page, a link) show here too.
        _followListener = article->_onConfigurationChangedPost.addListener(
            [this](const Zelvar::ArticleInstanceConfigurationChangedArgument&) { UpdateItems(); });
    }
    _followed = article;
}

Zelvar::ArticleInstance* UIConfigMenuTable::CurrentArticle() {
    AR::GetSceneObject* selection = selectionScript.get();
    if (!selection) {
        return nullptr;
    }
    if (!articleInstance) {
        articleInstance = selection->ArticleInstanceSelected();
    }
    // The article is followed only while the panel is active, so a call to a disabled panel does
    // not subscribe it again after onDisable.
    if (isActiveAndEnabled()) {
        Follow(articleInstance.get());
    }
    return articleInstance.get();
}

void UIConfigMenuTable::UpdateItems() {
    Zelvar::ArticleInstance* article = CurrentArticle();
    // The _updating check stops a configuration event raised in the middle of a refresh from
    // starting another one inside it.
    if (!article || _updating) {
        return;
    }
    _updating = true;
    const auto& configuration = article->ArticleConfigurationCurrent();
    configurationSKU = configuration ? configuration->SKUConfiguration().value_or("") : "";
    if (UISurfaceController* versions = surfaceTable.get()) {
        // The row is set directly and not through HandleActiveSKU, which would report the
        // article's own configuration back as a user's choice.
        versions->currentSKU = configurationSKU;
        versions->SetSelected(configurationSKU);
    }
    if (engine::ui::Text* price = txtPrice.get()) {
        // The cast cuts towards zero, so 1299.90 is shown as 1299. formatPrice, when set, also
        // receives the cut value.
        const auto whole = static_cast<std::int32_t>(article->Price()); // the fraction dropped
        price->setText(formatPrice ? formatPrice(whole) : std::to_string(whole) + " " + strUnit);
    }
    RefreshSize(sizeFieldLength.get(), *article);
    RefreshSize(sizeFieldWidth.get(), *article);
    RefreshColours(*article);
    _updating = false;
}

// Shows or hides one size field and feeds it from the article. The field needs both the group in
// the current configuration and an available option in the instance.
void UIConfigMenuTable::RefreshSize(UISizeController* field, Zelvar::ArticleInstance& article) {
    if (!field) {
        return;
    }
    const auto& configuration = article.ArticleConfigurationCurrent();
    const auto group = configuration
                           ? configuration->GetArticleConfigurationOptionGroup(field->optionName)
                           : nullptr;
    Zelvar::ArticleInstanceOption* working = article.GetArticleInstanceOption(field->optionName);
    // A configuration without this size (the extendable table has no width choice) hides the
    // field; its entries are kept for when the size is offered again.
    const bool offered = group && working && working->Available();
    field->sceneObject().setActive(offered);
    if (!offered) {
        return;
    }
    std::vector<std::string> onOffer;
    for (const OptionPtr& option : working->ConfigurationOptionsAvailable()) {
        if (option) {
            onOffer.push_back(SkuOf(*option));
        }
    }
    // The whole group is passed along with the subset on offer: with 160, 180 and 200 in the group
    // and 160 and 200 on offer, 180 is listed but inactive.
    field->ConfigurationChanged(group->ArticleConfigurationOptionsInGroup(), onOffer,
                                working->SKU().value_or(""));
}

void UIConfigMenuTable::RefreshColours(Zelvar::ArticleInstance& article) {
    // Returns whether the row is on offer, so a caller refreshes only visible rows. A null row
    // counts as not on offer.
    const auto hideAbsent = [&](UIColorController* row) {
        if (!row) {
            return false;
        }
        Zelvar::ArticleInstanceOption* working = article.GetArticleInstanceOption(row->optionName);
        const bool offered = working && working->Available();
        if (!offered) {
            row->Clear(); // no stale swatches of another configuration to tap
        }
        row->sceneObject().setActive(offered);
        return offered;
    };
    // The button rows refresh the swatch rows they filter; the others are refreshed unfiltered.
    std::vector<UIColorController*> refreshed;
    for (UISurfaceController* surface : {surfaceFrame.get(), surfaceEdge.get()}) {
        if (surface && hideAbsent(surface->colorCtrl.get())) {
            surface->UpdateElements();
            refreshed.push_back(surface->colorCtrl.get());
        }
    }
    for (UIColorController* row : {colorTable.get(), colorFrame.get(), colorEdge.get()}) {
        // A row already refreshed through its buttons is skipped, because an unfiltered update
        // here would bring back the swatches its filter had just removed.
        if (row && std::find(refreshed.begin(), refreshed.end(), row) == refreshed.end() &&
            hideAbsent(row)) {
            row->UpdateColors("");
        }
    }
}

void UIConfigMenuTable::HandleOptionChanged(const std::string& optionName,
                                            const std::string& optionSKU) {
    Zelvar::ArticleInstance* article = CurrentArticle();
    if (!article) {
        return;
    }
    // configurationSKU is the one read at the last refresh. The refresh that follows reads the
    // article again, so the fields show what it now holds, even if that is not the SKU passed in.
    article->SetOptionSKU(configurationSKU, optionName, optionSKU);
    UpdateItems();
}

void UIConfigMenuTable::HandleConfigurationChanged(const std::string& configSKU) {
    Zelvar::ArticleInstance* article = CurrentArticle();
    if (!article) {
        return;
    }
    // This value is provisional: UpdateItems overwrites it with the SKU of the configuration the
    // article then reports.
    configurationSKU = configSKU;
    article->SetConfigurationSKU(configSKU);
    UpdateItems();
}

} // namespace Brenvik::UI
