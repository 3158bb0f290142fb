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
#include <cstddef>
#include <cstring>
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

// How one member type is read, written and copied, through untyped pointers to the member: one
// set of functions per member type, shared by every table that has such a member.
struct FieldOps {
    bool (*read)(const JsonTree& json, void* member, ReadContext& context);
    JsonTree (*write)(const void* member, WriteContext& context);
    void (*copy)(const void* from, void* to, CopyContext& context);
    // True when copying must remap references (so plain fields copy by assignment).
    bool remaps;
};

template <class V>
struct FieldOpsFor {
    static bool read(const JsonTree& json, void* member, ReadContext& context) {
        return FieldCodec<V>::read(json, *static_cast<V*>(member), context);
    }
    static JsonTree write(const void* member, WriteContext& context) {
        return FieldCodec<V>::write(*static_cast<const V*>(member), context);
    }
    static void copy(const void* from, void* to, CopyContext& context) {
        if constexpr (FieldCodec<V>::remaps) {
            FieldCodec<V>::copy(*static_cast<const V*>(from), *static_cast<V*>(to), context);
        } else {
            *static_cast<V*>(to) = *static_cast<const V*>(from);
        }
    }
    static constexpr FieldOps ops{&read, &write, &copy, FieldCodec<V>::remaps};
};

// One named member: where it sits in the record and how its type is handled.
struct FieldEntry {
    std::string name;
    std::ptrdiff_t offset;
    const FieldOps* ops;
};

// The byte offset a pointer to a data member stands for. Both of our compilers' ABIs (Itanium
// natively, its WebAssembly variant on the web) represent such a pointer as exactly that offset.
template <class T, class V>
std::ptrdiff_t memberOffset(V T::*member) {
    static_assert(sizeof(member) == sizeof(std::ptrdiff_t),
                  "a data member pointer is expected to be a plain offset");
    std::ptrdiff_t offset = 0;
    std::memcpy(&offset, &member, sizeof offset);
    return offset;
}

// The part of a table that does not depend on the record's type: the work of reading, writing
// and copying, compiled once for all tables.
class FieldTableBase {
public:
    explicit FieldTableBase(std::string typeName) : m_typeName(std::move(typeName)) {}

    const std::string& typeName() const { return m_typeName; }
    void setTypeName(std::string name) { m_typeName = std::move(name); }
    std::size_t size() const { return m_fields.size(); }
    const FieldEntry* find(std::string_view name) const;
    std::vector<std::string_view> names() const;
    // True when some field holds references (copies need a remapping context).
    bool remaps() const { return m_remaps; }

protected:
    // A name that is already taken keeps its first member.
    // Out of line and with a plain name, so that each registration is a small call.
    void add(std::string_view name, std::ptrdiff_t offset, const FieldOps& ops);
    bool readRecord(const JsonTree& json, void* record, ReadContext& context,
                    UnknownFields unknown) const;
    JsonTree writeRecord(const void* record, WriteContext& context) const;
    void copyRecord(const void* from, void* to, CopyContext& context) const;

private:
    std::string m_typeName;
    std::vector<FieldEntry> m_fields;
    bool m_remaps = false;
};

} // namespace detail

template <class T>
class FieldTable : public detail::FieldTableBase {
public:
    // typeName names the class in messages ("unknown field 'x' for Lamp").
    explicit FieldTable(std::string typeName = std::string(shortTypeName<T>()))
        : FieldTableBase(std::move(typeName)) {}
    FieldTable(FieldTable&&) noexcept = default;
    FieldTable& operator=(FieldTable&&) noexcept = default;

    // Adds a member, also one declared in a base class of T. A name that is already taken keeps
    // its first member.
    template <class V, class Base>
    requires std::derived_from<T, Base> FieldTable& field(std::string_view name, V Base::*member) {
        static_assert(HasFieldCodec<V>, "no FieldCodec for this member type (see FieldCodec.h)");
        add(name, detail::memberOffset(static_cast<V T::*>(member)), detail::FieldOpsFor<V>::ops);
        return *this;
    }

    // Reads the members of a JSON object onto the record; a field that fails keeps its value.
    // Returns false when anything was wrong (each problem recorded in the context).
    bool read(const JsonTree& json, T& record, ReadContext& context,
              UnknownFields unknown = UnknownFields::Report) const {
        return readRecord(json, &record, context, unknown);
    }
    JsonTree write(const T& record, WriteContext& context) const {
        return writeRecord(&record, context);
    }
    void copy(const T& from, T& to, CopyContext& context) const { copyRecord(&from, &to, context); }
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
