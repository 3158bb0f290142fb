#pragma once
// A small text-keyed map that keeps its entries in the order in which their keys were first
// added. Replacing a value keeps the entry's place. Option maps hold a handful of option groups,
// so a linear search beats a hash map and keeps the order for free.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Brenvik::Zelvar {

template <class TValue>
class InsertionOrderedMap {
public:
    using Entry = std::pair<std::string, TValue>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Replaces the value of an existing key in place, or appends a new entry.
    void Set(std::string key, TValue value) {
        if (TValue* existing = FindMutable(key)) {
            *existing = std::move(value);
            return;
        }
        m_entries.emplace_back(std::move(key), std::move(value));
    }

    // The stored value, or null when the key has no entry.
    const TValue* Find(std::string_view key) const {
        for (const Entry& entry : m_entries) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }

    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    bool operator==(const InsertionOrderedMap&) const = default;

private:
    TValue* FindMutable(std::string_view key) {
        for (Entry& entry : m_entries) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }

    std::vector<Entry> m_entries;
};

} // namespace Brenvik::Zelvar
