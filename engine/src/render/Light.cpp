#include "engine/render/Light.h"

#include "LightFields.h"

namespace engine {

const FieldTable<Light>& Light::fields() {
    static const FieldTable<Light> table = [] {
        FieldTable<Light> result("Light");
        detail::addLightFields(result);
        return result;
    }();
    return table;
}

} // namespace engine
