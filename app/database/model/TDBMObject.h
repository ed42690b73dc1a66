// TDBMObject: the object base of the database model's classes. It supplies the
// five object operations every such class has: run-time class information, a
// virtual (deleting) destructor, serialisation through an archive, a validity
// check and a diagnostic dump.
//
// Contract: Serialize, AssertValid and Dump do nothing unless a class says
// otherwise. GetRuntimeClass names the most derived class that declares itself
// with TDBM_DECLARE_CLASS. Thread: whatever the derived class allows.
#pragma once

#include <ostream>

class VLArchive;

struct TDBMRuntimeClass {
    const char *className;
    const TDBMRuntimeClass *baseClass;
    bool IsDerivedFrom(const TDBMRuntimeClass *other) const {
        for (const TDBMRuntimeClass *c = this; c; c = c->baseClass)
            if (c == other)
                return true;
        return false;
    }
};

class TDBMObject {
public:
    virtual const TDBMRuntimeClass *GetRuntimeClass() const { return &classTDBMObject; }
    virtual ~TDBMObject() = default;
    virtual void Serialize(VLArchive & /*ar*/) {}
    virtual void AssertValid() const {}
    virtual void Dump(std::ostream &os) const { os << "a " << GetRuntimeClass()->className; }

    bool IsKindOf(const TDBMRuntimeClass *cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

    static const TDBMRuntimeClass classTDBMObject;
};

// In a class body: declares its run-time class.
#define TDBM_DECLARE_CLASS(name)                                                                             \
public:                                                                                                      \
    static const TDBMRuntimeClass class##name;                                                               \
    const TDBMRuntimeClass *GetRuntimeClass() const override {                                               \
        return &class##name;                                                                                 \
    }

// In one source file: defines it with its base.
#define TDBM_IMPLEMENT_CLASS(name, base)                                                                     \
    const TDBMRuntimeClass name::class##name = {#name, &base::class##base};
