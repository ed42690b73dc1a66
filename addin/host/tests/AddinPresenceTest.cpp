// The add-in's presence on a real session bus: the product's object in the running-object
// table and its queued bus name, swapped when the product changes.
#include "AddinPresence.h"

#include "BusTestSupport.h"
#include "ComRuntime.h"
#include "Dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace penroost;
using namespace vlcom;

namespace {

const auto *const g_env = ::testing::AddGlobalTestEnvironment(new vltest::TestBusEnvironment);

class NamedObject : public CDispatchObject {
public:
    explicit NamedObject(std::string name) : m_name(std::move(name)) {
        AddMethod("Name", 0, [this](DispArgs &a) { a.SetResult(Variant::Str(m_name)); });
    }

private:
    std::string m_name;
};

class PresenceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ComInitialize(), S_OK) << "no session bus"; }
    void TearDown() override { ComUninitialize(); }

    CAddinPresence MakePresence() {
        return CAddinPresence([this](const char *cls) -> IDispatch * {
            made.push_back(cls);
            auto *o = new CBaseObject<NamedObject>(cls);
            o->AddRef();
            return o;
        });
    }
    // Whether the table answers `id` with one of this test's objects (tests of other programs
    // on the same bus may register the same ids; theirs do not count).
    static bool Registered(const char *id) {
        Guid g;
        Guid::Parse(id, g);
        IDispatch *out = nullptr;
        if (Failed(ComGetActiveObject(g, &out)) || out == nullptr)
            return false;
        std::vector<Variant> args;
        Variant name;
        ExcepInfo error;
        const HRESULT hr = out->Invoke(1, DISPATCH_METHOD, args, &name, &error);
        out->Release();
        std::string text;
        return Succeeded(hr) && Succeeded(name.ToUtf8(text)) && (text == "VLAddin" || text == "WTAddin");
    }
    static bool NameHeld(const char *presence) {
        std::string owner;
        return Succeeded(ComGetNameOwner(PresenceBusName(presence), &owner)) && owner == ComUniqueName();
    }

    std::vector<std::string> made;
};

const char kSiblingId[] = "{BE4E2FF2-8234-4FEC-A646-2256A1A09AC1}";
const char kOwnId[] = "{BE4E2FF3-8234-4FEC-A646-2256A1A09AC1}";

} // namespace

TEST(PresenceBusName, KeepsLettersAndEncodesTheRest) {
    EXPECT_EQ(PresenceBusName("Vellicor Pnrt"), "org.vellicor.Presence.Vellicor_20Pnrt");
    EXPECT_EQ(PresenceBusName("Penroost"), "org.vellicor.Presence.Penroost");
    EXPECT_THROW(AddinProductAt(3), std::out_of_range);
}

TEST_F(PresenceTest, SwitchingProductsSwapsObjectAndNameAndRepeatingOneKeepsIt) {
    CAddinPresence presence = MakePresence();
    presence.RegisterAddinObjects(kProductVellicor);
    EXPECT_TRUE(Registered(kOwnId));
    EXPECT_TRUE(NameHeld("Vellicor Pnrt"));

    presence.RegisterAddinObjects(kProductSibling);
    EXPECT_FALSE(Registered(kOwnId));
    EXPECT_TRUE(Registered(kSiblingId));
    EXPECT_FALSE(NameHeld("Vellicor Pnrt"));
    EXPECT_TRUE(NameHeld("Penroost"));

    // The web edition shows itself by its name alone.
    presence.RegisterAddinObjects(kProductWeb);
    EXPECT_FALSE(Registered(kOwnId));
    EXPECT_FALSE(Registered(kSiblingId));
    EXPECT_TRUE(NameHeld("Quiverly Web Pnrt"));
    EXPECT_EQ(made, (std::vector<std::string>{"VLAddin", "WTAddin"}));

    presence.Clear();
    EXPECT_FALSE(NameHeld("Quiverly Web Pnrt"));

    // The same product twice leaves one registration and keeps the name. (One test: the
    // names are fixed, and a second test process on the bus would queue behind this one.)
    presence.RegisterAddinObjects(kProductVellicor);
    presence.RegisterAddinObjects(kProductVellicor);
    EXPECT_TRUE(NameHeld("Vellicor Pnrt"));
    EXPECT_TRUE(Registered(kOwnId));
    presence.Clear();
    // One revoke took the only entry away.
    EXPECT_FALSE(Registered(kOwnId));
}
