/*
 * Two constant tables, one of creatable classes and one of type library entries, feed everything
 * here: the settings keys that registration writes and removes, the JSON manifest, and the class
 * objects. Registration goes through the classes and then the type library, collecting the status
 * of its steps in one small helper; removal walks the same tables, so a new row is covered by
 * both. The manifest's reader depends on the line layout its writer produces. Class objects are
 * made on first request and kept, and the objects they create are counted in one shared atomic
 * counter.
 */
#include "AddinModule.h"

#include "Connect.h"
#include "RibbonDefinition.h"
#include "SmartTags.h"
#include "VlSettings.h"

#include <atomic>
#include <mutex>
#include <regex>
#include <sstream>

namespace penroost {

namespace {

using vl::settings::Root;
using vl::settings::Store;
using vl::settings::Value;

// The order is part of the contract: GetAddinClassObject chooses the C++ type by index and holds
// three slots, so adding or moving a row means changing it too. In the smart-tag rows the class id
// appears again inside the host key, and both must agree.
const std::vector<AddinClass> kClasses = {
    {"CConnect", "{C7E89D1A-C877-426B-AE98-27E86872622E}", "Quiverly.Penroost.Connect", "Connect Class", false,
     kWordAddinKey},
    {"CCiteAction", "{6FDB090C-48B5-4544-974C-FDDA146C44E7}", "Quiverly.Penroost.CiteAction", "CiteAction Class",
     true, "Software\\Microsoft\\Office\\Common\\Smart Tag\\Actions\\{6FDB090C-48B5-4544-974C-FDDA146C44E7}"},
    {"CCiteRecognizer", "{15FF99BC-4177-4E86-A751-60A1B0BE6BB1}", "Quiverly.Penroost.CiteRecognizer",
     "CiteRecognizer Class", true,
     "Software\\Microsoft\\Office\\Common\\Smart Tag\\Recognizers\\{15FF99BC-4177-4E86-A751-60A1B0BE6BB1}"},
};

// The ids of Connect, CiteAction and CiteRecognizer repeat those of the class table and must stay
// equal to them. The kind decides what is registered: the four interfaces get keys of their own,
// while the seven coclasses are only listed in the manifest from here.
const std::vector<TypeLibEntry> kTypeLib = {
    {"IBackgroundSink", "dispinterface", "{EACD0253-FE72-49C7-A618-C51F03579433}"},
    {"BackgroundSink", "coclass", "{9471F8E0-8BCB-45ED-AA00-3BD6B0C31609}"},
    {"IWTMDLSinkDispatch", "dispinterface", "{E952D559-E608-4709-B390-D8C776B2836C}"},
    {"WTMDLSinkDispatch", "coclass", "{66D0F3FF-0C3F-40A3-A36C-0DECAD0D20E7}"},
    {"IWTFormatSink", "dispinterface", "{58EF6DCA-23E3-4D33-B72D-D01938D42BD3}"},
    {"WTFormatSink", "coclass", "{787CC0A8-1465-4170-984B-16ECC6D0270B}"},
    {"Connect", "coclass", "{C7E89D1A-C877-426B-AE98-27E86872622E}"},
    {"CiteAction", "coclass", "{6FDB090C-48B5-4544-974C-FDDA146C44E7}"},
    {"CiteRecognizer", "coclass", "{15FF99BC-4177-4E86-A751-60A1B0BE6BB1}"},
    {"RibbonCallbacks", "coclass", "{739D13B0-C821-4A9C-8C45-8D0054FE9AAB}"},
    {"IRibbonCallbacks", "interface", "{674C4EB5-554A-4C10-8817-F31FFE4D3CC7}"},
};

constexpr const char kTypeLibHelp[] = "Penroost 1.0 Type Library";
constexpr const char kAddinDescription[] = "Quiverly Penroost Add-in for Microsoft Word";
constexpr const char kAddinFriendlyName[] = "Penroost";
// Used for the settings and the manifest alike, as are the texts above, so the two cannot drift
// apart.
constexpr uint32_t kLoadBehavior = 3;

std::atomic<long> g_locks{0};

// Escapes just the quote and the backslash, so C:\\x is written with its backslash doubled.
// Control characters pass through unchanged: the text must hold no line break, because the reader
// works line by line.
std::string JsonText(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Denied access keeps its own status and other failures become E_FAIL. That would include a key
// that was not found, so Remove filters that case out first.
vlcom::HRESULT FromSettings(int rc) {
    if (rc == vl::settings::kOk)
        return vlcom::S_OK;
    if (rc == vl::settings::kAccessDenied)
        return vlcom::E_ACCESSDENIED;
    return vlcom::E_FAIL;
}

// One registration step, kept on the first failure.
struct Steps {
    // Once this holds a failure, Set and Create do nothing more and the first status is the one
    // reported.
    vlcom::HRESULT hr = vlcom::S_OK;
    void Set(Store &store, const std::string &key, const std::string &name, const Value &value) {
        if (hr == vlcom::S_OK)
            hr = FromSettings(store.SetValue(key, name, value));
    }
    void Create(Store &store, const std::string &key) {
        if (hr == vlcom::S_OK)
            hr = FromSettings(store.CreateKey(key));
    }
    void Remove(Store &store, const std::string &key) {
        // Deletes even after an earlier failure, so removal clears as much as it can. A missing
        // key counts as success, which lets unregistering run twice.
        const int rc = store.DeleteKey(key, true);
        if (hr == vlcom::S_OK && rc != vl::settings::kNotFound)
            hr = FromSettings(rc);
    }
};

vlcom::HRESULT RegisterClass(const AddinClass &c, const std::string &libraryPath) {
    std::shared_ptr<Store> classes = Store::ForRoot(Root::ClassesRoot);
    std::shared_ptr<Store> user = Store::ForRoot(Root::CurrentUser);
    // For the connection class this gives Quiverly.Penroost.Connect.11. The plain id names it as
    // CurVer and the class key names it as ProgID, so the same string is used in all three places.
    const std::string versioned = std::string(c.progId) + ".11";
    const std::string clsidKey = std::string("CLSID\\") + c.clsid;
    Steps s;
    classes->BeginBatch();
    s.Set(*classes, versioned, "", Value::String(c.description));
    s.Set(*classes, versioned + "\\CLSID", "", Value::String(c.clsid));
    s.Set(*classes, c.progId, "", Value::String(c.description));
    s.Set(*classes, std::string(c.progId) + "\\CLSID", "", Value::String(c.clsid));
    s.Set(*classes, std::string(c.progId) + "\\CurVer", "", Value::String(versioned));
    s.Remove(*classes, clsidKey); // ForceRemove: the class key is written afresh
    s.Set(*classes, clsidKey, "", Value::String(c.description));
    s.Set(*classes, clsidKey + "\\ProgID", "", Value::String(versioned));
    s.Set(*classes, clsidKey + "\\VersionIndependentProgID", "", Value::String(c.progId));
    s.Create(*classes, clsidKey + "\\Programmable");
    s.Set(*classes, clsidKey + "\\InprocServer32", "", Value::String(libraryPath));
    s.Set(*classes, clsidKey + "\\InprocServer32", "ThreadingModel", Value::String("Apartment"));
    s.Set(*classes, clsidKey + "\\TypeLib", "", Value::String(kTypeLibId));
    // The batch is ended even when a step failed, so it is never left open. The failed step's
    // status is reported ahead of the batch's own.
    const vlcom::HRESULT written = FromSettings(classes->EndBatch());
    if (s.hr != vlcom::S_OK)
        return s.hr;
    if (written != vlcom::S_OK)
        return written;
    // This compares addresses, not text. It holds because the table row uses the constant itself;
    // a row with a copy of the same string would get an empty key instead of the four values.
    if (c.hostKey == kWordAddinKey) {
        user->BeginBatch();
        s.Set(*user, c.hostKey, "CommandLineSafe", Value::Number(1));
        s.Set(*user, c.hostKey, "Description", Value::String(kAddinDescription));
        s.Set(*user, c.hostKey, "FriendlyName", Value::String(kAddinFriendlyName));
        s.Set(*user, c.hostKey, "LoadBehavior", Value::Number(kLoadBehavior));
        const vlcom::HRESULT hostWritten = FromSettings(user->EndBatch());
        return s.hr != vlcom::S_OK ? s.hr : hostWritten;
    }
    // For the smart tags the key alone is created, without values.
    s.Create(*user, c.hostKey);
    return s.hr;
}

vlcom::HRESULT RegisterTypeLib(const std::string &libraryPath) {
    std::shared_ptr<Store> classes = Store::ForRoot(Root::ClassesRoot);
    const std::string lib = std::string("TypeLib\\") + kTypeLibId + "\\" + kTypeLibVersion;
    Steps s;
    classes->BeginBatch();
    s.Set(*classes, lib, "", Value::String(kTypeLibHelp));
    s.Set(*classes, lib + "\\0\\linux64", "", Value::String(libraryPath));
    s.Create(*classes, lib + "\\FLAGS");
    // Coclasses are passed over because class keys are RegisterClass's work. Each interface gets
    // its name and a link back to this library and version.
    for (const TypeLibEntry &e : kTypeLib) {
        if (std::string(e.kind) == "coclass")
            continue;
        const std::string key = std::string("Interface\\") + e.guid;
        s.Set(*classes, key, "", Value::String(e.name));
        s.Set(*classes, key + "\\TypeLib", "", Value::String(kTypeLibId));
        s.Set(*classes, key + "\\TypeLib", "Version", Value::String(kTypeLibVersion));
    }
    const vlcom::HRESULT written = FromSettings(classes->EndBatch());
    return s.hr != vlcom::S_OK ? s.hr : written;
}

// The type is fixed at compile time, and DestroyInstance casts the plain pointer back to it. An
// object must therefore go back to the factory of its own class.
template <class T> class ClassFactory : public IAddinClassFactory {
public:
    explicit ClassFactory(const AddinClass &c) : m_class(c) {}
    vlcom::HRESULT CreateInstance(bool aggregated, void **object) override {
        if (!object)
            return vlcom::E_POINTER;
        *object = nullptr;
        // The result is already null here, so a refused caller holds no stale pointer. CConnect
        // refuses aggregation; the two smart-tag classes let the request through.
        if (aggregated && !m_class.aggregatable)
            return kNoAggregation;
        *object = new T();
        // Counted only after construction, so a constructor that throws leaves the count as it
        // was.
        LockAddinModule();
        return vlcom::S_OK;
    }
    void DestroyInstance(void *object) override {
        if (!object)
            return;
        delete static_cast<T *>(object);
        // The lock is given back after the destructor has run, so the count does not reach zero
        // while the object is still being torn down.
        UnlockAddinModule();
    }
    const AddinClass &Class() const override { return m_class; }

private:
    // Refers to a row of the constant table, which lives as long as the module.
    const AddinClass &m_class;
};

} // namespace

const std::vector<AddinClass> &AddinClasses() { return kClasses; }
const std::vector<TypeLibEntry> &TypeLibEntries() { return kTypeLib; }

std::string AddinManifestJson(const std::string &libraryPath) {
    std::ostringstream j;
    j << "{\n  \"library\": " << JsonText(libraryPath) << ",\n";
    j << "  \"typeLibrary\": {\"name\": " << JsonText(kTypeLibName) << ", \"libid\": " << JsonText(kTypeLibId)
      << ", \"version\": " << JsonText(kTypeLibVersion) << ", \"locale\": 1033, \"help\": " << JsonText(kTypeLibHelp)
      << ",\n    \"entries\": [\n";
    // Every entry but the last is followed by a comma, as JSON allows no trailing one.
    for (size_t i = 0; i < kTypeLib.size(); ++i)
        j << "      {\"name\": " << JsonText(kTypeLib[i].name) << ", \"kind\": " << JsonText(kTypeLib[i].kind)
          << ", \"guid\": " << JsonText(kTypeLib[i].guid) << "}" << (i + 1 < kTypeLib.size() ? ",\n" : "\n");
    j << "    ]},\n  \"classes\": [\n";
    for (size_t i = 0; i < kClasses.size(); ++i) {
        const AddinClass &c = kClasses[i];
        // All the fields of a class go on one line. ParseAddinManifest picks out the line of
        // CConnect and searches only there, so a break inside it would hide the ids.
        j << "    {\"class\": " << JsonText(c.name) << ", \"clsid\": " << JsonText(c.clsid)
          << ", \"progId\": " << JsonText(c.progId) << ", \"versionedProgId\": " << JsonText(std::string(c.progId) + ".11")
          << ", \"description\": " << JsonText(c.description) << ", \"threadingModel\": \"Apartment\""
          << ", \"aggregatable\": " << (c.aggregatable ? "true" : "false") << ", \"hostKey\": " << JsonText(c.hostKey)
          << "}" << (i + 1 < kClasses.size() ? ",\n" : "\n");
    }
    j << "  ],\n  \"wordAddin\": {\"key\": " << JsonText(kWordAddinKey) << ", \"CommandLineSafe\": 1"
      << ", \"Description\": " << JsonText(kAddinDescription) << ", \"FriendlyName\": " << JsonText(kAddinFriendlyName)
      << ", \"LoadBehavior\": " << kLoadBehavior << "},\n";
    j << "  \"ribbonCallbacks\": [";
    for (size_t i = 0; i < std::size(kRibbonCallbacks); ++i)
        j << (i ? ", " : "") << JsonText(kRibbonCallbacks[i]);
    j << "]\n}\n";
    return j.str();
}

bool ParseAddinManifest(const std::string &json, AddinManifest &out, std::string &error) {
    // Cleared first and then filled as fields are found, so after a false return it may hold some
    // of them; use it only after true.
    out = {};
    auto field = [&](const std::string &text, const char *name, std::string &value) {
        // The value is a run of ordinary characters or backslash pairs, so an escaped quote does
        // not end it.
        const std::regex re(std::string("\"") + name + "\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\"");
        std::smatch m;
        if (!std::regex_search(text, m, re))
            return false;
        // Each backslash pair is reduced to its second character, which undoes JsonText exactly.
        value = std::regex_replace(m[1].str(), std::regex(R"(\\(.))"), "$1");
        return true;
    };
    // The quotes belong to the pattern, so "typeLibrary" is not mistaken for "library".
    if (!field(json, "library", out.library)) {
        error = "the manifest names no library";
        return false;
    }
    // Each class, and the add-in entry, is written on a line of its own.
    const std::regex connect(R"([^\n]*"class"\s*:\s*"CConnect"[^\n]*)");
    std::smatch m;
    if (!std::regex_search(json, m, connect) || !field(m[0].str(), "clsid", out.connectClsid) ||
        !field(m[0].str(), "progId", out.connectProgId)) {
        error = "the manifest lists no connection class";
        return false;
    }
    const std::regex addin(R"("wordAddin"\s*:[^\n]*)");
    if (!std::regex_search(json, m, addin) || !field(m[0].str(), "FriendlyName", out.friendlyName)) {
        error = "the manifest has no add-in entry";
        return false;
    }
    std::smatch load;
    // Kept in a named string because the match holds iterators into the text it searched. An entry
    // without a numeric LoadBehavior is still accepted and leaves the value at 0.
    const std::string entry = m[0].str();
    if (std::regex_search(entry, load, std::regex(R"("LoadBehavior"\s*:\s*(\d+))")))
        out.loadBehavior = static_cast<uint32_t>(std::stoul(load[1].str()));
    return true;
}

vlcom::HRESULT RegisterAddinModule(const std::string &libraryPath) {
    for (const AddinClass &c : kClasses)
        if (const vlcom::HRESULT hr = RegisterClass(c, libraryPath); hr != vlcom::S_OK)
            return hr;
    return RegisterTypeLib(libraryPath);
}

vlcom::HRESULT UnregisterAddinModule() {
    std::shared_ptr<Store> classes = Store::ForRoot(Root::ClassesRoot);
    std::shared_ptr<Store> user = Store::ForRoot(Root::CurrentUser);
    // One status spans all the removals: a failure is remembered, but the remaining keys are still
    // tried.
    Steps s;
    for (const AddinClass &c : kClasses) {
        s.Remove(*classes, std::string(c.progId) + ".11");
        s.Remove(*classes, c.progId);
        s.Remove(*classes, std::string("CLSID\\") + c.clsid);
        s.Remove(*user, c.hostKey);
    }
    // Names the key of the library's id, one level above the version key that registration wrote.
    s.Remove(*classes, std::string("TypeLib\\") + kTypeLibId);
    for (const TypeLibEntry &e : kTypeLib)
        if (std::string(e.kind) != "coclass")
            s.Remove(*classes, std::string("Interface\\") + e.guid);
    return s.hr;
}

long AddinModuleLocks() { return g_locks.load(); }
void LockAddinModule() { ++g_locks; }
// There is no floor at zero, so each call must pair with an earlier lock.
void UnlockAddinModule() { --g_locks; }

vlcom::HRESULT GetAddinClassObject(const std::string &clsid, IAddinClassFactory **out) {
    if (!out)
        return vlcom::E_POINTER;
    *out = nullptr;
    // Made once, under the module's lock, and kept.
    static std::mutex lock;
    // The class objects stay owned by this array; callers use the returned pointer but must not
    // delete it.
    static std::unique_ptr<IAddinClassFactory> factories[3];
    vlcom::Guid wanted;
    // A malformed id gets the same answer as an unknown one. Ids are compared in parsed form, not
    // as text.
    if (!vlcom::Guid::Parse(clsid, wanted))
        return kClassNotAvailable;
    std::lock_guard<std::mutex> hold(lock);
    for (size_t i = 0; i < kClasses.size(); ++i) {
        vlcom::Guid id;
        vlcom::Guid::Parse(kClasses[i].clsid, id);
        if (id != wanted)
            continue;
        if (!factories[i]) {
            // The index stands for the row of the class table: 0 is CConnect, 1 is CCiteAction and
            // the remaining one is CCiteRecognizer.
            if (i == 0)
                factories[i] = std::make_unique<ClassFactory<CConnect>>(kClasses[i]);
            else if (i == 1)
                factories[i] = std::make_unique<ClassFactory<CCiteAction>>(kClasses[i]);
            else
                factories[i] = std::make_unique<ClassFactory<CCiteRecognizer>>(kClasses[i]);
        }
        *out = factories[i].get();
        return vlcom::S_OK;
    }
    return kClassNotAvailable;
}

} // namespace penroost
