// IBaseKestrelwood.h: the three-operation reference-counted root of the plug-in service
// interfaces and of the word-processor add-in's interfaces (Kestrelwood::IBase), with its
// count template. It is a different root from ::IBase (IBase.h); the two are never mixed.
//
// Plug-ins built apart call these interfaces by slot position, so slot 0 is an explicit
// destroy operation rather than a virtual destructor (whose slots the compiler places and
// doubles as it likes). Destructors are protected and not virtual: an object is destroyed
// only through DeleteThis or the last Release.
#pragma once

#include <cstdint>
#include <utility>

namespace Kestrelwood {

// Slots in order: 0 DeleteThis (destroys the object and frees it), 1 Retain (adds one
// reference, returns the new count), 2 Release (drops one reference, returns the new count;
// the object deletes itself when the count was 1). Counts are plain integers; all counting
// happens on one thread.
class IBase {
public:
    virtual void DeleteThis() = 0;
    virtual int Retain() = 0;
    virtual int Release() = 0;

protected:
    IBase() = default;
    IBase(const IBase &) = default;
    IBase &operator=(const IBase &) = default;
    ~IBase() = default;
};

// CBaseObject<T>: derives from the implementation T and adds the count behind T's members.
// A new object starts with the count 0; whoever keeps it calls Retain (NewCounted does both).
template <class T> class CBaseObject final : public T {
public:
    template <class... Args> explicit CBaseObject(Args &&...args) : T(std::forward<Args>(args)...) {}

    void DeleteThis() override { delete this; }

    int Retain() override { return ++m_nRefCount; }

    int Release() override {
        int nCount = --m_nRefCount;
        if (nCount == 0)
            delete this;
        return nCount;
    }

    int GetRefCount() const { return m_nRefCount; }

private:
    int m_nRefCount = 0;
};

// A new counted object holding one reference, its creator's.
template <class T, class... Args> CBaseObject<T> *NewCounted(Args &&...args) {
    auto *p = new CBaseObject<T>(std::forward<Args>(args)...);
    p->Retain();
    return p;
}

} // namespace Kestrelwood
