// IBase.h: the reference-counted root of the interfaces that are handed between the
// components of the main program and the libraries it loads, the template CBaseObject that
// supplies the count, and CBasePtr, a holder that releases what it holds. Header only: every
// deliverable compiles its own copy, with the same operation order.
#pragma once

#include <cstdint>
#include <utility>

// The root interface. Operations, in slot order:
//   1, 2  reserved: never called, they do nothing;
//   3     the destructor (virtual, so that the last Release destroys the whole object and frees
//         its memory through the most derived class);
//   4     AddRef: adds one reference, returns the new count;
//   5     Release: drops one reference, returns the new count, and destroys the object when the
//         count reaches 0. The object must not be used after a Release that returned 0.
// Interfaces derived from IBase declare their own operations after these five.
//
// Ownership rule: a pointer received through a result or an out-parameter carries one reference
// that the receiver owns and must release; a pointer passed as an argument is borrowed for the
// duration of the call, and a callee that keeps it takes its own reference with AddRef.
//
// Thread: counts are plain integers. Every object is created, counted and released on one
// thread (the program's user-interface thread); nothing here locks.
class IBase {
public:
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual ~IBase() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

protected:
    IBase() = default;
    IBase(const IBase &) = default;
    IBase &operator=(const IBase &) = default;
};

// CBaseObject<T>: T is the implementation class (derived from one IBase interface, possibly
// with members of its own); CBaseObject adds the reference count after all of T's members and
// implements AddRef and Release. A new object starts with the count 0: whoever creates it takes
// the first reference before handing it on. Create it with new; the last Release deletes it.
template <class T> class CBaseObject : public T {
public:
    template <class... Args> explicit CBaseObject(Args &&...args) : T(std::forward<Args>(args)...) {}

    int32_t AddRef() override { return ++m_nRefCount; }

    int32_t Release() override {
        int32_t nCount = --m_nRefCount;
        if (nCount == 0)
            delete this;
        return nCount;
    }

    // The current count, for tests and diagnostics.
    int32_t GetRefCount() const { return m_nRefCount; }

private:
    int32_t m_nRefCount = 0;
};

// CBasePtr<I>: holds one interface pointer (null allowed). It adopts the reference it is given
// (it adds none) and releases the held pointer once, when it is destroyed or given another
// pointer. Attach/Detach move a reference in and out without counting.
template <class I = IBase> class CBasePtr {
public:
    CBasePtr() = default;
    explicit CBasePtr(I *p) : m_p(p) {}
    CBasePtr(const CBasePtr &) = delete;
    CBasePtr &operator=(const CBasePtr &) = delete;
    CBasePtr(CBasePtr &&other) noexcept : m_p(other.Detach()) {}
    CBasePtr &operator=(CBasePtr &&other) noexcept {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }
    ~CBasePtr() { Reset(); }

    // Adopts p (no AddRef); the previously held pointer is released first.
    CBasePtr &operator=(I *p) {
        Reset(p);
        return *this;
    }

    void Reset(I *p = nullptr) {
        I *old = m_p;
        m_p = p;
        if (old != nullptr)
            old->Release();
    }

    // Hands the held reference to the caller without releasing it.
    I *Detach() {
        I *p = m_p;
        m_p = nullptr;
        return p;
    }

    // Takes a new reference on p and holds it (the holder owns that reference).
    void Share(I *p) {
        if (p != nullptr)
            p->AddRef();
        Reset(p);
    }

    I *Get() const { return m_p; }
    I *operator->() const { return m_p; }
    I &operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Address for out-parameters: releases what is held, then lets the callee store a pointer
    // that carries one reference.
    I **Out() {
        Reset();
        return &m_p;
    }

private:
    I *m_p = nullptr;
};

// Makes a new object and holds its first reference: the object lives while the holder
// (or whoever it hands the reference to) does.
template <class T, class... Args> CBasePtr<CBaseObject<T>> MakeBaseObject(Args &&...args) {
    CBasePtr<CBaseObject<T>> p;
    p.Share(new CBaseObject<T>(std::forward<Args>(args)...));
    return p;
}
