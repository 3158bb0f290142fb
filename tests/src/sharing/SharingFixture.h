#pragma once
// Catalogue articles and instances for the sharing tests.

#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/platform/Files.h"
#include "engine/platform/HostPage.h"
#include "engine/platform/OpenUrl.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sharingtest {

using namespace Brenvik::Zelvar;

inline std::shared_ptr<ArticleConfigurationGroup> LoadArticle(const std::string& name) {
    const std::string folder = std::string(ZELVAR_TEST_DATA_DIR) + "/resources/articles/";
    ArticlePrefab::ArticlePrefabConfigData data;
    EXPECT_EQ(data.SetJSONData(engine::files::readText(folder + name + "_en.json").value),
              std::nullopt);
    EXPECT_EQ(data.SetJSONDataCustom(engine::files::readText(folder + name + "_custom.json").value),
              std::nullopt);
    engine::CapturingLogSink quiet;
    return data.ConvertConfigData();
}

// An instance tracking every option group of the article, on an object of its own world.
struct Instance {
    engine::CapturingLogSink log;
    engine::World world;
    ArticleInstance* instance = nullptr;

    explicit Instance(const std::shared_ptr<ArticleConfigurationGroup>& group) {
        instance = &world.createObject("article").addComponent<ArticleInstance>();
        instance->SetArticleInstanceOptionsInit(
            ArticleInstance::ArticleInstanceOptionsForAllGroups(*group));
        instance->SetArticleConfigurationGroup(group);
    }
};

// Records what would have opened in a browser or mail program.
struct RecordingOpener {
    std::vector<std::string> opened;
    RecordingOpener() {
        engine::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return engine::OpenUrlResult{};
        });
    }
    ~RecordingOpener() { engine::setUrlOpener({}); }
};

// A page as a shop would write it: the functions it offers answer with fixed texts (or later,
// as a promise would), and it records every call and event.
class StandInPage : public engine::HostPage {
public:
    std::map<std::string, std::string> answers; // function -> its answer
    bool answerLater = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<std::function<void()>> pending;

    bool call(const std::string& function, const std::vector<std::string>& arguments) override {
        calls.emplace_back(function, arguments);
        return answers.count(function) > 0;
    }
    std::optional<std::string> ask(const std::string& function,
                                   const std::vector<std::string>& arguments) override {
        calls.emplace_back(function, arguments);
        auto found = answers.find(function);
        return found == answers.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void request(const std::string& function, const std::vector<std::string>& arguments,
                 std::function<void(std::optional<std::string>)> onAnswer) override {
        std::optional<std::string> answer = ask(function, arguments);
        if (answerLater) {
            pending.push_back([onAnswer, answer] { onAnswer(answer); });
        } else {
            onAnswer(answer);
        }
    }
    void emit(const std::string& event, const std::string& detail) override {
        events.emplace_back(event, detail);
    }
};

} // namespace sharingtest

namespace sharingtest {

// Steps the world until the condition holds or 15 s have passed.
template <class Condition>
bool StepUntil(engine::World& world, Condition done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        world.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// The headless renderer for off-screen pictures, installed while it lives; null renderer on a
// machine without a headless GPU context.
struct InstalledRenderer {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> renderer;
    std::string why;
    InstalledRenderer() {
        context = engine::createHeadlessGpuContext(&why);
        renderer = context ? engine::SceneRenderer::create(*context, &why) : nullptr;
        if (renderer) {
            engine::setCameraImageRenderer(engine::sceneCameraImageRenderer(*renderer));
        }
    }
    ~InstalledRenderer() { engine::setCameraImageRenderer({}); }
};

// A main camera looking at an orange square in front of it: what the view shows.
inline void AddViewOfTheArticle(engine::World& world) {
    engine::SceneObject& eye = world.createObject("Main Camera");
    eye.setTag("MainCamera");
    eye.addComponent<engine::Camera>().fieldOfView = 60.0f;
    eye.transform().setPosition({0, 0, 3});
    eye.transform().lookAt({0, 0, 0});
    engine::MeshPrimitive square;
    square.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    square.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    square.indices = {0, 1, 2, 0, 2, 3};
    auto material = std::make_shared<engine::Material>("Matte");
    material->setMainColor({0.8f, 0.3f, 0.05f, 1.0f});
    auto& renderer = world.createObject("Top").addComponent<engine::MeshRenderer>();
    renderer.setMesh(std::make_shared<engine::Mesh>(engine::MeshData{"Square", {square}}));
    renderer.setSharedMaterials({material});
}

} // namespace sharingtest
