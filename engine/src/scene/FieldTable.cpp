/*
 * Reads, writes and copies the fields of a record through a table of names, byte offsets and
 * type-specific operations. add builds the table; readRecord, writeRecord and copyRecord then walk
 * it and hand the address of each field to its operations. The record passed in has to be of the
 * type whose offsets the table holds, as nothing here can check that. Two helpers below prepare
 * JSON text and join errors for callers that want a single string.
 */
#include "engine/scene/FieldTable.h"

namespace engine::detail {

const FieldEntry* FieldTableBase::find(std::string_view name) const {
    for (const FieldEntry& f : m_fields) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

std::vector<std::string_view> FieldTableBase::names() const {
    // The views point into the table's own entries, so they must not be kept beyond the table or
    // across a later add.
    std::vector<std::string_view> result;
    result.reserve(m_fields.size());
    for (const FieldEntry& f : m_fields) {
        result.push_back(f.name);
    }
    return result;
}

void FieldTableBase::add(std::string_view name, std::ptrdiff_t offset, const FieldOps& ops) {
    // The first field of a name wins, and a second one is dropped without a message.
    if (find(name)) {
        return;
    }
    // Stores the address of ops, which has to live as long as the table.
    m_fields.push_back(FieldEntry{std::string(name), offset, &ops});
    // Once one field needs remapping, the flag stays set for the whole table.
    m_remaps = m_remaps || ops.remaps;
}

bool FieldTableBase::readRecord(const JsonTree& json, void* record, ReadContext& context,
                                UnknownFields unknown) const {
    if (!json.is_object()) {
        context.error("expected an object of fields, got " + describeJson(json));
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : json.items()) {
        JsonPathScope at(context.path(), key);
        const FieldEntry* f = find(key);
        if (!f) {
            // An unknown key counts as a failure just in Report mode; otherwise it is passed over.
            // Fields that the JSON does not mention keep the value they had.
            if (unknown == UnknownFields::Report) {
                context.error("unknown field '" + key + "' for " + m_typeName);
                ok = false;
            }
            continue;
        }
        // The read stands before "&& ok" on purpose: the other way round, one failed field would
        // stop the ones after it from being read.
        ok = f->ops->read(value, static_cast<char*>(record) + f->offset, context) && ok;
    }
    return ok;
}

JsonTree FieldTableBase::writeRecord(const void* record, WriteContext& context) const {
    JsonTree object = JsonTree::object();
    for (const FieldEntry& f : m_fields) {
        JsonPathScope at(context.path(), f.name);
        object[f.name] = f.ops->write(static_cast<const char*>(record) + f.offset, context);
    }
    return object;
}

void FieldTableBase::copyRecord(const void* from, void* to, CopyContext& context) const {
    for (const FieldEntry& f : m_fields) {
        f.ops->copy(static_cast<const char*>(from) + f.offset, static_cast<char*>(to) + f.offset,
                    context);
    }
}

void joinErrors(const ReadContext& context, std::string* error) {
    if (!error) {
        return;
    }
    // Clears what was there, so an empty string afterwards means that there were no errors. Two
    // messages come out as "first; second".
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
    // Assigned just on success, so after a failure the caller's tree is unchanged.
    out = std::move(parsed.tree);
    return true;
}

} // namespace engine::detail
