// KWServiceRef.h: one reference to a service object, released at the end of its scope. Header
// only, so that plug-ins built apart from the host hold their service objects the same way.
#pragma once

#include <utility>

namespace KWServices {

template <class T> class Ref {
public:
    Ref() = default;
    // Adds a reference to an object held elsewhere.
    static Ref Share(T *object) {
        Ref r;
        r.m_object = object;
        if (object)
            object->Retain();
        return r;
    }
    ~Ref() { Reset(); }
    Ref(Ref &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Ref &operator=(Ref &&other) noexcept {
        if (this != &other) {
            Reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;

    // For an out-argument: the held reference is handed over by the service convention.
    T **Out() { return &m_object; }
    T *Get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void Reset() {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }

private:
    T *m_object = nullptr;
};

} // namespace KWServices
