#include "Zelvar/Model/ConfigurationBundle.h"

namespace Brenvik::Zelvar {

const engine::FieldTable<ConfigurationBundle>& ConfigurationBundle::fieldTable() {
    static const engine::FieldTable<ConfigurationBundle> table = [] {
        engine::FieldTable<ConfigurationBundle> t("ConfigurationBundle");
        t.field("title", &ConfigurationBundle::title)
            .field("id", &ConfigurationBundle::id)
            .field("configurationSKUs", &ConfigurationBundle::configurationSKUs);
        return t;
    }();
    return table;
}

} // namespace Brenvik::Zelvar
