// Scenario files: the shipped ones load, and a fault gives one error that names the file and the
// JSON path of the fault.

#include "engine/ar/ArScenario.h"

#include "TempFolder.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

TEST(ArScenario, ShippedScenariosLoad) {
    for (const char* name : {"living-room.json", "shaky-hallway.json", "poster-nook.json"}) {
        const ArScenarioResult loaded =
            loadArScenario(std::string(ZELVAR_TEST_DATA_DIR) + "/ar/" + name);
        ASSERT_TRUE(loaded.scenario) << loaded.error;
        EXPECT_FALSE(loaded.scenario->timeline.empty()) << name;
    }
}

TEST(ArScenario, ReadsEveryPartOfAFile) {
    const ArScenarioResult parsed = parseArScenario(R"({
        "name": "Test room",
        "device": { "fusion": ["vision", "engineFusion"], "terrainTracker": false,
                    "initializeSeconds": 0.5, "videoModes": { "speed": [320, 240, 60] } },
        "timeline": [ { "at": 0, "status": "noPose", "detail": "unknown" },
                      { "at": 2, "status": "extendedTracked", "detail": "wrongScale" } ],
        "floor": { "foundAt": 1, "height": -0.1, "center": [1, 2], "size": [3, 4] },
        "imageTargets": [ { "name": "Card", "size": [0.1, 0.05],
                            "timeline": [ { "at": 1, "status": "detected" } ] } ],
        "illumination": [ { "at": 0, "temperature": 4000 } ],
        "cameraPath": [ { "at": 0, "position": [0, 1, 2], "lookAt": [0, 0, 0] },
                        { "at": 2, "position": [2, 1, 2], "lookAt": [0, 0, 0] } ],
        "camera": { "fieldOfView": 45 }
    })",
                                                    "test.json");
    ASSERT_TRUE(parsed.scenario) << parsed.error;
    const ArScenario& s = *parsed.scenario;
    EXPECT_EQ(s.name, "Test room");
    EXPECT_EQ(s.fusion, ArFusion::VisionOnly | ArFusion::EngineSensorFusion);
    EXPECT_FALSE(s.terrainTracker);
    EXPECT_TRUE(s.deviceTracker);
    EXPECT_EQ(s.videoModes[0].width, 320);
    EXPECT_EQ(s.videoModes[1].width, 1280) << "the others keep their defaults";
    ASSERT_EQ(s.timeline.size(), 2u);
    EXPECT_EQ(s.timeline[1].status, ArPoseStatus::ExtendedTracked);
    EXPECT_EQ(s.timeline[1].detail, ArStatusDetail::WrongScale);
    ASSERT_TRUE(s.floor);
    EXPECT_FLOAT_EQ(s.floor->height, -0.1f);
    EXPECT_EQ(s.floor->center, glm::vec2(1, 2));
    ASSERT_EQ(s.imageTargets.size(), 1u);
    EXPECT_EQ(s.imageTargets[0].timeline[0].status, ArPoseStatus::Detected);
    ASSERT_EQ(s.illumination.size(), 1u);
    EXPECT_FALSE(s.illumination[0].light.ambientIntensity);
    EXPECT_EQ(s.illumination[0].light.ambientColorTemperature, 4000.0f);
    EXPECT_EQ(s.cameraAt(1.0).position, glm::vec3(1, 1, 2));
    EXPECT_EQ(s.cameraAt(9.0).position, glm::vec3(2, 1, 2)) << "holds the last point";
    EXPECT_FLOAT_EQ(s.fieldOfView, 45.0f);
}

TEST(ArScenario, AFaultGivesOneErrorNamingTheFileAndTheJsonPath) {
    struct Case {
        const char* what;
        const char* json;
        const char* path; // as the message must name it
    };
    const Case cases[] = {
        {"not JSON", R"({"timeline": [)", "$: not JSON"},
        {"no timeline", R"({"name": "x"})", "$: missing \"timeline\""},
        {"misspelt status", R"({"timeline": [{"at": 0, "status": "trakced", "detail": "normal"}]})",
         "$.timeline[0].status: unknown value \"trakced\""},
        {"missing detail", R"({"timeline": [{"at": 0, "status": "tracked"}, {"at": 1}]})",
         "$.timeline[0]: missing \"detail\""},
        {"times going back",
         R"({"timeline": [{"at": 2, "status": "tracked", "detail": "normal"},
                          {"at": 1, "status": "limited", "detail": "normal"}]})",
         "$.timeline[1].at: times must not decrease"},
        {"short vector", R"({"timeline": [], "imageTargets": [{"name": "A", "size": [0.2]}]})",
         "$.imageTargets[0].size: expected an array of 2 numbers"},
        {"unknown member", R"({"timeline": [], "floor": {"hieght": 0}})",
         "$.floor.hieght: unknown member"},
        {"text for a number", R"({"timeline": [], "cameraPath": [{"at": "soon"}]})",
         "$.cameraPath[0].at: expected a number"},
        {"unknown fusion", R"({"timeline": [], "device": {"fusion": ["lidar"]}})",
         "$.device.fusion[0]: unknown value \"lidar\""},
        {"empty floor", R"({"timeline": [], "floor": {"size": [0, 3]}})",
         "$.floor.size: expected a width and depth above 0"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("bad.json", c.json);
        CapturingLogSink log;
        const ArScenarioResult loaded = loadArScenario(folder.file("bad.json"));
        EXPECT_FALSE(loaded.scenario);
        const std::string expected = folder.file("bad.json") + ": " + c.path;
        EXPECT_EQ(loaded.error.rfind(expected, 0), 0u) << loaded.error;
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.dump();
        EXPECT_EQ(log.count(LogLevel::Error, expected), 1) << log.dump();
    }

    CapturingLogSink log;
    const ArScenarioResult missing = loadArScenario(folder.file("absent.json"));
    EXPECT_FALSE(missing.scenario);
    EXPECT_EQ(log.count(LogLevel::Error, folder.file("absent.json") + ": $: cannot read"), 1)
        << log.dump();
}

TEST(ArScenario, ShippedNamesStayInsideTheScenarioFolder) {
    EXPECT_EQ(shippedArScenarioPath("/data", "living-room"), "/data/ar/living-room.json");
    EXPECT_EQ(shippedArScenarioPath("/data", "Room_2"), "/data/ar/Room_2.json");
    CapturingLogSink log;
    for (const char* name : {"", "../secrets", "a/b", "room.json", "room%2F..", "a b", "x\\y"}) {
        EXPECT_FALSE(shippedArScenarioPath("/data", name)) << name;
    }
    EXPECT_FALSE(shippedArScenarioPath("/data", std::string(65, 'a')));
    EXPECT_EQ(log.count(LogLevel::Error, "is no scenario name"), 8);
}

} // namespace
