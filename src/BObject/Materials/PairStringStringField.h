#pragma once
// Text pairs in template data: {"_key": "...", "_value": "..."}; a missing member keeps the empty
// text. Used by the property name remaps of the material components.

#include "BUtilities/Types/Pair.h"
#include "engine/scene/FieldCodec.h"

template <>
struct engine::FieldCodec<Brenvik::BUtilities::Types::DotNetExtended::PairStringString> {
    using Value = Brenvik::BUtilities::Types::DotNetExtended::PairStringString;
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, Value& value, ReadContext& context);
    static JsonTree write(const Value& value, WriteContext& context);
};
