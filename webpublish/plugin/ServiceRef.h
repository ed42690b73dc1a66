// ServiceRef.h: one reference to a host service object, released at the end of its scope,
// and the status check of every host call.
#pragma once

#include "plugins/KWServices.h"

#include <utility>

namespace vl::wpplugin {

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

// Ends the request with the status's service error when it is not 0.
inline void Check(int status) {
    KWServices::ThrowServiceError(status);
}
// Ends the request with the generic service error when the host broke its contract.
inline void Require(bool condition) {
    if (!condition)
        KWServices::ThrowServiceError(KWServices::kServiceGeneric);
}

} // namespace vl::wpplugin
