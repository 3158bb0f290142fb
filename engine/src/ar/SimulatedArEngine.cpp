/*
 * Plays a scripted AR scenario in place of a real device: camera path, pose status, image targets
 * and light are looked up in the scenario at the engine's own clock, m_time. Requests such as
 * initialising or enabling the camera set flags, and onUpdate acts on them in a later frame and
 * raises the events. The clock advances only while running() holds, so a pause freezes the script.
 * A scenario goes in first, then initialisation, then the device tracker, which anchors and the
 * terrain tracker need running. The picture behind the AR view comes from a separate offstage
 * world built from the same scenario.
 */
#include "engine/ar/SimulatedArEngine.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

namespace engine {

namespace {

constexpr const char* kTag = "[SimulatedArEngine] ";

// A rectangle of w x h metres centred at the origin in the xy plane, facing +z.
std::shared_ptr<Mesh> quad(std::string name, float w, float h) {
    // Corners run counter-clockwise from the bottom left as seen from +z, and the two triangles
    // share the diagonal from corner 0 to corner 2. For w = 2 and h = 1 they lie at x = ±1 and y =
    // ±0.5.
    MeshPrimitive p;
    const float x = w * 0.5f;
    const float y = h * 0.5f;
    p.positions = {-x, -y, 0, x, -y, 0, x, y, 0, -x, y, 0};
    p.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // v is 0 along the top edge and 1 along the bottom.
    p.uvs = {0, 1, 1, 1, 1, 0, 0, 0};
    p.indices = {0, 1, 2, 0, 2, 3};
    p.material = 0;
    return std::make_shared<Mesh>(MeshData{std::move(name), {std::move(p)}});
}

// Each call makes a new material, so the pane can be given an emission without changing anything
// else.
std::shared_ptr<Material> matte(std::string name, glm::vec3 colour, float roughness) {
    auto material = std::make_shared<Material>(std::move(name));
    material->setMainColor(glm::vec4(colour, 1.0f));
    material->setFloat("_Metallic", 0.0f);
    material->setFloat("_Roughness", roughness);
    return material;
}

const char* statusName(ArPoseStatus status) {
    // The status value is the index, so the names must stay in enumerator order, and a new status
    // needs an entry here.
    constexpr const char* names[] = {"no pose", "limited", "detected", "tracked",
                                     "extended tracked"};
    return names[static_cast<int>(status)];
}

} // namespace

// The camera's view of the room: an offstage world the renderer draws behind the AR view.
struct SimulatedArEngine::Room {
    World world{World::Offstage{}};
    // Points at a component inside world, so it is valid only as long as this Room.
    Camera* camera = nullptr;

