// The service statuses, the service request's cache and factory, the out-parameter rule and
// the user-interface service with the plug-in commands in the menu.
#include "plugins/ServiceRequest.h"
#include "plugins/UIService.h"

#include <gtest/gtest.h>

namespace {

using namespace KWServices;

// Checks the parts beneath the services without loading any library. Statuses become texts or
// exceptions, and a guard turns exceptions back into a status at the edge of a method. The request
// hands out service objects whose life depends on reference counts, so several tests follow a
// count step by step. The last tests pass callbacks through the user-interface service into the
// process-wide command list, which has to be cleared between tests.
TEST(ServiceErrorTest, TextsOfStatuses) {
    struct Case {
        int status;
        const char *text;
    };
    // A number without a text of its own, such as 23009, falls back to the generic text. The last
    // case is 88537, whose low 16 bits are 23001.
    const Case cases[] = {
        {0, ""},
        {23001, "Service Error: Record Locked"},
        {23024, "Service Error Remote Connection: Host DB Not Found"},
        {23046, "Service Error: Cannot Create Data Folder"},
        {23000, "Service Error: Generic"},
        {23009, "Service Error: Generic"},
        {7401, "Service Error: Generic"},                // an engine code is not passed on
        {23001 + 65536, "Service Error: Record Locked"}, // compared as 16 bits
    };
    for (const Case &c : cases)
        EXPECT_STREQ(ServiceErrorText(c.status), c.text) << c.status;
}

TEST(ServiceErrorTest, ThrowsOnlyForFailuresAndGuardMapsThemToTheMethodStatus) {
    EXPECT_NO_THROW(ThrowServiceError(0));
    try {
        ThrowServiceError(23020);
        // Reached only if the call above did not throw.
        FAIL();
    } catch (const CServiceError &e) {
        EXPECT_EQ(e.GetStatus(), 23020);
        EXPECT_STREQ(e.what(), "Service Error: Database Is Read-Only");
    }
    // The engine's 7401 must not leave a service method as it is; without a second argument the
    // guard returns the generic status.
    EXPECT_EQ(RunService([] { ThrowServiceError(7401); }), kServiceGeneric);
    // The second argument is the status for a foreign exception, so a method can choose what its
    // callers see when memory runs out.
    EXPECT_EQ(RunService([] { throw std::bad_alloc(); }, kServiceRecordLocked), kServiceRecordLocked);
    EXPECT_EQ(RunService([] {}), kServiceOk);
}

TEST(ServiceRequestTest, CachesOneObjectPerNumberAndMakesNothingForUnknownNumbers) {
    CServiceRequestImp request(3, kHostInteractive);
    EXPECT_EQ(request.GetPluginIndex(), 3);
    EXPECT_EQ(request.GetHostMode(), kHostInteractive);
    Kestrelwood::IBase *ui = request.GetService(kUIService);
    ASSERT_NE(ui, nullptr);
    // The same pointer must come back, as the request keeps one object for a service number.
    EXPECT_EQ(request.GetService(kUIService), ui);
    EXPECT_EQ(request.QueryService(kUIService), ui);
    // The number given to the request is handed on to the service, which ties later menu commands
    // to their plug-in.
    EXPECT_EQ(static_cast<IUIServiceImp *>(ui)->GetPluginNumber(), 3);
    EXPECT_EQ(request.GetService(200), nullptr);
    // A number outside the range gives null like an unknown one, so callers test the pointer.
    EXPECT_EQ(request.GetService(-1), nullptr);
}

TEST(ServiceRequestTest, NewServiceStartsAtZeroAndOutlivesTheRequestWhileRetained) {
    // Made on the heap because DeleteThis destroys it below.
    auto *request = new CServiceRequestImp(1, kHostInteractive);
    Kestrelwood::IBase *fresh = request->CreateService(kUIService);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<Kestrelwood::CBaseObject<IUIServiceImp> *>(fresh)->GetRefCount(), 0);
    // With a count of 0 there is no reference to release, so the object is deleted directly.
    fresh->DeleteThis();

    Kestrelwood::IBase *cached = request->GetService(kUIService);
    auto *counted = static_cast<Kestrelwood::CBaseObject<IUIServiceImp> *>(cached);
    EXPECT_EQ(counted->GetRefCount(), 1); // the request's own reference
    // The count goes from 1 to 2 here, back to 1 when the request goes, and to 0 with the last
    // Release, after which counted must not be used.
    cached->Retain();
    request->DeleteThis();
    EXPECT_EQ(counted->GetRefCount(), 1); // the plug-in's reference keeps it
    cached->Release();
}

