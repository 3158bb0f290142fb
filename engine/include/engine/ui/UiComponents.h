#pragma once
// The UI's component types and fields for scene and template files, and how sprites are named
// in them.
//
//     engine::ui::registerUiComponents(engine::ComponentRegistry::global());
//
//     {"type": "Image", "fields": {"sprite": "panel", "type": "Sliced", "color": "#FFFFFFCC"}}
//
// A sprite field is the name of a sprite in SpriteLibrary::global() (Graphic.h), or null. An
// unknown name is one error naming the file, the object's place and the sprite (and the names
// there are); the field stays empty and the rest of the file is read.

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<ui::Sprite>> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, std::shared_ptr<ui::Sprite>& value,
                     ReadContext& context);
    static JsonTree write(const std::shared_ptr<ui::Sprite>& value, WriteContext& context);
};

namespace ui {
void registerUiComponents(ComponentRegistry& registry);
} // namespace ui

} // namespace engine
