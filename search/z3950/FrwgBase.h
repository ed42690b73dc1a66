// Reference-counted root of every object the Z39.50 library hands out, and the
// template that supplies the count. Local stand-in until the shared interface base
// lands; the contract is the same: counts start at 0, AddRef/Release return the new
// count, Release deletes the object at zero. Counts are plain integers: objects stay
// on the thread that made them (the caller's thread).
#pragma once

#include <cstdint>

class IBase {
public:
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual ~IBase() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
};

// CBaseObject<T> is the concrete class of an implementation T (T derives from an
// interface derived from IBase). The count starts at 0; the receiver adds a reference.
template <class T> class CBaseObject final : public T {
public:
    template <class... A> explicit CBaseObject(A &&...args) : T(static_cast<A &&>(args)...) {}
    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override {
        int32_t n = --m_count;
        if (n == 0)
            delete this;
        return n;
    }

private:
    int32_t m_count = 0;
};

// Holds one reference for the lifetime of a scope or member.
template <class I> class CRef {
public:
    CRef() = default;
    explicit CRef(I *p) : m_p(p) {
        if (m_p)
            m_p->AddRef();
    }
    CRef(const CRef &o) : CRef(o.m_p) {}
    CRef &operator=(const CRef &o) {
        Reset(o.m_p);
        return *this;
    }
    ~CRef() { Reset(nullptr); }
    void Reset(I *p) {
        if (p)
            p->AddRef();
        if (m_p)
            m_p->Release();
        m_p = p;
    }
    I *Get() const { return m_p; }
    I *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    I *m_p = nullptr;
};
