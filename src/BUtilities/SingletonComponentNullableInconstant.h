#pragma once
// The one instance of a per-scene manager: looked up again after every scene change, never
// created and never kept across loads. Null when the scenes hold none.

#include "BUtilities/SceneLookup.h"
#include "engine/core/Component.h"
#include "engine/core/TypeName.h"

#include <mutex>
#include <string>

namespace Brenvik::BUtilities {

template <class T>
class SingletonComponentNullableInconstant : public engine::Component {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        return LookUpInstance(_instance);
    }

    static std::string TypeName() { return engine::dottedTypeName<T>(); }

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
};

} // namespace Brenvik::BUtilities