    explicit Room(const ArScenario& scenario) {
        const ArScenario::Room& room = scenario.room;
        // The size holds width, depth and height in that order: its z is the vertical extent,
        // although y points up in the world.
        const float width = room.size.x;
        const float depth = room.size.y;
        const float height = room.size.z;
        // Without a floor in the scenario the room stands at height 0 around the world origin.
        const float floorY = scenario.floor ? scenario.floor->height : 0.0f;
        const glm::vec2 centre = scenario.floor ? scenario.floor->center : glm::vec2(0.0f);

        auto place = [&](const char* name, std::shared_ptr<Mesh> mesh,
                         std::shared_ptr<Material> material, glm::vec3 position,
                         glm::vec3 eulerDegrees) {
            SceneObject& object = world.createObject(name);
            object.transform().setPosition(position);
            object.transform().setLocalEulerAngles(eulerDegrees);
            auto& renderer = object.addComponent<MeshRenderer>();
            renderer.setMesh(std::move(mesh));
            renderer.setSharedMaterials({std::move(material)});
        };
        // The floor centre is a 2D point on the ground, so its y becomes the world z.
        const glm::vec3 origin(centre.x, floorY, centre.y);
        // A quad faces +z; turning it -90 degrees about x makes it face up and lays its second
        // side along z.
        place("Floor", quad("Floor", width, depth), matte("Floor", room.floorColor, 0.7f), origin,
              {-90.0f, 0.0f, 0.0f});
        // Raised by half its height so that the lower edge meets the floor. A room 4 wide, 5 deep
        // and 3 high puts the centre at (0, 1.5, -2.5) from the origin.
        place("BackWall", quad("BackWall", width, height), matte("Wall", room.wallColor, 0.9f),
              origin + glm::vec3(0.0f, height * 0.5f, -depth * 0.5f), {0.0f, 0.0f, 0.0f});
        // Turned 90 degrees about y, the wall at -x faces +x, into the room, and its quad width
        // runs along the depth.
        place("SideWall", quad("SideWall", depth, height), matte("Wall", room.wallColor, 0.9f),
              origin + glm::vec3(-width * 0.5f, height * 0.5f, 0.0f), {0.0f, 90.0f, 0.0f});
        // The window: a bright pane in the back wall; the daylight through it falls across the
        // floor towards the camera.
        auto pane = matte("Window", {0.9f, 0.95f, 1.0f}, 1.0f);
        pane->setColor("_EmissionColor", glm::vec4(glm::vec3(room.windowLight * 0.3f), 1.0f));
        // Small rooms shrink the pane: a wall 4 wide and 2.5 high gives 1.2 x 1.125, while a large
        // one stops at 1.3 x 1.2.
        const glm::vec2 paneSize(std::min(1.3f, width * 0.3f), std::min(1.2f, height * 0.45f));
        // The pane sits 1 cm in front of the wall, since two surfaces in the same plane would
        // flicker. Its top edge reaches at most 0.775 of the wall's height.
        const glm::vec3 paneAt =
            origin + glm::vec3(-width * 0.25f, height * 0.55f, -depth * 0.5f + 0.01f);
        place("Window", quad("Window", paneSize.x, paneSize.y), pane, paneAt, {0.0f, 0.0f, 0.0f});

        // Printed image targets lie in their local xz plane, face up: a pale sheet with a dark
        // border, so a picture shows where the engine sees them.
        for (const ArScenario::ImageTarget& target : scenario.imageTargets) {
            // The right-hand factor acts first: the quad is laid face up, and only then turned by
            // the target's own rotation.
            const glm::quat rotation = glm::quat(glm::radians(target.rotationDegrees)) *
                                       glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
            // The lift runs along the sheet's own normal, so it also works for targets that are
            // tilted or hang on a wall.
            auto sheet = [&](const char* name, glm::vec2 size, glm::vec3 colour, float lift) {
                SceneObject& object = world.createObject(name);
                object.transform().setPosition(target.position +
                                               rotation * glm::vec3(0.0f, 0.0f, lift));
                object.transform().setRotation(rotation);
                auto& renderer = object.addComponent<MeshRenderer>();
                renderer.setMesh(quad(name, size.x, size.y));
                renderer.setSharedMaterials({matte(name, colour, 0.6f)});
            };
            // The border lies 2 mm and the pale sheet 4 mm above the target plane, which keeps
            // them apart from each other and from a floor beneath. At 86 percent of the size, a
            // target 0.2 wide shows a border of 0.014 on either side.
            sheet("ImageTargetBorder", target.size, {0.08f, 0.09f, 0.12f}, 0.002f);
            sheet("ImageTarget", target.size * 0.86f, {0.92f, 0.90f, 0.84f}, 0.004f);
        }

        SceneObject& sun = world.createObject("WindowLight");
        auto& light = sun.addComponent<Light>();
        light.type = LightType::Directional;
        light.color = {1.0f, 0.95f, 0.86f, 1.0f};
        light.intensity = room.windowLight * 0.25f;
        // A directional light shines the same everywhere; the position only gives lookAt its
        // starting point, so it has to be set first.
        sun.transform().setPosition(paneAt);
        sun.transform().lookAt(origin + glm::vec3(width * 0.1f, 0.0f, depth * 0.25f));

        // Position, rotation and field of view are left out here because cameraFeed sets them on
        // each request.
        SceneObject& eye = world.createObject("FeedCamera");
        camera = &eye.addComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.16f, 0.15f, 0.14f, 1.0f}; // the dim hall beyond
        camera->nearClipPlane = 0.05f;
        camera->farClipPlane = 100.0f;
    }
};

