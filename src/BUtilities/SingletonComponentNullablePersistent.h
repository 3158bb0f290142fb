#pragma once
// The one instance of a manager that a scene provides: found in the loaded scenes, moved to the
// root if needed and kept across scene loads. Never created; null when no scene has one.

#include "BUtilities/SceneLookup.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

#include <mutex>
#include <string>

namespace Brenvik::BUtilities {

template <class T>
class SingletonComponentNullablePersistent : public engine::Component {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_instance) {
            _instance = FindFirstActiveInScenes<T>();
            if (T* found = _instance.get()) {
                engine::SceneObject& object = found->sceneObject();
                if (object.transform().parent()) {
                    object.transform().setParent(nullptr, true);
                    engine::log::warning(
                        "[SingletonComponentNullablePersistent] " + TypeName() + " on '" +
                        object.name() +
                        "' had to be moved to the scene root so that it can survive "
                        "scene loads.");
                }
                object.world().dontDestroyOnLoad(object);
            }
        }
        return _instance.get();
    }

    static std::string TypeName() { return engine::dottedTypeName<T>(); }

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
};

} // namespace Brenvik::BUtilities
