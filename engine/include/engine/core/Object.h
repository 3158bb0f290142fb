#pragma once
// Base of everything the engine hands out references to: scene objects, components and assets.
//
// Every object has a process-unique instance id and a lifeline. A Ref<T> holds the lifeline, not
// the object, so a reference to a destroyed object reads as empty instead of dangling.

#include <memory>
#include <string>

namespace engine {

namespace detail {
// Shared between an object and all references to it; cleared when the object is destroyed.
struct Lifeline {
    bool alive = true;
};
} // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique per process, never reused; positive for scene objects, components and assets.
    int instanceId() const { return m_instanceId; }

    // False once the object has been destroyed (it may still be in memory until the frame ends).
    bool isAlive() const { return m_lifeline->alive; }

    const std::shared_ptr<detail::Lifeline>& lifeline() const { return m_lifeline; }

protected:
    Object();
    // Marks the object destroyed: every Ref to it reads as empty from now on.
    void markDestroyed() { m_lifeline->alive = false; }

private:
    std::shared_ptr<detail::Lifeline> m_lifeline;
    int m_instanceId;
};

// A weak reference to an object (or to an interface of one). Reads as empty once the object is
// destroyed; comparing and copying never touch the object itself.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(U* object) : m_object(object) {
        if (object) {
            m_lifeline = static_cast<const Object*>(object)->lifeline();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (m_lifeline && m_lifeline->alive) ? m_object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when this reference was once set, even if the object is gone since.
    bool wasSet() const { return m_lifeline != nullptr; }
    void reset() {
        m_object = nullptr;
        m_lifeline.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* m_object = nullptr;
    std::shared_ptr<detail::Lifeline> m_lifeline;
};

} // namespace engine
