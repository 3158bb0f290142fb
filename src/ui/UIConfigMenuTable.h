#pragma once
// The fixed-layout configurator of a table-like article: two size fields (length and width),
// a row of buttons choosing the configuration, colour swatch rows (top, frame, edge) and the
// price line. Every field is bound to one option group of the article by its group ID; the panel
// reads the selected article (GetSceneObject) and writes choices straight into the instance.
//
//     auto& table = panel.addComponent<UIConfigMenuTable>();
//     table.selectionScript = &tracker;
//     table.sizeFieldLength = &lengthField;   // UISizeController, optionName "dilLength"
//     table.surfaceTable = &versions;         // UISurfaceController over UIButtonSKU buttons
//     table.colorTable = &topColours;         // UIColorController, optionName "matTop"
//     table.txtPrice = &priceText;
//     table.UpdateItems();                    // also done whenever the panel is enabled
//
// A user's choice (a typed or stepped size, a configuration button, a swatch) reaches the panel
// as (option group, option SKU) or a configuration SKU; the panel changes the instance and then
// refreshes every field from it. Programmatic marking (SelectColor, SetSelected) marks a button
// without raising a change. Swatches are built from the options on offer and coloured from the
// options' material data (white without; a picture when the data has one); very bright colours
// get an outline so they stay visible on the white card.
//
// The panel caches the selected article from its first refresh after being enabled until it is
// disabled; a field whose option group the current configuration lacks is hidden.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/BoundEvent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine
namespace engine::ui {
class InputField;
class Text;
} // namespace engine::ui
namespace Brenvik::AR {
class GetSceneObject;
}
namespace Brenvik::BUI {
class UIMultiStateButton;
}
namespace Brenvik::Zelvar {
class ArticleConfigurationOption;
class ArticleInstance;
} // namespace Brenvik::Zelvar

namespace Brenvik::UI {

class UIColorController;
class UIConfigMenuTable;
class UIScalingItem;

// ---- one choice button

class UIButtonSKU : public engine::Component {
public:
    std::string strSKU;                                     // the SKU this button stands for
    engine::Ref<BUI::UIMultiStateButton> btn;               // found on the same object when unset
    bool justSelected = false;                              // the next state change came from code
    engine::BoundEvent<std::string> onActiveElementChanged; // a user chose this button

    // Marks (state 1) or unmarks (state 0) the button without raising onActiveElementChanged.
    void SetSelected(bool select);
    bool IsSelected() const;
    void HandleStateChange(BUI::UIMultiStateButton& sender, int state);

    const char* typeName() const override { return "UIButtonSKU"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    void Bind();
    engine::Ref<BUI::UIMultiStateButton> _bound;
    engine::ListenerId _listener = 0;
};

// ---- a row of choice buttons (configurations, or filters of a swatch row)

class UISurfaceController : public engine::Component {
public:
    std::vector<engine::Ref<UIButtonSKU>> btns;
    engine::Ref<UIColorController> colorCtrl;
    bool useSKUasFilter = false; // the chosen button's SKU restricts colorCtrl's swatches
    engine::Ref<UIConfigMenuTable> configTable;
    std::string currentSKU;
    engine::BoundEvent<std::string> onActiveElementChanged; // a user chose a button

    // Marks the buttons standing for optionSku and unmarks the others, without events.
    void SetSelected(const std::string& optionSku);
    void UpdateElements();
    // A button was chosen: remembered, reported and the swatches filtered by it.
    void HandleActiveSKU(const std::string& sku);

    const char* typeName() const override { return "UISurfaceController"; }

protected:
    void onStart() override;

private:
    bool _bound = false;
};

// A button row that passes the chosen button's SKU straight on as the swatch filter.
class UISurfaceGestellKante : public engine::Component {
public:
    std::vector<engine::Ref<UIButtonSKU>> btns;
    engine::Ref<Zelvar::ArticleInstance> articleInstance;
    engine::Ref<UIColorController> colorCtrl;

    void HandleActiveSKU(const std::string& filter);

    const char* typeName() const override { return "UISurfaceGestellKante"; }

protected:
    void onStart() override;
};

// ---- one size field: a stepper over the group's sizes and a field to type one in

class UISizeController : public engine::Component {
public:
    std::string optionName; // the option-group ID it edits
    engine::Ref<UIScalingItem> scalingScript;
    engine::Ref<engine::ui::InputField> inputField; // optional: the size typed in
    engine::Ref<engine::ui::Text> txtMessage;       // optional: why a typed size was not taken
    std::string strUnit = "cm";
    std::string strLabel = "size"; // in messages: "Enter a length from 160 to 240 cm"
    engine::BoundEvent<std::string, std::string> onActiveElementChanged; // (optionName, sku)

