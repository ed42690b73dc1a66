// ComInterfaces.h: the two interfaces of the automation layer. IUnknown adds interface
// querying to the reference-counted root IBase; IDispatch adds late-bound calls by dispatch id
// and by name. The same IDispatch is implemented by objects in this process and by proxies of
// objects in other processes, so callers never know which they hold.
//
// Contract: QueryInterface stores an interface pointer carrying one new reference, or null with
// E_NOINTERFACE. Invoke never throws: it returns S_OK, or a failure status; DISP_E_EXCEPTION
// means the method raised an error whose code and text are in the ExcepInfo. Arguments are in
// natural order (first parameter first). A by-reference argument (Variant::ByRef) is an out or
// in/out parameter that the method may rewrite. Thread: objects are called on the thread that
// initialised the automation layer (the program's user-interface thread).
#pragma once

#include <string>
#include <vector>

#include "ComTypes.h"
#include "IBase.h"

namespace vlcom {

class Variant;

// Invoke flags: what kind of member access the caller makes.
constexpr uint16_t DISPATCH_METHOD = 0x1;
constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;

constexpr DISPID DISPID_UNKNOWN = -1;

class IUnknown : public IBase {
public:
    virtual HRESULT QueryInterface(const Guid &iid, void **out) = 0;
};

class IDispatch : public IUnknown {
public:
    // The dispatch id of a member name; names compare without regard to case.
    virtual HRESULT GetIDsOfNames(const std::string &name, DISPID *id) = 0;
    virtual HRESULT Invoke(DISPID id, uint16_t flags, std::vector<Variant> &args, Variant *result,
                           ExcepInfo *error) = 0;
};

// Optional interface of dispatch objects that can list their members (name and id), for
// people calling from the command line. Answered by CDispatchObject.
class IDispatchInfo : public IUnknown {
public:
    struct Member {
        DISPID id;
        std::string name;
    };
    virtual std::vector<Member> GetMembers() = 0;
};

extern const Guid IID_IDispatchInfo;

// Queries p for interface I (identified by iid) and returns it with one reference, or null.
template <class I> I *QueryAs(IUnknown *p, const Guid &iid) {
    void *out = nullptr;
    if (p == nullptr || Failed(p->QueryInterface(iid, &out)))
        return nullptr;
    return static_cast<I *>(out);
}

} // namespace vlcom
