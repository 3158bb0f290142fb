#include "Zelvar/Model/ArticleStringTable.h"

namespace Brenvik::Zelvar {

const std::string* ArticleStringTable::GetEntry(const std::string& key) const {
    for (const Translation& translation : _translations) {
        if (translation.Key() == key) {
            return &translation.Value();
        }
    }
    return nullptr;
}

void ArticleStringTable::UpdateEntry(const std::string& key, const std::string& value,
                                     bool addIfUndefined) {
    for (Translation& translation : _translations) {
        if (translation.Key() == key) {
            translation.SetValue(value);
            return;
        }
    }
    if (addIfUndefined) {
        _translations.emplace_back(key, value);
    }
}

} // namespace Brenvik::Zelvar
