#include "Zelvar/Model/ArticleCustomization.h"

namespace Brenvik::Zelvar {

const engine::FieldTable<ArticleCustomization>& ArticleCustomization::fieldTable() {
    static const engine::FieldTable<ArticleCustomization> table = [] {
        engine::FieldTable<ArticleCustomization> t("ArticleCustomization");
        t.field("article", &ArticleCustomization::article)
            .field("UseConfigurationStructure", &ArticleCustomization::UseConfigurationStructure)
            .field("ConfigurationStructure", &ArticleCustomization::ConfigurationStructure);
        return t;
    }();
    return table;
}

} // namespace Brenvik::Zelvar
