// The library as a client loads it: dlopen, the three exports, the objects it hands out and
// the registration it writes, read back from the settings files.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "DispatcherTestEnv.h"
#include "PombixInterfaces.h"
#include "PombixTargets.h"
#include "ui_dialog.h"

using namespace pombix;

namespace {

// Loads the built library with dlopen and works through its exported functions, as a client
// process would. SetUp looks the exports up, ClassObject fetches a class object through them, and
// the tests create import and factory objects from it. The library counts its live objects and
// locks, and canUnloadNow reports whether any remain. Every object must be released before
// TearDown calls dlclose, because its code lives in the library.
class ModuleTest : public DispatcherTest {
protected:
    void SetUp() override {
        DispatcherTest::SetUp();
        // RTLD_NOW resolves all functions at load time, so a missing symbol fails here and not in
        // the middle of a test. RTLD_LOCAL keeps the library's symbols from serving later loads.
        lib = dlopen(POMBIX_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(lib, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(lib, "DllCanUnloadNow"));
        registerServer = reinterpret_cast<DllRegisterServerFn>(dlsym(lib, "DllRegisterServer"));
        ASSERT_TRUE(getClassObject && canUnloadNow && registerServer);
    }
    // Also runs when an assertion in SetUp failed, so the handle may still be null.
    void TearDown() override {
        if (lib)
            dlclose(lib);
        DispatcherTest::TearDown();
    }
    // Returns a counted reference that the caller must take over, here with CBasePtr. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    IClassFactory *ClassObject(const Guid &clsid) {
        void *p = nullptr;
        EXPECT_EQ(getClassObject(&clsid, &IID_IClassFactory, &p), vlcom::S_OK);
        return static_cast<IClassFactory *>(p);
    }

    void *lib = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
    DllRegisterServerFn registerServer = nullptr;
};

TEST_F(ModuleTest, AnotherClassIsNotAvailable) {
    Guid other;
    Guid::Parse("{00000000-0000-0000-0000-000000000001}", other);
    // Starts as a non-null value, so the null check below proves that the failing call cleared it.
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(getClassObject(&other, &IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, nullptr);
}

TEST_F(ModuleTest, ObjectsAndLocksKeepTheLibraryLoaded) {
    EXPECT_EQ(canUnloadNow(), vlcom::S_OK);
    CBasePtr<IClassFactory> factoryClass(ClassObject(CLSID_PombixFactory));
    ASSERT_TRUE(factoryClass);
    void *p = nullptr;
    ASSERT_EQ(factoryClass->CreateInstance(nullptr, IID_IPombixFactory, &p), vlcom::S_OK);
    CBasePtr<IPombixFactory> factory(static_cast<IPombixFactory *>(p));
    EXPECT_EQ(factory->GetTargetCount(), 0);
    // Asking the factory class for the other class's interface fails. The half-made object must
    // not stay counted, or the last check of this test would not give S_OK.
    EXPECT_EQ(factoryClass->CreateInstance(nullptr, IID_IPombixGenericImport, &p), vlcom::E_NOINTERFACE);
    // The lock is counted apart from the class object it was taken through, so it outlives the
    // Reset on the next line.
    factoryClass->LockServer(1);
    factoryClass.Reset();
    EXPECT_EQ(canUnloadNow(), vlcom::S_FALSE) << "a factory is alive";
    factory.Reset();
    EXPECT_EQ(canUnloadNow(), vlcom::S_FALSE) << "a lock is held";
    CBasePtr<IClassFactory> importClass(ClassObject(CLSID_PombixGenericImport));
    // The lock taken through the factory's class object is given back through the import's: both
    // share one count for the library.
    importClass->LockServer(0);
    ASSERT_EQ(importClass->CreateInstance(nullptr, IID_IPombixGenericImport, &p), vlcom::S_OK);
    CBasePtr<IPombixGenericImport> import(static_cast<IPombixGenericImport *>(p));
    void *unknown = nullptr;
    ASSERT_EQ(import->QueryInterface(vlcom::IID_IUnknown, &unknown), vlcom::S_OK);
    // QueryInterface added a reference. Without this Release the import object would stay alive
    // and the final check would fail.
    static_cast<vlcom::IUnknown *>(unknown)->Release();
    import.Reset();
    importClass.Reset();
    EXPECT_EQ(canUnloadNow(), vlcom::S_OK);
}

TEST_F(ModuleTest, TheLoadedLibraryRunsTheChooserOfTheProgramsWindowLayer) {
    CBasePtr<IClassFactory> importClass(ClassObject(CLSID_PombixGenericImport));
    void *p = nullptr;
    ASSERT_EQ(importClass->CreateInstance(nullptr, IID_IPombixGenericImport, &p), vlcom::S_OK);
    CBasePtr<IPombixGenericImport> import(static_cast<IPombixGenericImport *>(p));
    // Nothing installed: the chooser comes up empty, and OK ends the hand-over with 0.
    prompts->ExpectDialog(32700, [](CDialog &d) { d.ClickButton(IDOK); });
    EXPECT_EQ(import->ImportFile(nullptr, nullptr), 0);
    // A result of 0 alone could also come from a flow that showed no chooser; this confirms that
    // the queued dialog really came up.
    prompts->VerifyDone();
    import.Reset();
    importClass.Reset();
    EXPECT_EQ(canUnloadNow(), vlcom::S_OK);
}

TEST_F(ModuleTest, RegistrationWritesBothClassesIntoTheClassesRoot) {
    ASSERT_EQ(registerServer(), vlcom::S_OK);
    // Drops the roots already opened in this process, so the values are read back as the library
    // stored them.
    vl::settings::Store::ResetRoots();
    char resolved[PATH_MAX];
    // The library registers its resolved path, so symbolic links in POMBIX_SO have to be followed
    // before comparing.
    ASSERT_NE(realpath(POMBIX_SO, resolved), nullptr);
    auto store = vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot);
    for (const auto &[progId, clsid] : {std::pair{"PombixFactory", CLSID_PombixFactory},
                                        std::pair{"PombixGenericImport", CLSID_PombixGenericImport}}) {
        const std::string key = "CLSID\\" + clsid.ToString();
        struct Entry {
            // The entries lead both ways: from the program name to the class identifier, and from
            // the identifier back to the name and on to the library's path.
            std::string key, value;
        } entries[] = {{progId, progId},
                       {std::string(progId) + "\\CLSID", clsid.ToString()},
                       {key, progId},
                       {key + "\\ProgID", progId},
                       {key + "\\InProcServer32", resolved}};
        for (const Entry &e : entries) {
            vl::settings::Value v;
            ASSERT_EQ(store->GetValue(e.key, "", v), vl::settings::kOk) << e.key;
            EXPECT_EQ(v.text, e.value) << e.key;
        }
        // The probes find the registered library.
        EXPECT_TRUE(IsTargetServerRegistered(clsid));
    }
}

} // namespace
