#pragma once
// An article configurator core's current state as one JSON object, for tools and scripts:
//
//     {"configuration": "S1", "sku": "S1-CHR-BLU-200", "skuSorted": "S1-CHR-200-BLU",
//      "price": 450, "shopURL": null,
//      "options": [{"group": "matFrame", "selected": "CHR", "available": ["CHR", "BLK"],
//                   "unavailable": []}, ...]}
//
// Options are listed in the core's working-option order; an unavailable option has the
// selection null and empty lists. The price is written with the digits of the 32-bit value
// (450.1, not 450.100006). Written on one line, or indented for a reader: one field a line, two
// spaces deep, and one line per option entry.

#include <string>

namespace Brenvik::Zelvar {

class ArticleConfigurator;
class ArticleInstance;

class ArticleInstanceSummary {
public:
    enum class ELayout { OneLine, Indented };

    // The JSON text, without a line break at the end.
    static std::string ToJSON(const ArticleConfigurator& articleConfigurator,
                              ELayout layout = ELayout::OneLine);
    // The same for the core the instance hosts.
    static std::string ToJSON(const ArticleInstance& articleInstance,
                              ELayout layout = ELayout::OneLine);
};

} // namespace Brenvik::Zelvar
