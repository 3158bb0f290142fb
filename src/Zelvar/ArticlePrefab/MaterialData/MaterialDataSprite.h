#pragma once
// The menu picture of a material data item. Data files can only leave it empty (null) for now:
// pictures are named once the menus that show them exist. Anything else is one logged error at
// its JSON path, and the rest of the item still loads.

#include "engine/render/Material.h"
#include "engine/scene/FieldCodec.h"

#include <memory>

namespace Brenvik::Zelvar::ArticlePrefab {

struct MaterialDataSprite {
    std::shared_ptr<engine::Texture> texture;

    explicit operator bool() const { return texture != nullptr; }
};

} // namespace Brenvik::Zelvar::ArticlePrefab

template <>
struct engine::FieldCodec<Brenvik::Zelvar::ArticlePrefab::MaterialDataSprite> {
    using Sprite = Brenvik::Zelvar::ArticlePrefab::MaterialDataSprite;
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, Sprite& value, ReadContext& context) {
        if (json.is_null()) {
            value = {};
            return true;
        }
        context.error("a picture cannot be named here yet; expected null, got " +
                      describeJson(json));
        // Reported, but not a failure of the enclosing item: its materials still count.
        return true;
    }
    static JsonTree write(const Sprite&, WriteContext&) { return nullptr; }
};
