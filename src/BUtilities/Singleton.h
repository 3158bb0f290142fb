#pragma once
// Singleton<T>: the one instance of a manager component, created on first use if the scenes hold
// none, and kept across scene loads. Once the instance has been destroyed (at shutdown) it is
// never created again in this process, so late callers get null instead of a fresh object.

#include "BUtilities/SceneLookup.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

#include <mutex>
#include <string>

namespace Brenvik::BUtilities {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (applicationIsQuitting) {
            engine::log::warning("[Singleton] Instance '" + engine::dottedTypeName<T>() +
                                 "' already destroyed on application quit. Won't create again - "
                                 "returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(_lock);
        if (_instance) {
            return _instance.get();
        }
        engine::World* world = engine::World::current();
        if (!world) {
            return nullptr;
        }
        _instance = world->findFirst<T>();
        if (world->count<T>() > 1) {
            engine::log::error(
                "[Singleton] Something went really wrong  - there should never be more "
                "than 1 singleton! Reopening the scene might fix it.");
            return _instance.get();
        }
        if (!_instance) {
            engine::SceneObject& object =
                world->createObject("(singleton) " + engine::dottedTypeName<T>());
            _instance = &object.addComponent<T>();
            world->dontDestroyOnLoad(object);
            engine::log::info("[Singleton] An instance of " + engine::dottedTypeName<T>() +
                              " is needed in the scene, so '" + object.name() +
                              "' was created with DontDestroyOnLoad.");
        } else {
            engine::log::info("[Singleton] Using instance already created: " +
                              _instance->sceneObject().name());
        }
        return _instance.get();
    }

protected:
    void onDestroy() override { applicationIsQuitting = true; }

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
};

} // namespace Brenvik::BUtilities