// Neither the cached nor the new kind may be had in this mode, so CreateService is no way around
// the rule.
TEST(ServiceRequestTest, ServicesInstanceHasNoUserInterfaceService) {
    CServiceRequestImp request(1, kHostServicesHelper);
    EXPECT_EQ(request.GetService(kUIService), nullptr);
    EXPECT_EQ(request.CreateService(kUIService), nullptr);
}

// Follows an out-parameter that owns one reference to what it holds. Storing a takes its count
// from 0 to 1, and storing a again leaves it at 1. Replacing it releases a and retains b.
TEST(ServiceOutParameterTest, HeldObjectIsKeptWithoutAnotherReference) {
    auto *a = new Kestrelwood::CBaseObject<IUIServiceImp>(1);
    auto *b = new Kestrelwood::CBaseObject<IUIServiceImp>(2);
    IUIService *out = nullptr;
    SetOut<IUIService>(&out, a);
    EXPECT_EQ(a->GetRefCount(), 1);
    SetOut<IUIService>(&out, a);
    EXPECT_EQ(a->GetRefCount(), 1);
    b->Retain(); // keeps b alive for the checks below
    SetOut<IUIService>(&out, b);
    EXPECT_EQ(out, b);
    EXPECT_EQ(b->GetRefCount(), 2); // a is released and gone
    // Storing null gives back the parameter's reference, so b falls from 2 to the test's own 1.
    SetOut<IUIService>(&out, nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(b->Release(), 0);
}

// A callback that counts its commands and its references.
class CountingCallback final : public IUIServiceNotifyCallback {
public:
    void DeleteThis() override { delete this; }
    int Retain() override { return ++count; }
    int Release() override {
        // The new count is kept in a local because the member is gone after the delete.
        int n = --count;
        if (n == 0)
            delete this;
        return n;
    }
    void OnCommand() override { ++*runs; }
    // Starts at 0, so the first Retain comes from whoever keeps the callback.
    int count = 0;
    // Points to a counter in the test, which can still be read after the callback has deleted
    // itself.
    int *runs = nullptr;
};

// The command list and the modeless handler outlast a test. One handler captures a local vector by
// reference, so it must not stay set.
class UIServiceTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClearPluginCommands();
        SetEnableModelessHandler(nullptr);
    }
};

TEST_F(UIServiceTest, CommandsOfTwoPluginsKeepRegistrationOrderAndRunTheirCallbacks) {
    int runs1 = 0, runs2 = 0;
    auto *c1 = new CountingCallback;
    c1->runs = &runs1;
    auto *c2 = new CountingCallback;
    c2->runs = &runs2;
    Kestrelwood::CBaseObject<IUIServiceImp> ui1(1), ui2(2);
    EXPECT_EQ(ui1.AddMenuCommand("Web Publisher...", c1), kServiceOk);
    EXPECT_EQ(ui2.AddMenuCommand("Second", c2), kServiceOk);
    // A missing text or callback is refused and nothing is stored, which the list of two texts
    // below confirms.
    EXPECT_EQ(ui2.AddMenuCommand(nullptr, c2), kServiceGeneric);
    EXPECT_EQ(ui2.AddMenuCommand("No callback", nullptr), kServiceGeneric);
    EXPECT_EQ(c1->count, 1);

    EXPECT_EQ(GetPluginCommandTexts(), (std::vector<std::string>{"Web Publisher...", "Second"}));

    EXPECT_TRUE(RunPluginCommand(kCmdFirstPlugin + 1));
    // Two commands take the offsets 0 and 1, so 2 is past the end and runs nothing.
    EXPECT_FALSE(RunPluginCommand(kCmdFirstPlugin + 2));
    EXPECT_FALSE(RunPluginCommand(kCmdPluginsPlaceholder));
    EXPECT_EQ(runs1, 0);
    EXPECT_EQ(runs2, 1);

    // Without this extra reference, clearing the list would delete c1 before its count could be
    // read.
    c1->Retain();
    ClearPluginCommands();
    EXPECT_EQ(c1->count, 1); // the list's reference is gone
    EXPECT_TRUE(GetPluginCommandTexts().empty());
    c1->Release();
}

TEST_F(UIServiceTest, BeginAndEndModalSwitchTheProgramsModelessWindows) {
    std::vector<bool> calls;
    SetEnableModelessHandler([&](bool enable) { calls.push_back(enable); });
    Kestrelwood::CBaseObject<IUIServiceImp> ui(1);
    EXPECT_TRUE(ui.BeginModal(nullptr));
    EXPECT_TRUE(IsPluginModalActive());
    EXPECT_EQ(ui.EndModal(), kServiceOk);
    EXPECT_FALSE(IsPluginModalActive());
    // Beginning the modal state switches the windows off once, and ending it switches them on
    // once.
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

} // namespace