SimulatedArEngine::SimulatedArEngine() {
    m_videoKeywords.insert(std::string(ArVideoKeyword::Rgb));
}

SimulatedArEngine::~SimulatedArEngine() {
    // Only the registered engine may clear the pointer; another instance must not unregister it.
    // After onDestroy has done so, this does nothing.
    if (ArEngine::current() == this) {
        ArEngine::setCurrent(nullptr);
    }
}

void SimulatedArEngine::onCreate() {
    // The first engine to be created stays current, and a later one does not displace it.
    if (!ArEngine::current()) {
        ArEngine::setCurrent(this);
    }
}

void SimulatedArEngine::onDestroy() {
    if (ArEngine::current() == this) {
        ArEngine::setCurrent(nullptr);
    }
}

// Starts the script from time 0. Initialisation, camera and trackers all have to be requested
// again, while the pause flag and the camera device flags carry over. Anchors are dropped without
// anchorRemoved events, and m_nextAnchorId keeps counting, so old ids do not come back.
void SimulatedArEngine::setScenario(ArScenario scenario) {
    m_scenario = std::move(scenario);
    m_time = 0.0;
    m_initializing = false;
    m_initialized = false;
    m_cameraEnabled = false;
    m_startPending = false;
    m_started = false;
    m_deviceTrackerMade = false;
    m_deviceTrackerActive = false;
    m_terrainTrackerActive = false;
    m_lastPose.reset();
    m_anchors.clear();
    m_image.reset();
    // The room was built from the previous scenario. Feeds handed out earlier point into it and
    // end here; the next cameraFeed builds a new one.
    m_room.reset();
    buildTrackables();
    log::info(std::string(kTag) + "Playing '" + m_scenario.name + "' from " + m_scenario.file);
}

// Keeps m_trackables in the order of the scenario's image targets, because reportTrackables pairs
// the two by index. Ids start at 1, so the third target has id 3 and index 2.
void SimulatedArEngine::buildTrackables() {
    m_trackables.clear();
    int id = 1;
    for (const ArScenario::ImageTarget& target : m_scenario.imageTargets) {
        ArTrackable trackable;
        trackable.id = id++;
        trackable.objectName = "ImageTarget " + target.name;
        trackable.trackableName = target.name;
        trackable.pose.position = target.position;
        trackable.pose.rotation = glm::quat(glm::radians(target.rotationDegrees));
        trackable.size = target.size;
        m_trackables.push_back(std::move(trackable));
    }
}

long long SimulatedArEngine::frameNow() const {
    return sceneObject().world().time().frameCount;
}

// Only starts the countdown; onUpdate finishes it and raises initialized. Calls during or after
// initialisation are ignored.
void SimulatedArEngine::initialize() {
    if (m_initialized || m_initializing) {
        return;
    }
    m_initializing = true;
    m_initializeLeft = m_scenario.initializeSeconds;
    // The frame of the request does not count towards the wait. With 0.05 s to wait and steps of
    // 0.02 s, a request in frame 10 completes in frame 13.
    m_initializeFrame = frameNow();
    log::info(std::string(kTag) + "Initialising");
}

// A refused request leaves the camera off and is only logged. Switching off skips both checks.
void SimulatedArEngine::setCameraEnabled(bool enabled) {
    if (enabled == m_cameraEnabled) {
        return;
    }
    if (enabled && !m_scenario.camera) {
        log::error(std::string(kTag) + "The device has no camera: '" + m_scenario.name +
                   "' says so");
        return;
    }
    if (enabled && !m_scenario.cameraPermission) {
        log::error(std::string(kTag) + "The camera may not be used: the user refused it ('" +
                   m_scenario.name + "')");
        return;
    }
    m_cameraEnabled = enabled;
    if (enabled) {
        // The start itself waits for onUpdate, in a later frame and after initialisation, so the
        // camera may be enabled before the engine is initialised.
        m_startPending = true;
        m_startFrame = frameNow();
    } else {
        // m_time is left alone, so enabling the camera again goes on from the same point of the
        // script and raises started once more.
        m_startPending = false;
        m_started = false;
    }
}

