// Run-time class information and the object base of every window, document and
// command target: IsKindOf, the class name, and creation of an object by its class.
//
// Contract: CRuntimeClass records are static and live for the whole process. Classes
// declare themselves with VL_DECLARE_DYNAMIC / VL_DECLARE_DYNCREATE in the class body
// and VL_IMPLEMENT_DYNAMIC / VL_IMPLEMENT_DYNCREATE in one source file. Classes made by
// VL_IMPLEMENT_DYNCREATE are also found by name (CRuntimeClass::FromName).
#pragma once

#include <string>

class CObject;

struct CRuntimeClass {
    const char *m_lpszClassName;
    const CRuntimeClass *m_pBaseClass;
    CObject *(*m_pfnCreateObject)(); // null when the class cannot be created dynamically

    // A new object of this class, owned by the caller; null when not creatable.
    CObject *CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass *base) const;
    // The creatable class registered under this name, or null.
    static const CRuntimeClass *FromName(const std::string &name);
    static void Register(const CRuntimeClass *cls);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass *GetRuntimeClass() const { return GetThisClass(); }
    bool IsKindOf(const CRuntimeClass *cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    static const CRuntimeClass *GetThisClass();
};

#define VL_RUNTIME_CLASS(cls) (cls::GetThisClass())

#define VL_DECLARE_DYNAMIC(cls)                                                                              \
public:                                                                                                      \
    static const CRuntimeClass *GetThisClass();                                                              \
    const CRuntimeClass *GetRuntimeClass() const override {                                                  \
        return GetThisClass();                                                                               \
    }

#define VL_DECLARE_DYNCREATE(cls)                                                                            \
    VL_DECLARE_DYNAMIC(cls)                                                                                  \
    static CObject *CreateObject();

#define VL_IMPLEMENT_DYNAMIC(cls, base)                                                                      \
    const CRuntimeClass *cls::GetThisClass() {                                                               \
        static const CRuntimeClass rc{#cls, base::GetThisClass(), nullptr};                                  \
        return &rc;                                                                                          \
    }

#define VL_IMPLEMENT_DYNCREATE(cls, base)                                                                    \
    CObject *cls::CreateObject() {                                                                           \
        return new cls;                                                                                      \
    }                                                                                                        \
    const CRuntimeClass *cls::GetThisClass() {                                                               \
        static const CRuntimeClass rc{#cls, base::GetThisClass(), &cls::CreateObject};                       \
        return &rc;                                                                                          \
    }                                                                                                        \
    namespace {                                                                                              \
    const bool vl_registered_##cls = (CRuntimeClass::Register(cls::GetThisClass()), true);                   \
    }

// Checked downcast: the object as T when it is of class T or derived from it, else null.
template <class T> T *DynamicDowncast(CObject *obj) {
    return obj && obj->IsKindOf(T::GetThisClass()) ? static_cast<T *>(obj) : nullptr;
}
