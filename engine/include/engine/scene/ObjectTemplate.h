#pragma once
// Object templates: an object tree kept in the world's inert template scene, to be copied with
// instantiate() (Instantiate.h). Template objects get no lifecycle calls and are never found by
// lookups, but their components can be read as they are: a data template is a template whose
// components only hold data, read without instantiating.
//
//     auto lamp = ObjectTemplate::load(world, dataFolder + "/templates/Lamp.template.json");
//     if (lamp) {
//         const LampSettings* settings = lamp->component<LampSettings>();
//         SceneObject* copy = instantiate(*lamp, &shelf.transform());
//     }
//
// A template file holds one object tree (SceneFile.h). The template owns its objects and removes
// them from the template scene when it is destroyed.

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class World;

class ObjectTemplate {
public:
    // Reads a template file. Null, with a logged error, when the file cannot be read or is not
    // JSON; bad pieces inside a readable file are logged and left out.
    static std::unique_ptr<ObjectTemplate>
    load(World& world, std::string_view path,
         const ComponentRegistry& registry = ComponentRegistry::global());
    // The same from a text; name is used in messages and as the template's name.
    static std::unique_ptr<ObjectTemplate>
    fromText(World& world, std::string_view text, std::string name,
             const ComponentRegistry& registry = ComponentRegistry::global());
    // The same from a parsed template document; fileName names it in messages. With read set,
    // it receives the reader's result (how many pieces were left out).
    static std::unique_ptr<ObjectTemplate>
    fromDocument(World& world, const JsonTree& document, std::string name,
                 std::string_view fileName,
                 const ComponentRegistry& registry = ComponentRegistry::global(),
                 SceneReadResult* read = nullptr);
    // A template holding a copy of a live object (references out of it stay as they are).
    static std::unique_ptr<ObjectTemplate>
    fromObject(const SceneObject& original,
               const ComponentRegistry& registry = ComponentRegistry::global());

    ~ObjectTemplate();
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    const std::string& name() const { return m_name; }
    // The template's root object; null once the world is gone.
    SceneObject* root() const { return m_root.get(); }
    // A component of the root object, for reading a template without instantiating it.
    template <class C>
    const C* component() const {
        SceneObject* object = root();
        return object ? object->getComponent<C>() : nullptr;
    }

private:
    ObjectTemplate(std::string name, SceneObject& root) : m_name(std::move(name)), m_root(&root) {}

    std::string m_name;
    Ref<SceneObject> m_root;
};

} // namespace engine