// Listeners hear of changes only, cameraPaused before paused. The flag is set first, so running()
// already gives the new answer inside them.
void SimulatedArEngine::notifyApplicationPause(bool isPaused) {
    if (isPaused == m_paused) {
        return;
    }
    m_paused = isPaused;
    cameraPaused.invoke(isPaused);
    paused.invoke(isPaused);
}

void SimulatedArEngine::reassociateTrackables() {
    log::info(std::string(kTag) + "Re-associated " + std::to_string(m_trackables.size()) +
              " trackables");
}

int SimulatedArEngine::fusionProvider() const {
    return m_initialized ? m_scenario.fusion : ArFusion::Invalid;
}

// Makes the tracker available without running it; startDeviceTracker does that.
bool SimulatedArEngine::initDeviceTracker() {
    if (!m_initialized) {
        log::error(std::string(kTag) + "No device tracker before the engine is initialised");
        return false;
    }
    if (!m_scenario.deviceTracker) {
        log::error(std::string(kTag) + "The device has no device tracker");
        return false;
    }
    m_deviceTrackerMade = true;
    return true;
}

bool SimulatedArEngine::startDeviceTracker() {
    if (!m_deviceTrackerMade) {
        log::error(std::string(kTag) + "Cannot start a device tracker that was not initialised");
        return false;
    }
    if (!m_deviceTrackerActive) {
        m_deviceTrackerActive = true;
        // With no last report to compare against, the next update reports the pose even if it
        // equals the one before the stop. Starting a running tracker skips this and causes no
        // repeat.
        m_lastPose.reset();
    }
    return true;
}

// The tracker stays made, so it can be started again without another init, but the terrain tracker
// then needs its own start.
void SimulatedArEngine::stopDeviceTracker() {
    m_deviceTrackerActive = false;
    m_terrainTrackerActive = false; // the floor is found from the device's motion
    m_lastPose.reset();
}

void SimulatedArEngine::resetDeviceTracker() {
    m_lastPose.reset(); // the next frame reports afresh
}

std::optional<ArAnchor> SimulatedArEngine::createAnchor(std::string name, const ArPose& pose) {
    if (!m_deviceTrackerActive) {
        log::error(std::string(kTag) + "Cannot create the anchor '" + name +
                   "': the device tracker is not running");
        return std::nullopt;
    }
    // The list keeps one copy and the caller gets another, so changes to the returned anchor do
    // not reach the list.
    ArAnchor anchor{m_nextAnchorId++, std::move(name), pose};
    m_anchors.push_back(anchor);
    return anchor;
}

void SimulatedArEngine::removeAllAnchors() {
    std::vector<ArAnchor> removed;
    // The list is emptied before the events go out, so a listener can create anchors or call this
    // again without disturbing the loop. Anchors created that way stay.
    removed.swap(m_anchors);
    for (const ArAnchor& anchor : removed) {
        anchorRemoved.invoke(anchor);
    }
}

bool SimulatedArEngine::hasTerrainTracker() const {
    return m_initialized && m_scenario.terrainTracker;
}

bool SimulatedArEngine::startTerrainTracker() {
    if (!hasTerrainTracker()) {
        log::error(std::string(kTag) + "The device has no terrain tracker");
        return false;
    }
    if (!m_deviceTrackerActive) {
        log::error(std::string(kTag) +
                   "The terrain tracker needs a running device tracker to start");
        return false;
    }
    m_terrainTrackerActive = true;
    return true;
}

// Raises no event itself. The next running update sees the flag in reportTrackables, and a
// disabled trackable changes to NoPose there.
bool SimulatedArEngine::setTrackableEnabled(int id, bool enabled) {
    for (ArTrackable& trackable : m_trackables) {
        if (trackable.id == id) {
            trackable.enabled = enabled;
            return true;
        }
    }
    log::error(std::string(kTag) + "No trackable with the id " + std::to_string(id));
    return false;
}

