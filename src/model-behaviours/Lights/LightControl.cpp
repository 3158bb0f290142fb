#include "model-behaviours/Lights/LightControl.h"

namespace Brenvik::ModelBehaviours {

const engine::FieldTable<LightControl::LightControlItem>&
LightControl::LightControlItem::fieldTable() {
    static const engine::FieldTable<LightControlItem> table = [] {
        engine::FieldTable<LightControlItem> t("LightControlItem");
        t.field("_fIntensity", &LightControlItem::_fIntensity)
            .field("_v3Angle", &LightControlItem::_v3Angle);
        return t;
    }();
    return table;
}

void LightControl::SetItem(const LightControlItem& item) {
    if (item == _item) {
        return;
    }
    _item = item;
    // Listeners get the stored item, so one that writes Item again sees a stable value.
    const LightControlItem current = _item;
    _onChanged.invoke(*this, current);
}

} // namespace Brenvik::ModelBehaviours
