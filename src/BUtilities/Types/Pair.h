#pragma once
// A key/value record for tables set in scene data. A new pair holds the default values of both
// types.

#include <string>
#include <utility>

namespace Brenvik::BUtilities::Types::DotNetExtended {

template <class TKey, class TValue>
class Pair {
public:
    Pair() = default;
    Pair(TKey key, TValue value) : _key(std::move(key)), _value(std::move(value)) {}

    const TKey& Key() const { return _key; }
    void SetKey(TKey key) { _key = std::move(key); }
    const TValue& Value() const { return _value; }
    void SetValue(TValue value) { _value = std::move(value); }

    bool operator==(const Pair&) const = default;

    TKey _key{};
    TValue _value{};
};

class PairStringString : public Pair<std::string, std::string> {
public:
    using Pair::Pair;
};

} // namespace Brenvik::BUtilities::Types::DotNetExtended
