#include "Zelvar/Filters/StringNeedleSearcher.h"

namespace Brenvik::Zelvar {

using EStringCompareMethod = StringNeedleSearcher::EStringCompareMethod;

bool StringNeedleSearcher::Match(std::optional<std::string_view> value) const {
    if (!value) {
        return _compareMethod == EStringCompareMethod::IsNull;
    }
    switch (_compareMethod) {
    case EStringCompareMethod::Always:
        return true;
    case EStringCompareMethod::Never:
    case EStringCompareMethod::IsNull:
        return false;
    case EStringCompareMethod::Equals:
        return _sNeedle && *value == *_sNeedle;
    case EStringCompareMethod::Contains:
        return _sNeedle && value->find(*_sNeedle) != std::string_view::npos;
    case EStringCompareMethod::StartsWith:
        return _sNeedle && value->starts_with(*_sNeedle);
    case EStringCompareMethod::EndsWith:
        return _sNeedle && value->ends_with(*_sNeedle);
    }
    // A method value from outside the enumeration (bad scene data) matches nothing.
    return false;
}

std::string StringNeedleSearcher::CompareMethodName(EStringCompareMethod method) {
    const std::string_view name = engine::enumName(method);
    if (name.empty()) {
        return std::to_string(static_cast<std::int32_t>(method));
    }
    return std::string(name);
}

std::string StringNeedleSearcher::ToString() const {
    return "needle: " + _sNeedle.value_or("") + " method: " + CompareMethodName(_compareMethod);
}

const engine::FieldTable<StringNeedleSearcher>& StringNeedleSearcher::fieldTable() {
    static const engine::FieldTable<StringNeedleSearcher> table = [] {
        engine::FieldTable<StringNeedleSearcher> t("StringNeedleSearcher");
        t.field("_sNeedle", &StringNeedleSearcher::_sNeedle)
            .field("_compareMethod", &StringNeedleSearcher::_compareMethod);
        return t;
    }();
    return table;
}

} // namespace Brenvik::Zelvar
