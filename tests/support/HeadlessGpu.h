#pragma once
// The process's one headless GPU context with a scene renderer and a UI renderer on it, made on
// first use, for the tests that look at pixels of the whole screen. Where the machine has no
// context, `ui` is null and `why` says why: such tests skip.
//
//     REQUIRE_HEADLESS_GPU();
//     headlessGpu().scene->render(world, camera, *target);
//     headlessGpu().ui->render(world, *target, 96.0f);

#include "engine/gpu/GpuContext.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/UiRenderer.h"

#include <memory>
#include <string>

struct HeadlessGpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> scene;
    std::unique_ptr<engine::UiRenderer> ui;
    std::string why;
};

inline HeadlessGpu& headlessGpu() {
    static HeadlessGpu shared = [] {
        HeadlessGpu made;
        made.context = engine::createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.scene = engine::SceneRenderer::create(*made.context, &made.why);
            made.ui = made.scene ? engine::UiRenderer::create(*made.context, &made.why) : nullptr;
        }
        return made;
    }();
    return shared;
}

#define REQUIRE_HEADLESS_GPU()                                                                     \
    if (!headlessGpu().ui) {                                                                       \
        GTEST_SKIP() << "no headless GPU context on this machine: " << headlessGpu().why;          \
    }
