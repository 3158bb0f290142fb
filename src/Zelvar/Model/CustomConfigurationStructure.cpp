#include "Zelvar/Model/CustomConfigurationStructure.h"

namespace Brenvik::Zelvar {

const engine::FieldTable<CustomConfigurationStructure>& CustomConfigurationStructure::fieldTable() {
    static const engine::FieldTable<CustomConfigurationStructure> table = [] {
        engine::FieldTable<CustomConfigurationStructure> t("CustomConfigurationStructure");
        t.field("configurationBundles", &CustomConfigurationStructure::configurationBundles)
            .field("configspecificOptionGroupID",
                   &CustomConfigurationStructure::configspecificOptionGroupID);
        return t;
    }();
    return table;
}

} // namespace Brenvik::Zelvar
