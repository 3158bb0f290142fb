#pragma once
// A SKU set in the scene editor, carried into a spawner: the configuration SKU and a table of
// option-group ID -> option SKU.

#include "BUtilities/Types/Pair.h"

#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleSKU;

class ArticleSKUInspector {
public:
    // Sets the configuration SKU, drops every option SKU of the value, then sets the table's
    // pairs in table order.
    void Apply(ArticleSKU& articleSKU) const;

    std::string _sSKUConfiguration;
    std::vector<Brenvik::BUtilities::Types::DotNetExtended::PairStringString> _skusOptions;
};

} // namespace Brenvik::Zelvar
