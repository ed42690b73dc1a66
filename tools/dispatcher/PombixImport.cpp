// The import flow of the generic import object, and the module's class objects and
// registration.
#include "PombixImport.h"

#include <cstring>

#include "IBase.h"
#include "PombixFactory.h"
#include "PombixImporters.h"
#include "PombixProgress.h"
#include "PombixSupport.h"
#include "VlSettings.h"

namespace pombix {

namespace {

// Runs one import from the chooser to the end of the transfer, and offers the module's two classes
// to clients. GetClassObject maps a class id to a CClassObject, whose CreateInstance makes the
// object; RegisterServer writes the entries that lead clients there. ImportFile guards Run, which
// gets its factory by the same route, then needs this order from the target: Connect, the three
// paths, options, StartImport, ImportNext until it answers 0, FinishImport. The ids below are
// parsed from text during static initialization.
Guid ParseGuid(const char *text) {
    Guid g;
    Guid::Parse(text, g);
    return g;
}

// The class object of one class.
template <class Object, class Interface> class CClassObject : public IClassFactory {
public:
    CClassObject(const Guid &iid) : m_iid(iid) {}
    HRESULT QueryInterface(const Guid &iid, void **out) override {
        return QueryOne(static_cast<IClassFactory *>(this), IID_IClassFactory, iid, out);
    }
    HRESULT CreateInstance(vlcom::IUnknown *outer, const Guid &iid, void **out) override {
        if (out == nullptr)
            return vlcom::E_POINTER;
        *out = nullptr;
        if (outer != nullptr)
            return vlcom::CLASS_E_NOAGGREGATION;
        // The local pointer holds one reference while QueryInterface takes the caller's. When it
        // goes out of scope, success leaves the caller's reference alone, and a refused iid leaves
        // none, so the object goes away.
        CBasePtr<Interface> obj(new CBaseObject<Object>());
        obj->AddRef();
        return obj->QueryInterface(iid, out);
    }
    HRESULT LockServer(int32_t lock) override {
        LockModule(lock != 0);
        return vlcom::S_OK;
    }

private:
    Guid m_iid;
    // Counts the class object itself as a live object, so CanUnloadNow answers S_FALSE while a
    // client still holds one.
    LiveObject m_live;
};

} // namespace

// RegisterServer writes the two class ids to the settings and GetClassObject compares against
// them, so a changed value cuts off clients that know the old one.
const Guid CLSID_PombixFactory = ParseGuid("{86D31600-D69B-11D0-B5A3-00609715DEB2}");
const Guid CLSID_PombixGenericImport = ParseGuid("{CE2F85C3-D690-11D0-B5A3-00609715DEB2}");
const Guid IID_IPombixFactory = ParseGuid("{CE2F85C0-D690-11D0-B5A3-00609715DEB2}");
const Guid IID_IPombixTarget = ParseGuid("{CE2F85C1-D690-11D0-B5A3-00609715DEB2}");
const Guid IID_IPombixGenericImport = ParseGuid("{CE2F85C2-D690-11D0-B5A3-00609715DEB2}");
const Guid IID_IClassFactory = ParseGuid("{00000001-0000-0000-C000-000000000046}");

HRESULT GetClassObject(const Guid &clsid, const Guid &iid, void **out) {
    if (out == nullptr)
        return vlcom::E_POINTER;
    *out = nullptr;
    // Same reference pattern as in CreateInstance: one local reference during the query, one for
    // the caller if it succeeds.
    CBasePtr<IClassFactory> factory;
    if (clsid == CLSID_PombixFactory)
        factory.Reset(new CBaseObject<CClassObject<CPombixFactory, IPombixFactory>>(IID_IPombixFactory));
    else if (clsid == CLSID_PombixGenericImport)
        factory.Reset(new CBaseObject<CClassObject<CPombixGenericImport, IPombixGenericImport>>(
            IID_IPombixGenericImport));
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    factory->AddRef();
    return factory->QueryInterface(iid, out);
}

HRESULT CanUnloadNow() {
    return ModuleInUse() ? vlcom::S_FALSE : vlcom::S_OK;
}

HRESULT RegisterServer(const std::string &libraryPath) {
    namespace vs = vl::settings;
    auto store = vs::Store::ForRoot(vs::Root::ClassesRoot);
    bool ok = true;
    // All writes for both classes go into one batch, and the result of EndBatch counts towards the
    // answer as well.
    store->BeginBatch();
    for (const auto &[progId, clsid] : {std::pair{kProgIdFactory, CLSID_PombixFactory},
                                        std::pair{kProgIdGenericImport, CLSID_PombixGenericImport}}) {
        // The entries link both ways: the program id leads to the class id, and the key CLSID\{id}
        // leads back to the program id and on to the library path.
        const std::string id = clsid.ToString(), key = std::string("CLSID\\") + id;
        // The write stands left of "&& ok", so it still runs after an earlier one failed, while ok
        // stays false once it has become false.
        ok = store->SetValue(progId, "", vs::Value::String(progId)) == vs::kOk && ok;
        ok = store->SetValue(std::string(progId) + "\\CLSID", "", vs::Value::String(id)) == vs::kOk && ok;
        ok = store->SetValue(key, "", vs::Value::String(progId)) == vs::kOk && ok;
        ok = store->SetValue(key + "\\ProgID", "", vs::Value::String(progId)) == vs::kOk && ok;
        ok = store->SetValue(key + "\\InProcServer32", "", vs::Value::String(ShortForm(libraryPath))) ==
                 vs::kOk &&
             ok;
    }
    ok = store->EndBatch() == vs::kOk && ok;
    return ok ? vlcom::S_OK : SELFREG_E_CLASS;
}

// ---- the generic import object ----

HRESULT CPombixGenericImport::QueryInterface(const Guid &iid, void **out) {
    return QueryOne(static_cast<IPombixGenericImport *>(this), IID_IPombixGenericImport, iid, out);
}

// An exception from Run, such as the one for the progress window, ends here as the answer 0.
int32_t CPombixGenericImport::ImportFile(const char *taggedFile, const char *definition) {
    return Guarded<int32_t>(0, [&] { return Run(taggedFile, definition); });
}

int32_t CPombixGenericImport::Run(const char *taggedFile, const char *definition) {
    // The factory as any client gets it: from the class object of this in-process server.
    CBasePtr<IPombixFactory> factory;
    {
        CBasePtr<IClassFactory> classObject;
        void *p = nullptr;
        if (vlcom::Failed(GetClassObject(CLSID_PombixFactory, IID_IClassFactory, &p)))
            return 0;
        // Reset takes over the reference the call returned, so no AddRef follows. After that p is
        // free to be used for the second call.
        classObject.Reset(static_cast<IClassFactory *>(p));
        p = nullptr;
        if (vlcom::Failed(classObject->CreateInstance(nullptr, IID_IPombixFactory, &p)))
            return 0;
        factory.Reset(static_cast<IPombixFactory *>(p));
    }
    // Starts empty, which makes ChooseTarget preselect the destination saved last time.
    char name[kNameBufferSize] = {};
    if (!factory->ChooseTarget(name))
        return 0;
    // Null when the chosen name matches no destination, as with the "" that an empty list yields.
    CBasePtr<IPombixTarget> target(factory->GetTarget(name));
    if (!target || !target->Connect())
        return 0;

    // A given path the destination accepts is used as it is; otherwise the destination asks,
    // starting from that path.
    auto settle = [&](const char *given, int32_t (IPombixTarget::*choose)(char *),
                      int32_t (IPombixTarget::*set)(const char *)) {
        // A null or empty path goes straight to the question, and so does one the destination
        // refuses. The refused path is copied into the buffer as the starting point.
        if (given && *given && (target.Get()->*set)(given))
            return true;
        char buffer[kPathBufferSize] = {};
        CopyToBuffer(buffer, sizeof buffer, given ? given : "");
        // The answer is set once only: if the destination refuses it too, the import ends without
        // asking again.
        return (target.Get()->*choose)(buffer) && (target.Get()->*set)(buffer);
    };
    // The order is tagged file, definition, database, and the first failure skips the remaining
    // questions. The database is passed as null, so it is asked for every time.
    if (!settle(taggedFile, &IPombixTarget::ChooseTaggedFile, &IPombixTarget::SetTaggedFile) ||
        !settle(definition, &IPombixTarget::ChooseDefinition, &IPombixTarget::SetDefinition) ||
        !settle(nullptr, &IPombixTarget::ChooseDatabase, &IPombixTarget::SetDatabase))
        return 0;
    if (target->HasOptions() && !target->EditOptions())
        return 0;
    if (!target->StartImport())
        return 0;

    CExportProgressDlg progress;
    if (!progress.Open(0, target->GetProgressTotal())) {
        // StartImport has succeeded by now, so the transfer must be finished before the exception
        // leaves.
        target->FinishImport();
        throw std::runtime_error("the progress window could not be made");
    }
    bool stopped = false;
    // A 0 from ImportNext ends the loop both at the normal end and after a failure. The two are
    // told apart only by TransferFailed below.
    while (target->ImportNext()) {
        if (!progress.Step(target->GetProgressPosition())) {
            stopped = true;
            break;
        }
    }
    target->FinishImport();
    progress.Close();

    bool failed = false;
    // QueryAs hands back a reference of its own, released here. A target without this interface
    // counts as not failed.
    if (auto *result = vlcom::QueryAs<IPombixTransferResult>(target.Get(), IID_IPombixTransferResult)) {
        failed = result->TransferFailed() != 0;
        result->Release();
    }
    return stopped || failed ? 0 : 1;
}

} // namespace pombix
