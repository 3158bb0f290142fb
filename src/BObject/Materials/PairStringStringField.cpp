#include "BObject/Materials/PairStringStringField.h"

using Brenvik::BUtilities::Types::DotNetExtended::PairStringString;

bool engine::FieldCodec<PairStringString>::read(const JsonTree& json, Value& value,
                                                ReadContext& context) {
    if (!json.is_object()) {
        context.error("expected {\"_key\": text, \"_value\": text}, got " + describeJson(json));
        return false;
    }
    // A missing member stays empty; a member that is not a text fails the pair.
    auto readText = [&](const char* member, std::string& out) {
        const auto found = json.find(member);
        if (found == json.end()) {
            return true;
        }
        if (!found->is_string()) {
            context.error(std::string(member) + ": expected a text, got " + describeJson(*found));
            return false;
        }
        out = found->get<std::string>();
        return true;
    };
    Value result;
    if (!readText("_key", result._key) || !readText("_value", result._value)) {
        return false;
    }
    value = std::move(result);
    return true;
}

engine::JsonTree engine::FieldCodec<PairStringString>::write(const Value& value, WriteContext&) {
    return JsonTree{{"_key", value.Key()}, {"_value", value.Value()}};
}
