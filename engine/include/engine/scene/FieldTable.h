#pragma once
// Field tables: the named, serialisable members of a class, for components, data assets and
// plain records alike.
//
//     FieldTable<PreferenceManager> table;
//     table.field("_bSetHash", &PreferenceManager::_bSetHash)
//          .field("_iCount", &PreferenceManager::_iCount);
//
// A table reads a JSON object onto an instance by field name, writes an instance as such an
// object (in registration order) and copies one instance onto another, remapping references.
// Each member's type needs a codec (FieldCodec.h). A record type that should nest inside other
// fields (as a value or in a vector) gives itself a table:
//
//     struct Shelf {
//         float width = 1.0f;
//         static const FieldTable<Shelf>& fieldTable();
//     };
//
// readFields() maps a JSON text onto a record: missing keys keep their defaults, unknown keys are
// ignored, and a text that is not a JSON object is an error value.

#include "engine/core/TypeName.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldContext.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a table does with JSON keys that name no field.
enum class UnknownFields { Ignore, Report };

template <class T>
class FieldTable;

namespace detail {

template <class T>
class FieldBase {
public:
    explicit FieldBase(std::string name) : m_name(std::move(name)) {}
    virtual ~FieldBase() = default;
    const std::string& name() const { return m_name; }
    virtual bool read(const JsonTree& json, T& record, ReadContext& context) const = 0;
    virtual JsonTree write(const T& record, WriteContext& context) const = 0;
    virtual void copy(const T& from, T& to, CopyContext& context) const = 0;
    // True when copying must remap references (so plain fields copy by assignment).
    virtual bool remaps() const = 0;

private:
    std::string m_name;
};

template <class T, class V>
class MemberField final : public FieldBase<T> {
public:
    MemberField(std::string name, V T::*member) : FieldBase<T>(std::move(name)), m_member(member) {}
    bool read(const JsonTree& json, T& record, ReadContext& context) const override {
        return FieldCodec<V>::read(json, record.*m_member, context);
    }
    JsonTree write(const T& record, WriteContext& context) const override {
        return FieldCodec<V>::write(record.*m_member, context);
    }
    void copy(const T& from, T& to, CopyContext& context) const override {
        if constexpr (FieldCodec<V>::remaps) {
            FieldCodec<V>::copy(from.*m_member, to.*m_member, context);
        } else {
            to.*m_member = from.*m_member;
        }
    }
    bool remaps() const override { return FieldCodec<V>::remaps; }

private:
    V T::*m_member;
};

} // namespace detail

template <class T>
class FieldTable {
public:
    // typeName names the class in messages ("unknown field 'x' for Lamp").
    explicit FieldTable(std::string typeName = std::string(shortTypeName<T>()))
        : m_typeName(std::move(typeName)) {}
    FieldTable(FieldTable&&) noexcept = default;
    FieldTable& operator=(FieldTable&&) noexcept = default;

    // Adds a member, also one declared in a base class of T. A name that is already taken keeps
    // its first member.
    template <class V, class Base>
    requires std::derived_from<T, Base> FieldTable& field(std::string name, V Base::*member) {
        static_assert(HasFieldCodec<V>, "no FieldCodec for this member type (see FieldCodec.h)");
        if (!find(name)) {
            m_fields.push_back(std::make_unique<detail::MemberField<T, V>>(
                std::move(name), static_cast<V T::*>(member)));
            m_remaps = m_remaps || m_fields.back()->remaps();
        }
        return *this;
    }

    const std::string& typeName() const { return m_typeName; }
    void setTypeName(std::string name) { m_typeName = std::move(name); }
    std::size_t size() const { return m_fields.size(); }
    const detail::FieldBase<T>* find(std::string_view name) const {
        for (const auto& f : m_fields) {
            if (f->name() == name) {
                return f.get();
            }
        }
        return nullptr;
    }
    std::vector<std::string_view> names() const {
        std::vector<std::string_view> result;
        for (const auto& f : m_fields) {
            result.push_back(f->name());
        }
        return result;
    }

    // Reads the members of a JSON object onto the record; a field that fails keeps its value.
    // Returns false when anything was wrong (each problem recorded in the context).
    bool read(const JsonTree& json, T& record, ReadContext& context,
              UnknownFields unknown = UnknownFields::Report) const {
        if (!json.is_object()) {
            context.error("expected an object of fields, got " + describeJson(json));
            return false;
        }
        bool ok = true;
        for (const auto& [key, value] : json.items()) {
            JsonPathScope at(context.path(), key);
            const detail::FieldBase<T>* f = find(key);
            if (!f) {
                if (unknown == UnknownFields::Report) {
                    context.error("unknown field '" + key + "' for " + m_typeName);
                    ok = false;
                }
                continue;
            }
            ok = f->read(value, record, context) && ok;
        }
        return ok;
    }

    JsonTree write(const T& record, WriteContext& context) const {
        JsonTree object = JsonTree::object();
        for (const auto& f : m_fields) {
            JsonPathScope at(context.path(), f->name());
            object[f->name()] = f->write(record, context);
        }
        return object;
    }

    void copy(const T& from, T& to, CopyContext& context) const {
        for (const auto& f : m_fields) {
            f->copy(from, to, context);
        }
    }
    // True when some field holds references (copies need a remapping context).
    bool remaps() const { return m_remaps; }

private:
    std::string m_typeName;
    std::vector<std::unique_ptr<detail::FieldBase<T>>> m_fields;
    bool m_remaps = false;
};

template <class T>
concept HasFieldTable = requires {
    { T::fieldTable() } -> std::convertible_to<const FieldTable<T>&>;
};

// Records with their own table nest as JSON objects.
template <HasFieldTable T>
struct FieldCodec<T> {
    static constexpr bool remaps = true; // decided per table at run time, see copy
    static bool read(const JsonTree& json, T& value, ReadContext& context) {
        // A bad member keeps its value; the rest of the record is still read.
        return T::fieldTable().read(json, value, context);
    }
    static JsonTree write(const T& value, WriteContext& context) {
        return T::fieldTable().write(value, context);
    }
    static void copy(const T& from, T& to, CopyContext& context) {
        if (T::fieldTable().remaps()) {
            T::fieldTable().copy(from, to, context);
        } else {
            to = from;
        }
    }
};

namespace detail {
void joinErrors(const ReadContext& context, std::string* error);
bool parseFieldsText(std::string_view jsonText, JsonTree& out, std::string* error);
} // namespace detail

// Maps a JSON object's members onto a record by field name. Missing keys keep their defaults,
// unknown keys are ignored. Returns false, with the causes in *error, when the value is not an
// object or a member has the wrong type (that member keeps its default).
template <class T>
bool readFieldsFromJson(const JsonTree& json, T& record, const FieldTable<T>& table,
                        std::string* error = nullptr) {
    ReadContext context({}, false);
    const bool ok = table.read(json, record, context, UnknownFields::Ignore);
    detail::joinErrors(context, error);
    return ok;
}

// The same for a JSON text; a text that is not JSON is an error and changes nothing.
template <class T>
bool readFields(std::string_view jsonText, T& record, const FieldTable<T>& table,
                std::string* error = nullptr) {
    JsonTree json;
    if (!detail::parseFieldsText(jsonText, json, error)) {
        return false;
    }
    return readFieldsFromJson(json, record, table, error);
}

// The record as a JSON object, fields in registration order (references are written as null).
template <class T>
JsonTree writeFields(const T& record, const FieldTable<T>& table) {
    WriteContext context;
    return table.write(record, context);
}

} // namespace engine