// Intersects a view ray with the scenario's floor rectangle. It gives nothing until the camera has
// started, the terrain tracker runs and the script has reached the time the floor is found.
std::optional<ArHitResult> SimulatedArEngine::hitTestFloor(const glm::vec2& viewportPoint) const {
    const std::optional<ArScenario::Floor>& floor = m_scenario.floor;
    if (!m_started || !m_terrainTrackerActive || !floor || m_time < floor->foundAt) {
        return std::nullopt;
    }
    Ray ray;
    if (const Camera* camera = sceneObject().getComponent<Camera>()) {
        ray = camera->viewportPointToRay(viewportPoint);
    } else {
        // Without a camera component there is no viewport, so the point is ignored and the ray
        // goes straight ahead.
        ray = {transform().position(), transform().forward()};
    }
    // This also keeps the division below away from zero.
    if (ray.direction.y > -1e-6f) {
        return std::nullopt; // level with the floor or looking up
    }
    // From a height of 1.5 above a floor at 0, a direction with y = -0.6 gives 2.5 along the ray.
    const float distance = (floor->height - ray.origin.y) / ray.direction.y;
    // A ray that starts on or below the floor and points down has no floor ahead of it.
    if (distance <= 0.0f) {
        return std::nullopt;
    }
    const glm::vec3 point = ray.at(distance);
    // Folding the offset to positive values lets one comparison per axis cover both sides. A floor
    // of 4 x 3 accepts up to 2 in x and 1.5 in z, edges included.
    const glm::vec2 offset = glm::abs(glm::vec2(point.x, point.z) - floor->center);
    if (offset.x > floor->size.x * 0.5f || offset.y > floor->size.y * 0.5f) {
        return std::nullopt;
    }
    ArHitResult hit;
    // Uses the floor height itself instead of point.y, which may carry rounding error.
    hit.pose.position = {point.x, floor->height, point.z};
    // Measured from this object's position, which need not be where the viewport ray starts.
    hit.distance = glm::length(hit.pose.position - transform().position());
    return hit;
}

// Changing the video mode takes stop, selectVideoMode and start, in that order. In between
// running() is false, so the script stands still; de-initialising is not needed.
bool SimulatedArEngine::stopCameraDevice() {
    if (!m_deviceRunning) {
        log::warning(std::string(kTag) + "The camera device is not running");
        return false;
    }
    m_deviceRunning = false;
    return true;
}

bool SimulatedArEngine::deinitCameraDevice() {
    if (m_deviceRunning) {
        log::error(std::string(kTag) + "Stop the camera device before de-initialising it");
        return false;
    }
    m_deviceInitialized = false;
    return true;
}

bool SimulatedArEngine::initCameraDevice() {
    if (!m_scenario.camera) {
        log::error(std::string(kTag) + "The device has no camera");
        return false;
    }
    m_deviceInitialized = true;
    return true;
}

bool SimulatedArEngine::startCameraDevice() {
    if (!m_deviceInitialized) {
        log::error(std::string(kTag) + "Initialise the camera device before starting it");
        return false;
    }
    m_deviceRunning = true;
    return true;
}

bool SimulatedArEngine::selectVideoMode(ArVideoMode mode) {
    if (!m_deviceInitialized || m_deviceRunning) {
        log::error(std::string(kTag) +
                   "A video mode is selected on an initialised camera device that is stopped");
        return false;
    }
    m_videoMode = mode;
    return true;
}

ArVideoModeInfo SimulatedArEngine::videoMode() const {
    // The mode's value is the index, so the scenario's video modes must follow the enumerator
    // order.
    return m_scenario.videoModes[static_cast<int>(m_videoMode)];
}

// Decides which formats cameraImage will hand out; the stored picture is not touched.
bool SimulatedArEngine::setFrameFormat(ArPixelFormat format, bool enabled) {
    if (enabled) {
        m_formats.insert(format);
    } else {
        m_formats.erase(format);
    }
    return true;
}

