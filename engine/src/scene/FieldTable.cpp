#include "engine/scene/FieldTable.h"

namespace engine::detail {

void joinErrors(const ReadContext& context, std::string* error) {
    if (!error) {
        return;
    }
    error->clear();
    for (const std::string& message : context.errors()) {
        if (!error->empty()) {
            *error += "; ";
        }
        *error += message;
    }
}

bool parseFieldsText(std::string_view jsonText, JsonTree& out, std::string* error) {
    JsonParseResult parsed = parseJson(jsonText);
    if (!parsed.ok()) {
        if (error) {
            *error = "not JSON: " + parsed.error->message;
        }
        return false;
    }
    if (!parsed.tree.is_object()) {
        if (error) {
            *error = "expected a JSON object, got " + describeJson(parsed.tree);
        }
        return false;
    }
    out = std::move(parsed.tree);
    return true;
}

} // namespace engine::detail
