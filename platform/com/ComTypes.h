// ComTypes.h: the basic types of the automation layer: status codes, interface and class
// identifiers (GUIDs), the error record that a failed call carries, and the UTF-8/UTF-16
// conversions used where automation strings meet the bus.
//
// Contract: every engine boundary of this layer returns an HRESULT (0 or positive = success,
// negative = failure). CComError is the C++ exception that dispatch handlers may throw inside an
// object; the dispatch layer turns it into a DISP_E_EXCEPTION result and never lets it cross
// IDispatch::Invoke. Thread: all functions here are pure and may be called from any thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vlcom {

using HRESULT = int32_t;
using DISPID = int32_t;

constexpr HRESULT MakeHr(uint32_t v) {
    return static_cast<HRESULT>(v);
}

// Status codes; the values are the ones automation clients know.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = MakeHr(0x000401E7);
constexpr HRESULT E_NOTIMPL = MakeHr(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeHr(0x80004002);
constexpr HRESULT E_POINTER = MakeHr(0x80004003);
constexpr HRESULT E_FAIL = MakeHr(0x80004005);
constexpr HRESULT E_UNEXPECTED = MakeHr(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = MakeHr(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = MakeHr(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeHr(0x80070057);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHr(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHr(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHr(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHr(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHr(0x80020006);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHr(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = MakeHr(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = MakeHr(0x8002000A);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHr(0x8002000E);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeHr(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = MakeHr(0x800401F3);
constexpr HRESULT MK_E_UNAVAILABLE = MakeHr(0x800401E3);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHr(0x80040154);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHr(0x80040110);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = MakeHr(0x80080005);
constexpr HRESULT RPC_E_SERVER_DIED = MakeHr(0x80010007);
constexpr HRESULT RPC_E_DISCONNECTED = MakeHr(0x80010108);
constexpr HRESULT RPC_E_WRONG_THREAD = MakeHr(0x8001010E);
constexpr HRESULT RPC_E_TIMEOUT = MakeHr(0x8001011F);
constexpr HRESULT RPC_E_UNAVAILABLE = MakeHr(0x800706BA); // no bus: cross-process automation is off

inline bool Succeeded(HRESULT hr) {
    return hr >= 0;
}
inline bool Failed(HRESULT hr) {
    return hr < 0;
}

// A short English text for a status code ("Unknown name.", ...), for messages.
std::string HResultText(HRESULT hr);

// An interface or class identifier. Text form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with
// upper-case hexadecimal digits (parsing accepts either case, with or without braces).
struct Guid {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    bool IsNull() const;
    std::string ToString() const;
    // The 32 hexadecimal digits alone, for bus names and object paths.
    std::string ToHex() const;
    static bool Parse(std::string_view text, Guid &out);
    // A new random identifier (version 4), from the system's random source.
    static Guid New();

    friend bool operator==(const Guid &a, const Guid &b);
    friend bool operator!=(const Guid &a, const Guid &b) { return !(a == b); }
    friend bool operator<(const Guid &a, const Guid &b);
};

// The identifiers every object answers to.
extern const Guid IID_IUnknown;
extern const Guid IID_IDispatch;

// What a failed call reports beyond its status: the error's own code (a service status such as
// 23003, or 0), the source and the description text.
struct ExcepInfo {
    int32_t code = 0;
    HRESULT scode = S_OK;
    std::string source;
    std::string description;

    void Clear() { *this = ExcepInfo(); }
};

// Exception thrown inside dispatch handlers (and by CDispatchDriver::Call on the client side):
// a status, an optional error code and a text.
class CComError : public std::runtime_error {
public:
    CComError(HRESULT hr, std::string text, int32_t code = 0)
        : std::runtime_error(text), m_hr(hr), m_code(code), m_text(std::move(text)) {}
    explicit CComError(HRESULT hr) : CComError(hr, HResultText(hr)) {}
    // An automation error raised by a method: DISP_E_EXCEPTION with the given code and text.
    static CComError Exception(int32_t code, std::string text) {
        return CComError(DISP_E_EXCEPTION, std::move(text), code);
    }

    HRESULT Status() const { return m_hr; }
    int32_t Code() const { return m_code; }
    const std::string &Text() const { return m_text; }

private:
    HRESULT m_hr;
    int32_t m_code;
    std::string m_text;
};

// UTF-16 <-> UTF-8. Unpaired surrogates and invalid UTF-8 sequences become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

} // namespace vlcom
