#pragma once
// A small map that keeps its entries in the order in which their keys were first added.
// Replacing a value keeps the entry's place. Keys are texts unless said otherwise; a shared_ptr
// key compares by the identity of the object it points to. These maps hold a handful of entries
// (option groups, filters), so a linear search beats hashing and keeps the order for free.

#include <string>
#include <utility>
#include <vector>

namespace Brenvik::Zelvar {

template <class TValue, class TKey = std::string>
class InsertionOrderedMap {
public:
    using Entry = std::pair<TKey, TValue>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Replaces the value of an existing key in place, or appends a new entry.
    void Set(TKey key, TValue value) {
        if (TValue* existing = Find(key)) {
            *existing = std::move(value);
            return;
        }
        _entries.emplace_back(std::move(key), std::move(value));
    }

    // Appends without looking for the key, for callers that know it is new.
    void Append(TKey key, TValue value) { _entries.emplace_back(std::move(key), std::move(value)); }
    void Reserve(std::size_t count) { _entries.reserve(count); }

    // The same as Find, trying the entry at position hint first: a walk in the map's own order
    // finds each entry at once.
    template <class K>
    const TValue* Find(const K& key, std::size_t hint) const {
        if (hint < _entries.size() && _entries[hint].first == key) {
            return &_entries[hint].second;
        }
        return Find(key);
    }
    template <class K>
    TValue* Find(const K& key, std::size_t hint) {
        return const_cast<TValue*>(static_cast<const InsertionOrderedMap&>(*this).Find(key, hint));
    }

    // The stored value, or null when the key has no entry.
    template <class K>
    const TValue* Find(const K& key) const {
        for (const Entry& entry : _entries) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }

    template <class K>
    TValue* Find(const K& key) {
        return const_cast<TValue*>(static_cast<const InsertionOrderedMap&>(*this).Find(key));
    }

    template <class K>
    bool Contains(const K& key) const {
        return Find(key) != nullptr;
    }
    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }

    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    bool operator==(const InsertionOrderedMap&) const = default;

private:
    std::vector<Entry> _entries;
};

} // namespace Brenvik::Zelvar