// Converts the last delivered RGBA picture on each call. It gives nothing before the first
// delivery or for a format that was not enabled.
std::optional<ArCameraImage> SimulatedArEngine::cameraImage(ArPixelFormat format) const {
    if (!m_image || !m_formats.contains(format)) {
        return std::nullopt;
    }
    const ArCameraImage& rgba = *m_image;
    ArCameraImage image{rgba.width, rgba.height, format, {}};
    const std::size_t pixels = static_cast<std::size_t>(rgba.width) * rgba.height;
    // Formats other than the two colour ones come out as one grey byte per pixel.
    const int channels = format == ArPixelFormat::Rgba8888 ? 4
                         : format == ArPixelFormat::Rgb888 ? 3
                                                           : 1;
    image.pixels.resize(pixels * channels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &rgba.pixels[i * 4];
        if (channels == 1) {
            // The weights add up to 1, so the result fits a byte. A pixel of (200, 100, 50) gives
            // 59.8 + 58.7 + 5.7 = 124.2, stored as 124.
            image.pixels[i] =
                static_cast<std::uint8_t>(std::lround(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]));
        } else {
            // With three channels the copy stops before alpha.
            for (int c = 0; c < channels; ++c) {
                image.pixels[i * channels + c] = p[c];
            }
        }
    }
    return image;
}

std::optional<ArCameraFeed> SimulatedArEngine::cameraFeed() {
    // A started session keeps its picture through a pause, although running() is false then.
    if (!running() && !(m_started && m_paused)) {
        return std::nullopt;
    }
    // Built on first use and kept until the scenario changes, so scenarios whose feed is not asked
    // for cost no room.
    if (!m_room) {
        m_room = std::make_unique<Room>(m_scenario);
    }
    m_room->camera->transform().setPosition(transform().position());
    m_room->camera->transform().setRotation(transform().rotation());
    // Matching the field of view of the AR camera keeps virtual objects aligned with the room
    // behind them.
    if (const Camera* own = sceneObject().getComponent<Camera>()) {
        m_room->camera->fieldOfView = own->fieldOfView;
    } else {
        m_room->camera->fieldOfView = m_scenario.fieldOfView;
    }
    // The feed holds pointers into m_room, so it must not outlive the engine or a call to
    // setScenario.
    return ArCameraFeed{&m_room->world, m_room->camera, 0.45f};
}

void SimulatedArEngine::deliverCameraImage(int width, int height, std::vector<std::uint8_t> rgba) {
    // The signs are checked first because a negative size would turn into a huge unsigned number.
    // A picture of 640 x 480 needs 1,228,800 bytes; on a mismatch the previous one stays.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log::error(std::string(kTag) + "A camera image of " + std::to_string(rgba.size()) +
                   " bytes does not fit " + std::to_string(width) + " x " + std::to_string(height) +
                   " RGBA pixels");
        return;
    }
    m_image = ArCameraImage{width, height, ArPixelFormat::Rgba8888, std::move(rgba)};
}

void SimulatedArEngine::setVideoBackgroundKeyword(std::string_view keyword, bool enabled) {
    if (enabled) {
        m_videoKeywords.insert(std::string(keyword));
    } else if (auto at = m_videoKeywords.find(keyword); at != m_videoKeywords.end()) {
        m_videoKeywords.erase(at);
    }
}

std::optional<ArIllumination> SimulatedArEngine::illumination() const {
    if (!m_scenario.lightEstimation || !m_started) {
        return std::nullopt;
    }
    const ArScenario::LightStep* step = m_scenario.lightAt(m_time);
    // An empty result means there is no estimation at all, whereas a default ArIllumination means
    // it works but no light step applies at this time.
    return step ? step->light : ArIllumination{};
}

ArPose SimulatedArEngine::cameraPose() const {
    return {transform().position(), transform().rotation()};
}

// m_started stays set through a pause or a stopped device, so the session resumes without another
// started event.
bool SimulatedArEngine::running() const {
    return m_started && m_cameraEnabled && m_deviceRunning && !m_paused;
}

