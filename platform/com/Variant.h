// Variant.h: the automation value type. A Variant holds one of: empty, null, 16 and 32-bit
// integers, bool, double, date, string (UTF-16), byte array, array of variants, a dispatch
// object, an error value (a missing optional argument), or a reference to another Variant (an
// out or in/out parameter).
//
// Contract: a Variant that holds a dispatch object owns one reference to it (copies add one,
// destruction releases it). A by-reference Variant does not own its target; the target must
// outlive the call it is passed to. The To... coercions follow by-reference values and return
// S_OK, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW. Thread: a Variant holding a dispatch object
// belongs to the automation thread; other Variants are plain values.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ComInterfaces.h"

namespace vlcom {

// Variant type codes, as automation clients know them.
enum VarType : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UI1 = 17,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

class Variant {
public:
    Variant() = default;
    Variant(const Variant &) = default;
    Variant(Variant &&) noexcept = default;
    Variant &operator=(const Variant &) = default;
    Variant &operator=(Variant &&) noexcept = default;
    ~Variant() = default;

    static Variant Null();
    static Variant I2(int16_t v);
    static Variant I4(int32_t v);
    static Variant Bool(bool v);
    static Variant R8(double v);
    // An automation date: days since 30 December 1899, the fraction being the time of day.
    static Variant Date(double v);
    static Variant Str(std::u16string v);
    static Variant Str(std::string_view utf8);
    static Variant Bytes(std::vector<uint8_t> v);
    static Variant Array(std::vector<Variant> v);
    // Takes its own reference on p (p may be null: a null dispatch value).
    static Variant Dispatch(IDispatch *p);
    // Wraps p, which already carries one reference that the Variant takes over.
    static Variant AdoptDispatch(IDispatch *p);
    static Variant Error(HRESULT scode);
    // A missing optional argument.
    static Variant Missing() { return Error(DISP_E_PARAMNOTFOUND); }
    static Variant ByRef(Variant *target);

    // VT_ARRAY | VT_UI1 for byte arrays, VT_ARRAY | VT_VARIANT for arrays, VT_BYREF |
    // VT_VARIANT for references.
    uint16_t Type() const;
    bool IsEmpty() const { return Type() == VT_EMPTY; }
    bool IsByRef() const { return Type() == (VT_BYREF | VT_VARIANT); }
    bool IsMissing() const;

    // The value itself, following a reference.
    const Variant &Deref() const;
    Variant &Deref();
    // The target of a by-reference value, or null.
    Variant *RefTarget() const;

    // Exact accessors: the stored value when the type matches (no reference following), else a
    // default value.
    int16_t GetI2() const;
    int32_t GetI4() const;
    bool GetBool() const;
    double GetR8() const;
    double GetDate() const;
    const std::u16string &GetStr() const;
    const std::vector<uint8_t> &GetBytes() const;
    const std::vector<Variant> &GetArray() const;
    std::vector<Variant> &GetArray();
    // Borrowed: no reference is added.
    IDispatch *GetDispatch() const;
    // The status of an error value (0 for other kinds).
    HRESULT GetError() const;

    // Coercions (after following a reference).
    HRESULT ToI2(int16_t &out) const;
    HRESULT ToI4(int32_t &out) const;
    HRESULT ToBool(bool &out) const;
    HRESULT ToR8(double &out) const;
    HRESULT ToStr(std::u16string &out) const;
    HRESULT ToUtf8(std::string &out) const;
    HRESULT ToBytes(std::vector<uint8_t> &out) const;
    // Stores a new reference to the dispatch value (null allowed) in out.
    HRESULT ToDispatch(IDispatch **out) const;

    void Clear() { m_value = std::monostate(); }

    // Deep equality of values (dispatch values compare by pointer; references by target).
    friend bool operator==(const Variant &a, const Variant &b);
    friend bool operator!=(const Variant &a, const Variant &b) { return !(a == b); }

    // A short description such as "I4 42" or "BSTR \"x\"", for messages and test output.
    std::string Describe() const;

private:
    struct NullTag {
        bool operator==(const NullTag &) const { return true; }
    };
    struct DateTag {
        double value;
        bool operator==(const DateTag &o) const { return value == o.value; }
    };
    struct ErrorTag {
        HRESULT scode;
        bool operator==(const ErrorTag &o) const { return scode == o.scode; }
    };
    struct RefTag {
        Variant *target;
        bool operator==(const RefTag &o) const { return target == o.target; }
    };
    // Holds one reference to a dispatch object.
    class DispHolder {
    public:
        DispHolder() = default;
        explicit DispHolder(IDispatch *adopted) : m_p(adopted) {}
        DispHolder(const DispHolder &o);
        DispHolder(DispHolder &&o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
        DispHolder &operator=(const DispHolder &o);
        DispHolder &operator=(DispHolder &&o) noexcept;
        ~DispHolder();
        IDispatch *Get() const { return m_p; }
        bool operator==(const DispHolder &o) const { return m_p == o.m_p; }

    private:
        IDispatch *m_p = nullptr;
    };

    using Value =
        std::variant<std::monostate, NullTag, int16_t, int32_t, bool, double, DateTag, std::u16string,
                     std::vector<uint8_t>, std::vector<Variant>, DispHolder, ErrorTag, RefTag>;
    // A variant holding `value` as the alternative of its type; the factories' one body.
    template <class T> static Variant Holding(T value);
    Value m_value;
};

// Automation dates from and to calendar parts (proleptic Gregorian calendar).
double OleDateFromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
bool OleDateToParts(double date, int &year, int &month, int &day, int &hour, int &minute, int &second);

// The value as text, a flag or a number, for replies read whole; a value that does not
// convert gives the empty text, false or 0 (a null string is empty).
inline std::u16string TextOf(const Variant &v) {
    std::u16string s;
    v.ToStr(s);
    return s;
}
inline bool BoolOf(const Variant &v) {
    bool b = false;
    v.ToBool(b);
    return b;
}
inline int32_t IntOf(const Variant &v) {
    int32_t i = 0;
    v.ToI4(i);
    return i;
}

} // namespace vlcom
