/*
 * Makes templates, which are object trees built in the world's template scene and owned by an
 * ObjectTemplate that destroys its tree when it goes. A tree comes from a file, a text, a parsed
 * document or a copy of a live object; the first three go through readObjectTree, the last through
 * instantiateInScene. Each way returns null when no root object came out of it.
 */
#include "engine/scene/ObjectTemplate.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "scene/SceneDocument.h"

namespace engine {

std::unique_ptr<ObjectTemplate> ObjectTemplate::load(World& world, std::string_view path,
                                                     const ComponentRegistry& registry) {
    FileResult<std::string> text = files::readText(path);
    if (!text) {
        log::error("[Scene] Cannot read the template file: " + text.error);
        return nullptr;
    }
    JsonTree document;
    if (!detail::parseDocument(text.value, path, document)) {
        return nullptr;
    }
    SceneReadResult read = readObjectTree(world, world.templateScene(), document, path, registry);
    // Errors deeper in the tree do not fail the load: errorCount is not checked here, so a
    // template with one bad field is still returned. Only an unusable document or a root that
    // could not be made gives null.
    if (!read.parsed || read.roots.empty()) {
        return nullptr;
    }
    return std::unique_ptr<ObjectTemplate>(
        new ObjectTemplate(detail::documentName(path), *read.roots.front()));
}

std::unique_ptr<ObjectTemplate> ObjectTemplate::fromText(World& world, std::string_view text,
                                                         std::string name,
                                                         const ComponentRegistry& registry) {
    JsonTree document;
    if (!detail::parseDocument(text, name, document)) {
        return nullptr;
    }
    // The template's name takes the place of a file name in error messages. It is moved from only
    // below, after the read no longer needs it.
    SceneReadResult read = readObjectTree(world, world.templateScene(), document, name, registry);
    if (!read.parsed || read.roots.empty()) {
        return nullptr;
    }
    return std::unique_ptr<ObjectTemplate>(
        new ObjectTemplate(std::move(name), *read.roots.front()));
}

std::unique_ptr<ObjectTemplate> ObjectTemplate::fromDocument(World& world, const JsonTree& document,
                                                             std::string name,
                                                             std::string_view fileName,
                                                             const ComponentRegistry& registry,
                                                             SceneReadResult* read) {
    SceneReadResult result =
        readObjectTree(world, world.templateScene(), document, fileName, registry);
    // Handed out before the check below, so the caller gets the error count even when the result
    // is null.
    if (read) {
        *read = result;
    }
    if (!result.parsed || result.roots.empty()) {
        return nullptr;
    }
    return std::unique_ptr<ObjectTemplate>(
        new ObjectTemplate(std::move(name), *result.roots.front()));
}

std::unique_ptr<ObjectTemplate> ObjectTemplate::fromObject(const SceneObject& original,
                                                           const ComponentRegistry& registry) {
    SceneObject* copy = instantiateInScene(original, original.world().templateScene(), registry);
    if (!copy) {
        return nullptr;
    }
    return std::unique_ptr<ObjectTemplate>(new ObjectTemplate(original.name(), *copy));
}

ObjectTemplate::~ObjectTemplate() {
    // The tree may have been destroyed before its template, in which case there is nothing left to
    // do.
    if (SceneObject* object = m_root.get()) {
        object->world().destroyImmediate(*object);
    }
}

} // namespace engine
