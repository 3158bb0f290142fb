#pragma once
// What the option-change components read from the instance's notifications: the changed
// option's SKU and the instance's SKU read afresh (for the members that want the state after
// earlier listeners of the same notification ran).

#include "Zelvar/Instance/ArticleInstance.h"

#include <optional>
#include <string>

namespace Brenvik::ModelBehaviours {

struct ArticleInstanceChangeReading {
    using OptionChangedArgument =
        Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument;

    // The SKU of the option's current option; absent while the option is unavailable.
    static std::optional<std::string> OptionSKU(const OptionChangedArgument& args);
    // The instance's SKU now; absent without an instance.
    static std::optional<Zelvar::ArticleSKU> SKUAfresh(const Zelvar::ArticleInstance* instance);
};

} // namespace Brenvik::ModelBehaviours