void SimulatedArEngine::placeCamera() {
    const ArScenario::CameraPoint point = m_scenario.cameraAt(m_time);
    transform().setPosition(point.position);
    // A target at the camera's own position gives no direction, so the previous rotation is kept.
    if (glm::length(point.lookAt - point.position) > 1e-5f) {
        transform().lookAt(point.lookAt);
    }
    if (Camera* camera = sceneObject().getComponent<Camera>()) {
        camera->fieldOfView = m_scenario.fieldOfView;
    }
}

// Raises the event only when status or detail differs from the last report; an emptied m_lastPose
// forces one.
void SimulatedArEngine::reportPose() {
    if (!m_deviceTrackerActive) {
        return;
    }
    const ArScenario::PoseStep* step = ArScenario::stepAt(m_scenario.timeline, m_time);
    if (!step) {
        return;
    }
    const std::pair report{step->status, step->detail};
    if (m_lastPose == report) {
        return;
    }
    // Stored before the event, so a listener that resets the tracker is not overwritten and gets
    // its fresh report.
    m_lastPose = report;
    log::debug(std::string(kTag) + "Device pose " + statusName(step->status) + ", detail " +
               std::to_string(static_cast<int>(step->detail)));
    devicePoseStatusChanged.invoke(step->status, step->detail);
}

void SimulatedArEngine::reportTrackables() {
    // Checking both sizes keeps the paired indexing within bounds.
    for (std::size_t i = 0; i < m_trackables.size() && i < m_scenario.imageTargets.size(); ++i) {
        // A disabled target, or one whose timeline has no step at this time, counts as NoPose.
        ArPoseStatus now = ArPoseStatus::NoPose;
        if (m_trackables[i].enabled) {
            if (const auto* step =
                    ArScenario::stepAt(m_scenario.imageTargets[i].timeline, m_time)) {
                now = step->status;
            }
        }
        const ArPoseStatus before = m_trackables[i].status;
        if (now == before) {
            continue;
        }
        // The new status is in place before listeners run, so they find it when they look at the
        // trackable.
        m_trackables[i].status = now;
        trackableStatusChanged.invoke(m_trackables[i].id, before, now);
    }
}

void SimulatedArEngine::onUpdate() {
    const long long frame = frameNow();
    const double dt = sceneObject().world().time().deltaTime;
    if (m_initializing && frame > m_initializeFrame) {
        m_initializeLeft -= dt;
        // The tolerance absorbs rounding: taking 0.1 from 1.0 ten times can leave about 1e-16,
        // which would cost an extra frame.
        if (m_initializeLeft <= 1e-9) {
            m_initializing = false;
            // Set before the event so that listeners can call initDeviceTracker at once.
            m_initialized = true;
            log::info(std::string(kTag) + "Initialised");
            initialized.invoke();
        }
    }
    bool firstFrame = false;
    // A camera enabled in an earlier frame starts in the same update that completes
    // initialisation. One enabled by an initialized listener waits for the next frame.
    if (m_startPending && m_initialized && m_cameraEnabled && frame > m_startFrame) {
        m_startPending = false;
        m_started = true;
        firstFrame = true;
        // Listeners of started already find the camera at its place in the script.
        placeCamera();
        log::info(std::string(kTag) + "Started");
        started.invoke();
    }
    // Checked after started, since a listener may have switched the camera off or paused.
    if (!running()) {
        return;
    }
    // The first frame after a start shows the script at the time it stands at, so time 0 is not
    // skipped in a new scenario.
    if (!firstFrame) {
        m_time += dt;
    }
    placeCamera();
    reportPose();
    reportTrackables();
    // The test from the middle of the view is made only if someone listens, and comes after
    // placeCamera so that it uses this frame's pose.
    if (m_planeFinder && automaticHitTest.hasListeners()) {
        if (const std::optional<ArHitResult> hit = hitTestFloor({0.5f, 0.5f})) {
            automaticHitTest.invoke(*hit);
        }
    }
    // Raised on each running update, even if no status changed, and after the individual changes.
    trackablesUpdated.invoke();
}

} // namespace engine
