#pragma once
// A (material property name, texture) pair for tables set in template data.
//
// Template files cannot name a texture on its own, so the value names where the texture is found:
// a material of the package and its texture property.
//
//     {"_key": "_DetailTex", "_value": {"material": "OakGrain", "property": "_MainTex"}}
//
// A null value, a material the package lacks or a property without a texture reads as no texture,
// with one logged error in the latter two cases; the rest of the record still loads.

#include "BUtilities/Types/Pair.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldCodec.h"

#include <memory>
#include <string>

namespace Brenvik::BUtilities::Types::DotNetExtended {

class PairStringTexture : public Pair<std::string, std::shared_ptr<engine::Texture>> {
public:
    using Pair::Pair;

    // Where the texture was read from, so a written file names it the same way.
    std::string _sourceMaterial;
    std::string _sourceProperty;
};

} // namespace Brenvik::BUtilities::Types::DotNetExtended

template <>
struct engine::FieldCodec<Brenvik::BUtilities::Types::DotNetExtended::PairStringTexture> {
    using Value = Brenvik::BUtilities::Types::DotNetExtended::PairStringTexture;
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, Value& value, ReadContext& context);
    static JsonTree write(const Value& value, WriteContext& context);
};
