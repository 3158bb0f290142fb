#pragma once
// A map that keeps its entries in the order in which their keys were first added. Replacing a
// value keeps the entry's place. Keys are texts unless said otherwise; a shared_ptr key compares
// by the identity of the object it points to. A lookup finds the first entry with the key.
//
// Most maps hold a handful of entries (option groups, filters), where a linear search is fastest;
// from kIndexFrom entries on, the map also keeps a hash index of the first entry of each key, so
// that an article with thousands of groups still finds each one in constant time. Keys that
// cannot be hashed (see InsertionOrderedMapHash) are always searched linearly.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Brenvik::Zelvar {

// The hash of a key, alike for every type one key can be looked up by: texts (strings, views,
// character pointers and arrays) by their characters, pointers and shared_ptrs by the address,
// enumerations and integers by value. Other keys have no hash (kind None).
struct InsertionOrderedMapHash {
    enum class Kind { None, Text, Address, Value };

    template <class K>
    static constexpr Kind KindOf() {
        if constexpr (std::is_convertible_v<const K&, std::string_view>) {
            return Kind::Text;
        } else if constexpr (std::is_pointer_v<K> || IsShared<K>::value) {
            return Kind::Address;
        } else if constexpr (std::is_enum_v<K> || std::is_integral_v<K>) {
            return Kind::Value;
        } else {
            return Kind::None;
        }
    }

    template <class K>
    std::size_t operator()(const K& key) const {
        constexpr Kind kind = KindOf<K>();
        static_assert(kind != Kind::None, "a key without hash");
        if constexpr (kind == Kind::Text) {
            return std::hash<std::string_view>{}(std::string_view(key));
        } else if constexpr (kind == Kind::Address && IsShared<K>::value) {
            return std::hash<const void*>{}(static_cast<const void*>(key.get()));
        } else if constexpr (kind == Kind::Address) {
            return std::hash<const void*>{}(static_cast<const void*>(key));
        } else {
            return std::hash<K>{}(key);
        }
    }

private:
    template <class T>
    struct IsShared : std::false_type {};
    template <class T>
    struct IsShared<std::shared_ptr<T>> : std::true_type {};
};

template <class TValue, class TKey = std::string>
class InsertionOrderedMap {
public:
    using Entry = std::pair<TKey, TValue>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // From this many entries on, lookups go through the hash index.
    static constexpr std::size_t kIndexFrom = 16;

    // Replaces the value of an existing key in place, or appends a new entry.
    void Set(TKey key, TValue value) {
        if (TValue* existing = Find(key)) {
            *existing = std::move(value);
            return;
        }
        Append(std::move(key), std::move(value));
    }

    // Appends without looking for the key, for callers that know it is new. (Should the key be
    // there already, lookups still find the earlier entry.)
    void Append(TKey key, TValue value) {
        _entries.emplace_back(std::move(key), std::move(value));
        Indexed(_entries.size() - 1);
    }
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
        const std::size_t position = PositionOf(key);
        return position < _entries.size() ? &_entries[position].second : nullptr;
    }

    template <class K>
    TValue* Find(const K& key) {
        return const_cast<TValue*>(static_cast<const InsertionOrderedMap&>(*this).Find(key));
    }

    // The position of the key's entry in insertion order, or Count() when it has none.
    template <class K>
    std::size_t PositionOf(const K& key) const {
        if constexpr (Hashable<K>) {
            if (!_slots.empty()) {
                const std::size_t mask = _slots.size() - 1;
                for (std::size_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
                    const std::uint32_t stored = _slots[slot];
                    if (stored == 0) {
                        return _entries.size();
                    }
                    if (_entries[stored - 1].first == key) {
                        return stored - 1;
                    }
                }
            }
        }
        for (std::size_t position = 0; position < _entries.size(); ++position) {
            if (_entries[position].first == key) {
                return position;
            }
        }
        return _entries.size();
    }

    template <class K>
    bool Contains(const K& key) const {
        return Find(key) != nullptr;
    }
    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Clear() {
        _entries.clear();
        _slots.clear();
    }

    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    // Equal entries in equal order; the index follows from them.
    bool operator==(const InsertionOrderedMap& other) const { return _entries == other._entries; }

private:
    // A key is looked up through the index when it hashes like the stored keys.
    template <class K>
    static constexpr bool
        Hashable = InsertionOrderedMapHash::KindOf<TKey>() !=
                   InsertionOrderedMapHash::Kind::None&& InsertionOrderedMapHash::KindOf<K>() ==
                   InsertionOrderedMapHash::KindOf<TKey>();

    template <class K>
    static std::size_t HashOf(const K& key) {
        // Spread the bits: the standard hashes of pointers and integers are the values.
        std::uint64_t h = static_cast<std::uint64_t>(InsertionOrderedMapHash{}(key));
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }

    // Adds the entry at position to the index, building the index once the map is large enough
    // and growing it to stay at most half full.
    void Indexed(std::size_t position) {
        if constexpr (Hashable<TKey>) {
            if (_entries.size() < kIndexFrom) {
                return;
            }
            if (_slots.size() < 2 * _entries.size()) {
                std::size_t capacity = 64;
                while (capacity < 4 * _entries.size()) {
                    capacity *= 2;
                }
                _slots.assign(capacity, 0);
                for (std::size_t k = 0; k < _entries.size(); ++k) {
                    Insert(k);
                }
                return;
            }
            Insert(position);
        }
    }

    // Keeps the first entry of a key: a later one with an equal key is not indexed.
    void Insert(std::size_t position) {
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t slot = HashOf(_entries[position].first) & mask;;
             slot = (slot + 1) & mask) {
            const std::uint32_t stored = _slots[slot];
            if (stored == 0) {
                _slots[slot] = static_cast<std::uint32_t>(position + 1);
                return;
            }
            if (_entries[stored - 1].first == _entries[position].first) {
                return;
            }
        }
    }

    std::vector<Entry> _entries;
    // Open addressing over positions + 1 (0: empty slot); empty while the map is small.
    std::vector<std::uint32_t> _slots;
};

} // namespace Brenvik::Zelvar
