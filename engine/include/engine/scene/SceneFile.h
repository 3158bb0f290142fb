#pragma once
// Scene and template files: object trees with their components, as JSON.
//
// A scene file holds a list of root objects; a template file holds one object (with its
// children). An object:
//
//     {
//         "id": 1,                     optional: lets references name this object
//         "name": "Lamp",              default "Object"
//         "tag": "Untagged",           default "Untagged"
//         "layer": 0,                  0..31, default 0
//         "active": true,              default true
//         "position": [0, 0, 0],       local, default [0, 0, 0]
//         "rotation": [0, 90, 0],      local Euler degrees (z, then x, then y), or [x, y, z, w]
//         "scale": [1, 1, 1],          local, default [1, 1, 1]
//         "components": [
//             {
//                 "type": "LampController",   a name registered in the ComponentRegistry
//                 "id": 2,                    optional, as for objects
//                 "enabled": true,            default true
//                 "fields": {                 by the names the type registers; missing ones
//                     "_iCount": 3,           keep the type's defaults
//                     "_target": {"ref": 1},
//                     "onClick": [{"target": {"ref": 2}, "method": "Toggle"}]
//                 }
//             }
//         ],
//         "children": [ ...objects... ]
//     }
//
//     scene file:     {"objects": [ ...objects... ]}
//     template file:  { ...one object... }
//
// Ids are numbers or strings, unique within a file; {"ref": id} may name an object or component
// anywhere in the same file, before or after it. Field values are written as FieldCodec.h
// describes.
//
// Reading is forgiving: a malformed file is one logged error and nothing is made. Inside a good
// file each bad piece (an unknown component type, an unknown field or key, a value of the wrong
// type, a dangling reference) is one logged error that names the file and the JSON path, e.g.
// "scenes/Start.scene.json: objects[0].components[1].fields._iCount: expected a whole number,
// got string \"x\"", and that piece is skipped: everything else is loaded.
//
// Objects are built inside a World::BuildScope: every field and reference is set before the
// first onCreate/onEnable. Writing produces the same format; ids are given only to objects and
// components that something refers to.

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/scene/ComponentRegistry.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class SceneObject;
class Transform;
class World;

struct SceneReadResult {
    bool parsed = false;             // false: the document was unreadable and nothing was made
    std::vector<SceneObject*> roots; // the objects made at the top of the document
    std::size_t errorCount = 0;      // pieces skipped (each logged)
    bool ok() const { return parsed && errorCount == 0; }
};

// Reads a scene document into a scene. fileName names the document in messages.
SceneReadResult readScene(World& world, Scene& scene, const JsonTree& document,
                          std::string_view fileName,
                          const ComponentRegistry& registry = ComponentRegistry::global());
SceneReadResult readSceneText(World& world, Scene& scene, std::string_view text,
                              std::string_view fileName,
                              const ComponentRegistry& registry = ComponentRegistry::global());

// Reads a template document (one object tree) into a scene, or under a parent object.
SceneReadResult readObjectTree(World& world, Scene& scene, const JsonTree& document,
                               std::string_view fileName,
                               const ComponentRegistry& registry = ComponentRegistry::global(),
                               Transform* parent = nullptr);

// The document of a scene's root objects, or of one object tree.
JsonTree writeScene(const Scene& scene,
                    const ComponentRegistry& registry = ComponentRegistry::global());
JsonTree writeObjectTree(const SceneObject& object,
                         const ComponentRegistry& registry = ComponentRegistry::global());
// Writes a scene file (indented, atomically).
FileStatus saveScene(const Scene& scene, std::string_view path,
                     const ComponentRegistry& registry = ComponentRegistry::global());

} // namespace engine
