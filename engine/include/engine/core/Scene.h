#pragma once
// A loaded scene: an ordered set of root objects. Objects that survive scene loads live in the
// world's persistent scene.

#include <string>
#include <vector>

namespace engine {

class Transform;
class World;

class Scene {
public:
    const std::string& name() const { return m_name; }
    // The scene's index in the build settings, -1 for scenes made at run time.
    int buildIndex() const { return m_buildIndex; }
    bool isLoaded() const { return m_loaded; }
    // Objects in an inert scene (template storage) get no lifecycle calls and are never found.
    bool isInert() const { return m_inert; }
    const std::vector<Transform*>& roots() const { return m_roots; }
    int handle() const { return m_handle; }

private:
    friend class World;
    friend class Transform;
    Scene(std::string name, int buildIndex, int handle, bool inert)
        : m_name(std::move(name)), m_buildIndex(buildIndex), m_handle(handle), m_inert(inert) {}

    std::string m_name;
    int m_buildIndex;
    int m_handle;
    bool m_inert;
    bool m_loaded = true;
    std::vector<Transform*> m_roots;
};

} // namespace engine
