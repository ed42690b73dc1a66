// The module's class objects and lock count, its registration in the per-user settings and
// the manifest a host reads.
#include "AddinModule.h"
#include "AddinTestEnv.h"
#include "Connect.h"
#include "VlSettings.h"

#include <gtest/gtest.h>

using namespace penroost;
using vl::settings::Root;
using vl::settings::Store;
using vl::settings::Value;

namespace {

// Exercises the module through its public calls: a class id goes into GetAddinClassObject, the
// factory that comes back makes and destroys an object, and AddinModuleLocks shows the count move.
// The registration test registers twice and unregisters twice in one body, so each stage starts
// from the settings the one before it left. StringAt and NumberAt read those settings back by root
// and key. The manifest test goes through no settings; it feeds the text of AddinManifestJson
// straight into ParseAddinManifest.
constexpr char kConnect[] = "{C7E89D1A-C877-426B-AE98-27E86872622E}";

std::string StringAt(Root root, const std::string &key, const std::string &name = "") {
    Value v;
    return Store::ForRoot(root)->GetValue(key, name, v) == vl::settings::kOk ? v.text : "<none>";
}
// 0xFFFFFFFF stands for a failed read, which keeps a missing value from passing for the 1 or 3 the
// tests expect.
uint32_t NumberAt(Root root, const std::string &key, const std::string &name) {
    Value v;
    return Store::ForRoot(root)->GetValue(key, name, v) == vl::settings::kOk ? v.number : 0xFFFFFFFF;
}

} // namespace

TEST(AddinModule, ClassObjectsCountLiveObjects) {
    IAddinClassFactory *factory = nullptr;
    EXPECT_EQ(GetAddinClassObject(kConnect, nullptr), vlcom::E_POINTER);
    EXPECT_EQ(GetAddinClassObject("{00000000-0000-0000-0000-000000000001}", &factory), kClassNotAvailable);
    EXPECT_EQ(GetAddinClassObject("not a class id", &factory), kClassNotAvailable);
    ASSERT_EQ(GetAddinClassObject(kConnect, &factory), vlcom::S_OK);
    IAddinClassFactory *again = nullptr;
    // The same id in lower case must find the same class; the check after it compares pointers, so
    // a second factory with equal behaviour would not do.
    GetAddinClassObject("{c7e89d1a-c877-426b-ae98-27e86872622e}", &again);
    EXPECT_EQ(again, factory); // made once and kept

    void *object = nullptr;
    EXPECT_EQ(factory->CreateInstance(true, &object), kNoAggregation);
    EXPECT_EQ(object, nullptr);
    // The count is compared with its value just before the creation, not with zero, so locks taken
    // elsewhere in the process do not disturb the test.
    const long before = AddinModuleLocks();
    ASSERT_EQ(factory->CreateInstance(false, &object), vlcom::S_OK);
    EXPECT_EQ(AddinModuleLocks(), before + 1);
    // The object goes back to the factory that made it, because a void pointer cannot be deleted
    // by type; this also gives its lock back.
    factory->DestroyInstance(object);
    EXPECT_EQ(AddinModuleLocks(), before);

    IAddinClassFactory *action = nullptr;
    ASSERT_EQ(GetAddinClassObject("{6FDB090C-48B5-4544-974C-FDDA146C44E7}", &action), vlcom::S_OK);
    ASSERT_EQ(action->CreateInstance(true, &object), vlcom::S_OK); // smart-tag classes aggregate
    action->DestroyInstance(object);
}

using ModuleRegistration = AddinSettingsTest;

