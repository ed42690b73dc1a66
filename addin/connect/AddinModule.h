// The add-in library as a module: its three creatable classes (the connection object and the
// two smart-tag classes) with their class and program ids, the type library's ids, the
// manifest the build writes beside the library for hosts to read, and what registration
// writes into the per-user settings (the classes, the word processor's add-in key and its
// smart-tag keys) and takes away again.
//
// The machine-wide settings are read-only to every program here, so the word processor's
// add-in and smart-tag keys go to the current user's settings, which the host reads first.
//
// Thread: registration on any one thread; class objects on the user-interface thread.
#pragma once

#include "ComTypes.h"

#include <string>
#include <vector>

namespace penroost {

struct AddinClass {
    const char *name;      // the implementing class
    const char *clsid;
    const char *progId;    // version independent; the versioned id adds ".11"
    const char *description;
    bool aggregatable;
    const char *hostKey;   // the key the word processor reads under the user's settings, or null
};

// The class table, in registration order: CConnect, CCiteAction, CCiteRecognizer.
const std::vector<AddinClass> &AddinClasses();
inline constexpr const char kTypeLibId[] = "{8A22A50D-10C5-40C7-8A41-2A401DDBB797}";
inline constexpr const char kTypeLibName[] = "PenroostLib";
inline constexpr const char kTypeLibVersion[] = "1.0";
inline constexpr const char kWordAddinKey[] = "Software\\Microsoft\\Office\\Word\\Addins\\Quiverly.Penroost.Connect";

// A declared interface or class of the type library.
struct TypeLibEntry {
    const char *name;
    const char *kind; // "dispinterface", "interface" or "coclass"
    const char *guid;
};
const std::vector<TypeLibEntry> &TypeLibEntries();

// The manifest: the library's path, the type library, every class with its ids and keys,
// the add-in key's values and the ribbon call-backs, as JSON.
std::string AddinManifestJson(const std::string &libraryPath);

// What a host learns from a manifest it reads.
struct AddinManifest {
    std::string library;
    std::string connectClsid, connectProgId;
    std::string friendlyName;
    uint32_t loadBehavior = 0;
};
// Reads a manifest written by AddinManifestJson; false with a reason for another text.
bool ParseAddinManifest(const std::string &json, AddinManifest &out, std::string &error);

// Registration of the library at `libraryPath`: each class's keys in table order, then the
// type library; stops at the first failure with its status (earlier classes stay).
vlcom::HRESULT RegisterAddinModule(const std::string &libraryPath);
// Removes every class's keys and the type library's; S_OK or the first failure.
vlcom::HRESULT UnregisterAddinModule();

// Live objects of the module's classes (the module's lock count).
long AddinModuleLocks();
void LockAddinModule();
void UnlockAddinModule();

// The class object of a class id: creates objects of that class, each holding one module
// lock until it is destroyed.
class IAddinClassFactory {
public:
    virtual ~IAddinClassFactory() = default;
    // A new object (CConnect*, CCiteAction* or CCiteRecognizer*), to be given back to
    // DestroyInstance. CLASS_E_NOAGGREGATION when an outer object is asked of a class that
    // refuses aggregation.
    virtual vlcom::HRESULT CreateInstance(bool aggregated, void **object) = 0;
    virtual void DestroyInstance(void *object) = 0;
    virtual const AddinClass &Class() const = 0;
};
inline constexpr vlcom::HRESULT kClassNotAvailable = vlcom::MakeHr(0x80040111); // CLASS_E_CLASSNOTAVAILABLE
inline constexpr vlcom::HRESULT kNoAggregation = vlcom::MakeHr(0x80040110);     // CLASS_E_NOAGGREGATION
// E_POINTER without `out`, CLASS_E_CLASSNOTAVAILABLE for a class id not in the table.
vlcom::HRESULT GetAddinClassObject(const std::string &clsid, IAddinClassFactory **out);

} // namespace penroost
