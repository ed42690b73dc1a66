// The add-in objects the library programs call: requests queue, nothing runs inside the call.
#include "AddinObjects.h"
#include "CommandsFixture.h"
#include "DeferredRequests.h"

#include "Dispatch.h"

namespace penroost {
namespace {

class AddinObjectsTest : public CommandsTest {
protected:
    void TearDown() override {
        SetChangedRecordHandler({});
        CommandsTest::TearDown();
    }
    static vlcom::HRESULT Call(vlcom::IDispatch *object, vlcom::DISPID id, std::vector<vlcom::Variant> args,
                               vlcom::Variant *result = nullptr) {
        vlcom::ExcepInfo error;
        return object->Invoke(id, vlcom::DISPATCH_METHOD, args, result, &error);
    }
};

std::vector<vlcom::Variant> Strings(std::initializer_list<const char *> values) {
    std::vector<vlcom::Variant> v;
    for (const char *s : values)
        v.push_back(vlcom::Variant::Str(std::string_view(s)));
    return v;
}

TEST_F(AddinObjectsTest, ChangedRecordCarriesItsFamilysValuesAndFlag) {
    std::vector<std::u16string> seen;
    SetChangedRecordHandler([&](const std::vector<std::u16string> &values, int flag) {
        seen.push_back(values.back() + (flag ? u"/1" : u"/0"));
    });
    vlcom::IDispatch *own = CreateAddinObject("VLAddin");
    vlcom::IDispatch *sibling = CreateAddinObject("WTAddin");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(Call(own, 7, Strings({"Old", "1999", "x", "New", "2000", "y6"})), vlcom::S_OK);
    EXPECT_EQ(Call(sibling, 7, Strings({"Old", "1999", "New", "y4"})), vlcom::S_OK);
    // The wrong number of values is refused, not padded.
    EXPECT_EQ(Call(own, 7, Strings({"Old", "1999", "New", "y4"})), vlcom::DISP_E_BADPARAMCOUNT);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(PendingCommandCount(), 2u);
    RunLoop(5);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"y6/1", u"y4/0"}));
    own->Release();
    sibling->Release();
}

TEST_F(AddinObjectsTest, RequestsQueueAndQuestionsAnswerAtOnce) {
    vlcom::IDispatch *own = CreateAddinObject("VLAddin");
    SetHostMainWindow([] { return 4242; });
    vlcom::Variant window;
    EXPECT_EQ(Call(own, 1, {}, &window), vlcom::S_OK);
    int32_t hwnd = 0;
    window.ToI4(hwnd);
    EXPECT_EQ(hwnd, 4242);
    SetHostMainWindow({});

    // Insert (its argument is ignored) and format both wait for the loop.
    EXPECT_EQ(Call(own, 2, {vlcom::Variant::I4(0)}), vlcom::S_OK);
    EXPECT_EQ(Call(own, 3, {}), vlcom::S_OK);
    EXPECT_EQ(PendingCommandCount(), 2u);
    ClearPendingCommands();
    own->Release();
}

TEST(AddinObjects, OnlyTheTwoClassesAreMade) {
    EXPECT_EQ(CreateAddinObject("CBackgroundSink"), nullptr);
    EXPECT_EQ(CreateAddinObject("DllUnregisterServer"), nullptr);
}

} // namespace
} // namespace penroost