TEST_F(ModuleRegistration, WritesClassesAddinKeyAndSmartTagKeys) {
    ASSERT_EQ(RegisterAddinModule("/opt/penroost/libpenroost.so"), vlcom::S_OK);
    const std::string clsid = std::string("CLSID\\") + kConnect;
    EXPECT_EQ(StringAt(Root::ClassesRoot, clsid + "\\InprocServer32"), "/opt/penroost/libpenroost.so");
    EXPECT_EQ(StringAt(Root::ClassesRoot, clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(StringAt(Root::ClassesRoot, clsid + "\\ProgID"), "Quiverly.Penroost.Connect.11");
    // The unversioned name leads to the versioned one through CurVer, and both must agree with the
    // ProgID under the class key.
    EXPECT_EQ(StringAt(Root::ClassesRoot, "Quiverly.Penroost.Connect\\CurVer"), "Quiverly.Penroost.Connect.11");
    EXPECT_EQ(StringAt(Root::ClassesRoot, "Quiverly.Penroost.CiteRecognizer.11\\CLSID"),
              "{15FF99BC-4177-4E86-A751-60A1B0BE6BB1}");
    EXPECT_EQ(StringAt(Root::ClassesRoot, clsid + "\\TypeLib"), kTypeLibId);
    EXPECT_EQ(StringAt(Root::ClassesRoot, std::string("TypeLib\\") + kTypeLibId + "\\1.0"),
              "Penroost 1.0 Type Library");
    EXPECT_EQ(NumberAt(Root::CurrentUser, kWordAddinKey, "LoadBehavior"), 3u);
    EXPECT_EQ(StringAt(Root::CurrentUser, kWordAddinKey, "FriendlyName"), "Penroost");
    EXPECT_TRUE(Store::ForRoot(Root::CurrentUser)
                    ->KeyExists("Software\\Microsoft\\Office\\Common\\Smart Tag\\Recognizers\\"
                                "{15FF99BC-4177-4E86-A751-60A1B0BE6BB1}"));

    // A second registration writes the class key afresh and keeps the add-in values.
    Store::ForRoot(Root::ClassesRoot)->SetValue(clsid + "\\Stale", "", Value::String("left over"));
    ASSERT_EQ(RegisterAddinModule("/opt/penroost/libpenroost.so"), vlcom::S_OK);
    // The planted subkey disappears only if registration removes the old class key before it
    // writes the new one; overwriting values would leave it.
    EXPECT_FALSE(Store::ForRoot(Root::ClassesRoot)->KeyExists(clsid + "\\Stale"));
    EXPECT_EQ(NumberAt(Root::CurrentUser, kWordAddinKey, "CommandLineSafe"), 1u);
    EXPECT_EQ(NumberAt(Root::CurrentUser, kWordAddinKey, "LoadBehavior"), 3u);

    ASSERT_EQ(UnregisterAddinModule(), vlcom::S_OK);
    EXPECT_FALSE(Store::ForRoot(Root::ClassesRoot)->KeyExists(clsid));
    EXPECT_FALSE(Store::ForRoot(Root::ClassesRoot)->KeyExists("Quiverly.Penroost.CiteAction"));
    EXPECT_FALSE(Store::ForRoot(Root::CurrentUser)->KeyExists(kWordAddinKey));
    EXPECT_FALSE(Store::ForRoot(Root::ClassesRoot)->KeyExists(std::string("TypeLib\\") + kTypeLibId));
    EXPECT_EQ(UnregisterAddinModule(), vlcom::S_OK); // nothing left to remove is no failure
}

TEST(AddinManifest, HostReadsWhatTheBuildWrites) {
    AddinManifest m;
    std::string error;
    // The quotes in the path must be escaped on writing and restored on reading, or the parse
    // fails or the library path changes.
    ASSERT_TRUE(ParseAddinManifest(AddinManifestJson("/a \"quoted\" path/libpenroost.so"), m, error)) << error;
    EXPECT_EQ(m.library, "/a \"quoted\" path/libpenroost.so");
    EXPECT_EQ(m.connectClsid, kConnect);
    EXPECT_EQ(m.connectProgId, "Quiverly.Penroost.Connect");
    EXPECT_EQ(m.friendlyName, "Penroost");
    EXPECT_EQ(m.loadBehavior, 3u);
    // A library alone does not make a manifest: the parse must refuse it and say why in `error`.
    EXPECT_FALSE(ParseAddinManifest("{\"library\": \"x\"}", m, error));
    EXPECT_FALSE(error.empty());
}
