#pragma once
// An article model for the option-change component tests: a template read from JSON text (an
// ArticleInstance whose events are bound to the model's components), instantiated once, and an
// article built in code to configure it with.

#include "app/Registration/ZelvarComponents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

using namespace Brenvik::Zelvar;

namespace behaviourtest {

using instancetest::ArticleData;

struct ModelFixture {
    engine::CapturingLogSink log; // first: keeps the change dumps off the console
    engine::ComponentRegistry registry;
    engine::World world;
    std::unique_ptr<engine::ObjectTemplate> model;
    engine::SceneObject* root = nullptr;
    ArticleInstance* instance = nullptr;
    ArticleData data;

    // registerMore adds test components (probes) before the model is read.
    explicit ModelFixture(
        std::string_view json,
        const std::function<void(engine::ComponentRegistry&)>& registerMore = {}) {
        Brenvik::Zelvar::RegisterZelvarComponents(registry);
        if (registerMore) {
            registerMore(registry);
        }
        model = engine::ObjectTemplate::fromText(world, json, "Model", registry);
        if (!model) {
            ADD_FAILURE() << "the model does not read: " << log.dump();
            return;
        }
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.dump();
        root = engine::instantiate(*model, nullptr, registry);
        instance = root ? root->getComponent<ArticleInstance>() : nullptr;
    }

    // The object of this name in the instantiated model (the root included); fails when none.
    engine::SceneObject& Object(std::string_view name) const {
        engine::SceneObject* found = FindIn(root->transform(), name);
        if (!found) {
            ADD_FAILURE() << "no object '" << name << "' in the model";
            return *root;
        }
        return *found;
    }
    template <class C>
    C& Get(std::string_view name) const {
        C* component = Object(name).getComponent<C>();
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }
    bool Active(std::string_view name) const { return Object(name).activeSelf(); }

    // Gives the instance its article: it then announces its initial state.
    void Configure() { instance->SetArticleConfigurationGroup(data.group); }

private:
    static engine::SceneObject* FindIn(engine::Transform& transform, std::string_view name) {
        if (transform.sceneObject().name() == name) {
            return &transform.sceneObject();
        }
        for (engine::Transform* child : transform.children()) {
            if (engine::SceneObject* found = FindIn(*child, name)) {
                return found;
            }
        }
        return nullptr;
    }
};

} // namespace behaviourtest