    // Every option of the group, in order; `offered` are the SKUs on offer now (the others
    // are shown disabled), `current` the chosen one (marked without raising a change).
    void ConfigurationChanged(
        const std::vector<std::shared_ptr<Zelvar::ArticleConfigurationOption>>& options,
        const std::vector<std::string>& offered = {}, const std::string& current = {});
    // Selects the option's entry as a user's choice (raising the change).
    void SelectOption(const Zelvar::ArticleConfigurationOption& option);
    void HandleChangedItem(const std::string& panelID, const std::string& sku);
    // A size typed into the field: the offered size nearest to it is chosen; text that is no
    // size, one outside the offered range or an empty field changes nothing and says why.
    void HandleTypedSize(const std::string& text);

    const std::string& Message() const { return _message; }
    const std::string& CurrentSKU() const { return _current; }

    const char* typeName() const override { return "UISizeController"; }

protected:
    void onStart() override;

private:
    struct Size {
        std::string sku;
        double value = 0; // the leading number of the SKU (or the title)
        bool offered = false;
    };
    void ShowMessage(std::string message);
    void ShowCurrent();
    std::vector<Size> _sizes;
    std::string _current;
    std::string _message;
    engine::ListenerId _stepperListener = 0;
    engine::Ref<UIScalingItem> _stepperBound;
    bool _refreshing = false;
    bool _fieldBound = false;
};

// ---- one swatch row

class UIColorController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> prefabColorItem; // one swatch: UIMultiStateButton + Image
    engine::Ref<engine::SceneObject> parentContent;   // where swatches are created
    engine::Ref<engine::ui::Text> txtColorName;       // the chosen option's title
    std::string optionName;                           // the option-group ID of this row
    engine::Ref<UIConfigMenuTable> tableScript;
    bool justSelected = false;
    engine::BoundEvent<std::string, std::string> onActiveElementChanged; // (optionName, sku)

    // Rebuilds the swatches when the options on offer that pass the restriction ("" or a text
    // contained in the option's title) differ from those shown; marks the current option.
    void UpdateColors(const std::string& restriction);
    // Marks the swatch of that option (the last one when several match), unmarking the others,
    // without raising a change.
    void SelectColor(const std::string& colorSKU);
    void HandleColorSelect(BUI::UIMultiStateButton& sender, int state);
    // Removes every swatch (the row's option group is not part of the configuration).
    void Clear();

    // The swatches on show, in order, with their options.
    std::vector<
        std::pair<engine::SceneObject*, std::shared_ptr<Zelvar::ArticleConfigurationOption>>>
    Swatches() const;

    const char* typeName() const override { return "UIColorController"; }

protected:
    void onDestroy() override;

private:
    struct Swatch {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<BUI::UIMultiStateButton> button;
        engine::ListenerId listener = 0;
        std::shared_ptr<Zelvar::ArticleConfigurationOption> option;
    };
    void ShowName(const Zelvar::ArticleConfigurationOption& option);
    std::vector<Swatch> dictBtnOption;
};

// ---- the panel

class UIConfigMenuTable : public engine::Component {
public:
    engine::Ref<AR::GetSceneObject> selectionScript;
    engine::Ref<engine::ui::Text> txtPrice;
    engine::Ref<UISizeController> sizeFieldLength;
    engine::Ref<UISizeController> sizeFieldWidth;
    engine::Ref<UISurfaceController> surfaceTable; // the configuration buttons
    engine::Ref<UIColorController> colorTable;
    engine::Ref<UIColorController> colorFrame;
    engine::Ref<UIColorController> colorEdge;
    engine::Ref<UISurfaceController> surfaceFrame;        // filters the frame swatches
    engine::Ref<UISurfaceController> surfaceEdge;         // filters the edge swatches
    engine::Ref<Zelvar::ArticleInstance> articleInstance; // cached while enabled
    std::string strUnit;                                  // written after the price
    std::string configurationSKU;

    // The price line's text for a price; unset: the whole units, a blank and strUnit.
    std::function<std::string(std::int32_t price)> formatPrice;

    // None without a selection tracker; the cached article, taken from the tracker whenever
    // none is cached.
    Zelvar::ArticleInstance* CurrentArticle();
    void UpdateItems();
    void HandleOptionChanged(const std::string& optionName, const std::string& optionSKU);
    void HandleConfigurationChanged(const std::string& configSKU);

    const char* typeName() const override { return "UIConfigMenuTable"; }

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void Bind();
    void Follow(Zelvar::ArticleInstance* article);
    void RefreshSize(UISizeController* field, Zelvar::ArticleInstance& article);
    void RefreshColours(Zelvar::ArticleInstance& article);
    engine::Ref<Zelvar::ArticleInstance> _followed;
    engine::ListenerId _followListener = 0;
    bool _bound = false;
    bool _updating = false;
};

} // namespace Brenvik::UI
