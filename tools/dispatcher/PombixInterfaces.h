// The dispatcher's objects as other programs see them: two creatable classes, their class
// factory, and three custom interfaces bound by slot order (no dispatch, no type library).
// After the root's slots every interface declares its methods in the order below, each
// returning its value directly; strings are zero-terminated 8-bit text in the program's code
// page; a "flag" is a 32-bit integer, nonzero for yes.
//
// Ownership: pointers handed out carry one reference that the receiver releases; a new
// object starts with the one reference its creator hands on.
#pragma once

#include <cstdint>

#include "ComInterfaces.h"

namespace pombix {

using vlcom::Guid;
using vlcom::HRESULT;

extern const Guid CLSID_PombixFactory;       // {86D31600-D69B-11D0-B5A3-00609715DEB2}
extern const Guid CLSID_PombixGenericImport; // {CE2F85C3-D690-11D0-B5A3-00609715DEB2}
extern const Guid IID_IPombixFactory;        // {CE2F85C0-D690-11D0-B5A3-00609715DEB2}
extern const Guid IID_IPombixTarget;         // {CE2F85C1-D690-11D0-B5A3-00609715DEB2}
extern const Guid IID_IPombixGenericImport;  // {CE2F85C2-D690-11D0-B5A3-00609715DEB2}
extern const Guid IID_IClassFactory;         // {00000001-0000-0000-C000-000000000046}

inline constexpr const char *kProgIdFactory = "PombixFactory";
inline constexpr const char *kProgIdGenericImport = "PombixGenericImport";

// Answers of the module entry points.
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = vlcom::MakeHr(0x80040111);
constexpr HRESULT SELFREG_E_CLASS = vlcom::MakeHr(0x80040201);

// The class object of a creatable class.
class IClassFactory : public vlcom::IUnknown {
public:
    // Outer must be null (no aggregation).
    virtual HRESULT CreateInstance(vlcom::IUnknown *outer, const Guid &iid, void **out) = 0;
    virtual HRESULT LockServer(int32_t lock) = 0;
};

class IPombixTarget;

class IPombixFactory : public vlcom::IUnknown {
public:
    virtual int32_t GetTargetCount() = 0;
    // The display name of the index-th available destination, "" for none (library text).
    virtual const char *GetTargetName(int32_t index) = 0;
    // The destination chooser; `name` is a caller's buffer of at least 256 bytes.
    virtual int32_t ChooseTarget(char *name) = 0;
    virtual IPombixTarget *GetTarget(const char *name) = 0;
};

// One destination program. Every buffer is a caller's buffer of kPathBufferSize bytes.
class IPombixTarget : public vlcom::IUnknown {
public:
    virtual int32_t Connect() = 0;
    virtual int32_t HasOptions() = 0;
    virtual int32_t EditOptions() = 0;
    virtual int32_t ChooseDatabase(char *buffer) = 0;
    virtual int32_t SetDatabase(const char *path) = 0;
    virtual int32_t ChooseDefinition(char *buffer) = 0;
    virtual int32_t SetDefinition(const char *path) = 0;
    virtual int32_t ChooseTaggedFile(char *buffer) = 0;
    virtual int32_t SetTaggedFile(const char *path) = 0;
    virtual int32_t StartImport() = 0;
    virtual int32_t ImportNext() = 0;
    virtual void FinishImport() = 0;
    virtual int32_t GetProgressTotal() = 0;
    virtual int32_t GetProgressPosition() = 0;
};

class IPombixGenericImport : public vlcom::IUnknown {
public:
    // Either path may be null or empty: the destination then asks for it.
    virtual int32_t ImportFile(const char *taggedFile, const char *definition) = 0;
};

inline constexpr size_t kNameBufferSize = 256;
inline constexpr size_t kPathBufferSize = 260;

} // namespace pombix

// The module's entry points, exported by libpombix32.so with C linkage.
using DllGetClassObjectFn = vlcom::HRESULT (*)(const vlcom::Guid *, const vlcom::Guid *, void **);
using DllCanUnloadNowFn = vlcom::HRESULT (*)();
using DllRegisterServerFn = vlcom::HRESULT (*)();
