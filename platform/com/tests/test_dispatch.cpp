// In-process dispatch: members by name (any case) and by id, every variant kind through a
// call, by-reference out parameters, properties, and errors with their code and text.
#include <gtest/gtest.h>

#include "Dispatch.h"
#include "LocalComTest.h"
#include "programs/TestObjects.h"

using namespace vlcom;

namespace {

// An object with a property and an out-parameter method, besides the test echo object.
class CSettingsObject : public CDispatchObject {
public:
    // The property's two handlers capture this, so they are valid only while the object lives. The
    // getter comes first and the putter second, and both work on m_style.
    CSettingsObject() {
        AddProperty(
            "Style", [this](DispArgs &a) { a.SetResult(Variant::Str(m_style)); },
            [this](DispArgs &a) { m_style = a.Str(0); });
        // The list goes back through argument 0 and not as the result, so the caller has to pass a
        // by-reference variant.
        AddMethod("GetStyleList", 1, [](DispArgs &a) {
            a.Out(0) = Variant::Array({Variant::Str("APA"), Variant::Str("Vancouver")});
        });
        AddMethod("ValidateDelimiterPrefs", 2, [](DispArgs &a) {
            std::u16string first = a.Str(0), second = a.Str(1);
            // Each delimiter must have 1 to 7 UTF-16 units and the two must differ: "[" and "]"
            // pass, "[" twice fails, and "12345678" fails with 8 units.
            bool ok = !first.empty() && first.size() <= 7 && !second.empty() && second.size() <= 7 &&
                      first != second;
            a.SetResult(Variant::Bool(ok));
        });
    }
    std::u16string m_style = u"Modern Language Association";
};

class DispatchTest : public vltest::LocalComTest {
protected:
    void SetUp() override {
        LocalComTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code below would run on a runtime that did not start.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(vltest::CreateTestEcho(m_echoPtr.Out()), S_OK);
        m_echo = CDispatchDriver(m_echoPtr.Get());
    }
    // Both holders let go of the echo object before the base class tears down, since a live echo
    // object still holds an application lock.
    void TearDown() override {
        m_echo = CDispatchDriver();
        m_echoPtr.Reset();
        LocalComTest::TearDown();
    }
    CBasePtr<IDispatch> m_echoPtr;
    CDispatchDriver m_echo;
};

TEST_F(DispatchTest, NamesResolveWithoutRegardToCaseToTheirPositions) {
    struct Case {
        const char *name;
        DISPID id;
    } cases[] = {{"Echo", 1}, {"echobytes", 2}, {"CALLSINKNOW", 3}, {"LiveObjects", 5}, {"ping", 11}};
    for (const auto &c : cases) {
        // Reset for each case, so an id left from the case before can't pass for an answer.
        DISPID id = 0;
        EXPECT_EQ(m_echo.GetId(c.name, &id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    DISPID id = 0;
    EXPECT_EQ(m_echo.GetId("NoSuchMember", &id), DISP_E_UNKNOWNNAME);
}

TEST_F(DispatchTest, EveryVariantKindCrossesACallByIdAndByName) {
    CBasePtr<IDispatch> other;
    vltest::CreateTestEcho(other.Out());
    std::vector<Variant> values = {
        Variant(),
        Variant::Null(),
        Variant::I2(-12),
        Variant::I4(1 << 30),
        Variant::Bool(true),
        Variant::R8(-0.125),
        Variant::Date(OleDateFromParts(2024, 2, 29, 13, 45, 10)),
        Variant::Str(u"\u00e9t\u00e9"),
        Variant::Bytes({0, 255, 7}),
        Variant::Array({Variant::I4(1), Variant::Array({Variant::Str("nested")})}),
        Variant::Dispatch(other.Get()),
    };
    // The last value is an object, so equality there means that the same object came back, not a
    // copy of it.
    for (const Variant &v : values) {
        EXPECT_EQ(m_echo.Call(1, {v}), v) << v.Describe();
        EXPECT_EQ(m_echo.Call("echo", {v}), v) << v.Describe();
    }
}

TEST_F(DispatchTest, ByteArrayWithOutParameter) {
    Variant count;
    Variant result = m_echo.Call("EchoBytes", {Variant::Bytes({1, 2, 3, 4}), Variant::ByRef(&count)});
    EXPECT_EQ(result, Variant::Bytes({4, 3, 2, 1}));
    EXPECT_EQ(count, Variant::I4(4));
}

// InvokeByName hands back a status where Call throws. The cases cover a missing argument, a wrong
// type for bytes, an out argument passed by value, and a string where an object is needed.
TEST_F(DispatchTest, ArgumentErrorsAreReportedNotThrown) {
    struct Case {
        const char *name;
        std::vector<Variant> args;
        HRESULT hr;
    } cases[] = {
        {"Echo", {}, DISP_E_BADPARAMCOUNT},
        {"EchoBytes", {Variant::Str("not bytes"), Variant()}, E_INVALIDARG},
        {"EchoBytes", {Variant::Bytes({1}), Variant::I4(0)}, DISP_E_EXCEPTION}, // out by value
        {"CallSinkNow", {Variant::Str("x"), Variant::I4(1)}, DISP_E_TYPEMISMATCH},
    };
    for (auto &c : cases) {
        Variant result;
        ExcepInfo info;
        EXPECT_EQ(m_echo.InvokeByName(c.name, DISPATCH_METHOD, c.args, &result, &info), c.hr) << c.name;
    }
    std::vector<Variant> none;
    // The echo object's ids end at 11, so 99 names no member.
    EXPECT_EQ(m_echo.Invoke(99, DISPATCH_METHOD, none, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, RaisedErrorCarriesCodeAndText) {
    std::vector<Variant> args = {Variant::I4(23003), Variant::Str("Service Error: Busy")};
    ExcepInfo info;
    EXPECT_EQ(m_echo.InvokeByName("Fail", DISPATCH_METHOD, args, nullptr, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(info.code, 23003);
    EXPECT_EQ(info.description, "Service Error: Busy");
    try {
        m_echo.Call("Fail", {Variant::I4(23020), Variant::Str("Service Error: Database Is Read-Only")});
        FAIL() << "no error raised";
    } catch (const CComError &e) {
        // Status is the general dispatch result, the same for every raised error; Code is the
        // number the member itself raised, here 23020.
        EXPECT_EQ(e.Status(), DISP_E_EXCEPTION);
        EXPECT_EQ(e.Code(), 23020);
        EXPECT_EQ(e.Text(), "Service Error: Database Is Read-Only");
    }
}

TEST_F(DispatchTest, PropertiesGetAndPut) {
    auto *obj = new CBaseObject<CSettingsObject>();
    CDispatchDriver d;
    // This takes the one reference that Attach then takes over, so the driver's release at the end
    // of the test frees the object.
    obj->AddRef();
    d.Attach(obj);
    DISPID id;
    ASSERT_EQ(d.GetId("style", &id), S_OK);
    std::vector<Variant> none;
    Variant value;
    ASSERT_EQ(d.Invoke(id, DISPATCH_PROPERTYGET, none, &value, nullptr), S_OK);
    EXPECT_EQ(value, Variant::Str("Modern Language Association"));
    std::vector<Variant> put = {Variant::Str("APA")};
    ASSERT_EQ(d.Invoke(id, DISPATCH_PROPERTYPUT, put, nullptr, nullptr), S_OK);
    // One id serves both directions; the flag chooses the getter or the putter. Reading again
    // proves that the put reached m_style.
    ASSERT_EQ(d.Invoke(id, DISPATCH_PROPERTYGET, none, &value, nullptr), S_OK);
    EXPECT_EQ(value, Variant::Str("APA"));

    Variant list;
    // ByRef ties the argument to the local variable, which the method fills during the call.
    d.Call("GetStyleList", {Variant::ByRef(&list)});
    ASSERT_EQ(list.GetArray().size(), 2u);
    struct Case {
        const char *a, *b;
        bool ok;
    } cases[] = {{"[", "]", true}, {"[", "[", false}, {"", "]", false}, {"12345678", "]", false}};
    for (const auto &c : cases)
        EXPECT_EQ(d.Call("ValidateDelimiterPrefs", {Variant::Str(c.a), Variant::Str(c.b)}),
                  Variant::Bool(c.ok))
            << c.a << " " << c.b;
}

TEST_F(DispatchTest, QueryInterfaceAnswersOwnIdentifiersOnly) {
    void *p = nullptr;
    EXPECT_EQ(m_echoPtr->QueryInterface(IID_IDispatch, &p), S_OK);
    // A successful query hands out a new reference, which has to be given back or the echo object
    // would outlive the fixture.
    static_cast<IDispatch *>(p)->Release();
    Guid other = Guid::New();
    EXPECT_EQ(m_echoPtr->QueryInterface(other, &p), E_NOINTERFACE);
    // p still held the pointer from the first query, so null here shows that a failed query clears
    // it.
    EXPECT_EQ(p, nullptr);
}

// Each echo object holds one lock through its CAppLock member, so the count follows the number of
// live objects: 1, then 2 inside the block, then 1 again.
TEST_F(DispatchTest, ObjectsLockTheApplicationWhileTheyLive) {
    EXPECT_EQ(ComAppLockCount(), 1); // the fixture's echo object
    {
        CBasePtr<IDispatch> second;
        vltest::CreateTestEcho(second.Out());
        EXPECT_EQ(ComAppLockCount(), 2);
        // LiveObjects counts echo objects in the process, so the fixture's object also sees the
        // second one.
        EXPECT_EQ(m_echo.Call("LiveObjects"), Variant::I4(2));
    }
    EXPECT_EQ(ComAppLockCount(), 1);
}

} // namespace
