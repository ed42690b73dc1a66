// Variant.cpp: construction, coercion and comparison of automation values, and the automation
// date arithmetic.
#include "Variant.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace vlcom {

const Guid IID_IDispatchInfo = {0x7D1C4B2E, 0x51A3, 0x4C8E, {0x9B, 0x6F, 0x2A, 0x44, 0x0E, 0x93, 0x1D, 0x58}};

Variant::DispHolder::DispHolder(const DispHolder &o) : m_p(o.m_p) {
    if (m_p != nullptr)
        m_p->AddRef();
}

Variant::DispHolder &Variant::DispHolder::operator=(const DispHolder &o) {
    if (o.m_p != nullptr)
        o.m_p->AddRef();
    IDispatch *old = m_p;
    m_p = o.m_p;
    if (old != nullptr)
        old->Release();
    return *this;
}

Variant::DispHolder &Variant::DispHolder::operator=(DispHolder &&o) noexcept {
    if (this != &o) {
        IDispatch *old = m_p;
        m_p = o.m_p;
        o.m_p = nullptr;
        if (old != nullptr)
            old->Release();
    }
    return *this;
}

Variant::DispHolder::~DispHolder() {
    if (m_p != nullptr)
        m_p->Release();
}

template <class T> Variant Variant::Holding(T value) {
    Variant v;
    v.m_value = std::move(value);
    return v;
}

Variant Variant::Null() { return Holding(NullTag{}); }
Variant Variant::I2(int16_t x) { return Holding(x); }
Variant Variant::I4(int32_t x) { return Holding(x); }
Variant Variant::Bool(bool x) { return Holding(x); }
Variant Variant::R8(double x) { return Holding(x); }
Variant Variant::Date(double x) { return Holding(DateTag{x}); }
Variant Variant::Str(std::u16string x) { return Holding(std::move(x)); }
Variant Variant::Str(std::string_view utf8) {
    return Str(Utf8ToUtf16(utf8));
}
Variant Variant::Bytes(std::vector<uint8_t> x) { return Holding(std::move(x)); }
Variant Variant::Array(std::vector<Variant> x) { return Holding(std::move(x)); }
Variant Variant::Dispatch(IDispatch *p) {
    if (p != nullptr)
        p->AddRef();
    return AdoptDispatch(p);
}
Variant Variant::AdoptDispatch(IDispatch *p) { return Holding(DispHolder(p)); }
Variant Variant::Error(HRESULT scode) { return Holding(ErrorTag{scode}); }
Variant Variant::ByRef(Variant *target) { return Holding(RefTag{target}); }

uint16_t Variant::Type() const {
    switch (m_value.index()) {
    case 0:
        return VT_EMPTY;
    case 1:
        return VT_NULL;
    case 2:
        return VT_I2;
    case 3:
        return VT_I4;
    case 4:
        return VT_BOOL;
    case 5:
        return VT_R8;
    case 6:
        return VT_DATE;
    case 7:
        return VT_BSTR;
    case 8:
        return VT_ARRAY | VT_UI1;
    case 9:
        return VT_ARRAY | VT_VARIANT;
    case 10:
        return VT_DISPATCH;
    case 11:
        return VT_ERROR;
    case 12:
        return VT_BYREF | VT_VARIANT;
    }
    return VT_EMPTY;
}

bool Variant::IsMissing() const {
    const Variant &v = Deref();
    auto *e = std::get_if<ErrorTag>(&v.m_value);
    return e != nullptr && e->scode == DISP_E_PARAMNOTFOUND;
}

const Variant &Variant::Deref() const {
    const Variant *v = this;
    // A chain of references is followed to its end (bounded, in case of a cycle).
    for (int i = 0; i < 8; ++i) {
        auto *r = std::get_if<RefTag>(&v->m_value);
        if (r == nullptr || r->target == nullptr)
            break;
        v = r->target;
    }
    return *v;
}

Variant &Variant::Deref() {
    return const_cast<Variant &>(static_cast<const Variant *>(this)->Deref());
}

Variant *Variant::RefTarget() const {
    auto *r = std::get_if<RefTag>(&m_value);
    return r != nullptr ? r->target : nullptr;
}

template <class T> static const T &GetOr(const auto &value) {
    static const T empty{};
    auto *p = std::get_if<T>(&value);
    return p != nullptr ? *p : empty;
}

int16_t Variant::GetI2() const {
    return GetOr<int16_t>(m_value);
}
int32_t Variant::GetI4() const {
    return GetOr<int32_t>(m_value);
}
bool Variant::GetBool() const {
    return GetOr<bool>(m_value);
}
double Variant::GetR8() const {
    return GetOr<double>(m_value);
}
double Variant::GetDate() const {
    auto *p = std::get_if<DateTag>(&m_value);
    return p != nullptr ? p->value : 0.0;
}
const std::u16string &Variant::GetStr() const {
    return GetOr<std::u16string>(m_value);
}
const std::vector<uint8_t> &Variant::GetBytes() const {
    return GetOr<std::vector<uint8_t>>(m_value);
}
const std::vector<Variant> &Variant::GetArray() const {
    return GetOr<std::vector<Variant>>(m_value);
}
std::vector<Variant> &Variant::GetArray() {
    if (!std::holds_alternative<std::vector<Variant>>(m_value))
        m_value = std::vector<Variant>();
    return std::get<std::vector<Variant>>(m_value);
}
IDispatch *Variant::GetDispatch() const {
    auto *p = std::get_if<DispHolder>(&m_value);
    return p != nullptr ? p->Get() : nullptr;
}

HRESULT Variant::GetError() const {
    auto *p = std::get_if<ErrorTag>(&m_value);
    return p != nullptr ? p->scode : 0;
}

// Numeric value of the scalar kinds, for the integer and double coercions.
static bool NumericValue(const auto &value, double &out) {
    return std::visit(
        [&](const auto &x) -> bool {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, int16_t> || std::is_same_v<X, int32_t> ||
                          std::is_same_v<X, double>) {
                out = static_cast<double>(x);
                return true;
            } else if constexpr (std::is_same_v<X, bool>) {
                out = x ? -1.0 : 0.0; // automation true is -1
                return true;
            } else {
                return false;
            }
        },
        value);
}

HRESULT Variant::ToR8(double &out) const {
    const Variant &v = Deref();
    if (auto *d = std::get_if<DateTag>(&v.m_value)) {
        out = d->value;
        return S_OK;
    }
    if (auto *s = std::get_if<std::u16string>(&v.m_value)) {
        std::string t = Utf16ToUtf8(*s);
        char *end = nullptr;
        double d = std::strtod(t.c_str(), &end);
        if (t.empty() || end == nullptr || *end != '\0')
            return DISP_E_TYPEMISMATCH;
        out = d;
        return S_OK;
    }
    return NumericValue(v.m_value, out) ? S_OK : DISP_E_TYPEMISMATCH;
}

template <class I> static HRESULT ToInteger(const Variant &v, I &out) {
    double d;
    HRESULT hr = v.ToR8(d);
    if (Failed(hr))
        return hr;
    if (!std::isfinite(d))
        return DISP_E_OVERFLOW;
    // Fractions round half to even, as automation coercion does.
    double r = std::nearbyint(d);
    if (r < static_cast<double>(std::numeric_limits<I>::min()) ||
        r > static_cast<double>(std::numeric_limits<I>::max()))
        return DISP_E_OVERFLOW;
    out = static_cast<I>(r);
    return S_OK;
}

HRESULT Variant::ToI2(int16_t &out) const {
    return ToInteger(*this, out);
}
HRESULT Variant::ToI4(int32_t &out) const {
    return ToInteger(*this, out);
}

HRESULT Variant::ToBool(bool &out) const {
    const Variant &v = Deref();
    if (auto *b = std::get_if<bool>(&v.m_value)) {
        out = *b;
        return S_OK;
    }
    if (auto *s = std::get_if<std::u16string>(&v.m_value)) {
        std::string t = Utf16ToUtf8(*s);
        for (auto &c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (t == "true" || t == "#true#") {
            out = true;
            return S_OK;
        }
        if (t == "false" || t == "#false#") {
            out = false;
            return S_OK;
        }
    }
    double d;
    HRESULT hr = v.ToR8(d);
    if (Failed(hr))
        return hr;
    out = d != 0.0;
    return S_OK;
}

HRESULT Variant::ToStr(std::u16string &out) const {
    const Variant &v = Deref();
    if (auto *s = std::get_if<std::u16string>(&v.m_value)) {
        out = *s;
        return S_OK;
    }
    char buf[64];
    if (auto *i = std::get_if<int16_t>(&v.m_value))
        std::snprintf(buf, sizeof buf, "%d", *i);
    else if (auto *i4 = std::get_if<int32_t>(&v.m_value))
        std::snprintf(buf, sizeof buf, "%d", *i4);
    else if (auto *d = std::get_if<double>(&v.m_value))
        std::snprintf(buf, sizeof buf, "%.15g", *d);
    else if (auto *b = std::get_if<bool>(&v.m_value))
        std::snprintf(buf, sizeof buf, "%s", *b ? "True" : "False");
    else if (std::holds_alternative<std::monostate>(v.m_value))
        buf[0] = '\0';
    else
        return DISP_E_TYPEMISMATCH;
    out = Utf8ToUtf16(buf);
    return S_OK;
}

HRESULT Variant::ToUtf8(std::string &out) const {
    std::u16string s;
    HRESULT hr = ToStr(s);
    if (Succeeded(hr))
        out = Utf16ToUtf8(s);
    return hr;
}

HRESULT Variant::ToBytes(std::vector<uint8_t> &out) const {
    const Variant &v = Deref();
    if (auto *b = std::get_if<std::vector<uint8_t>>(&v.m_value)) {
        out = *b;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT Variant::ToDispatch(IDispatch **out) const {
    if (out == nullptr)
        return E_POINTER;
    const Variant &v = Deref();
    if (auto *d = std::get_if<DispHolder>(&v.m_value)) {
        *out = d->Get();
        if (*out != nullptr)
            (*out)->AddRef();
        return S_OK;
    }
    if (std::holds_alternative<std::monostate>(v.m_value) || std::holds_alternative<NullTag>(v.m_value)) {
        *out = nullptr;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

bool operator==(const Variant &a, const Variant &b) {
    return a.m_value == b.m_value;
}

std::string Variant::Describe() const {
    char buf[64];
    switch (Type()) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_NULL:
        return "NULL";
    case VT_I2:
        std::snprintf(buf, sizeof buf, "I2 %d", GetI2());
        return buf;
    case VT_I4:
        std::snprintf(buf, sizeof buf, "I4 %d", GetI4());
        return buf;
    case VT_BOOL:
        return GetBool() ? "BOOL true" : "BOOL false";
    case VT_R8:
        std::snprintf(buf, sizeof buf, "R8 %.17g", GetR8());
        return buf;
    case VT_DATE:
        std::snprintf(buf, sizeof buf, "DATE %.17g", GetDate());
        return buf;
    case VT_BSTR:
        return "BSTR \"" + Utf16ToUtf8(GetStr()) + "\"";
    case VT_ARRAY | VT_UI1:
        std::snprintf(buf, sizeof buf, "BYTES[%zu]", GetBytes().size());
        return buf;
    case VT_ARRAY | VT_VARIANT: {
        std::string s = "ARRAY[";
        for (size_t i = 0; i < GetArray().size(); ++i)
            s += (i ? ", " : "") + GetArray()[i].Describe();
        return s + "]";
    }
    case VT_DISPATCH:
        return GetDispatch() ? "DISPATCH" : "DISPATCH null";
    case VT_ERROR: {
        auto *e = std::get_if<ErrorTag>(&m_value);
        std::snprintf(buf, sizeof buf, "ERROR 0x%08X", static_cast<uint32_t>(e->scode));
        return buf;
    }
    case VT_BYREF | VT_VARIANT:
        return RefTarget() ? "BYREF " + RefTarget()->Describe() : "BYREF null";
    }
    return "?";
}

// Days from 1 March of year 0 to a civil date (proleptic Gregorian), and back.
static int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

static void CivilFromDays(int64_t z, int &y, int &m, int &d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Day 0 of automation dates is 30 December 1899.
static const int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);

double OleDateFromParts(int year, int month, int day, int hour, int minute, int second) {
    double days = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch);
    double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the fraction counts away from zero (-1.25 is 29 Dec 1899, 06:00).
    return days >= 0 ? days + frac : days - frac;
}

bool OleDateToParts(double date, int &year, int &month, int &day, int &hour, int &minute, int &second) {
    if (!std::isfinite(date) || std::fabs(date) > 3.0e6)
        return false;
    double whole = std::trunc(date);
    double frac = std::fabs(date - whole);
    int64_t secs = std::llround(frac * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        whole += date >= 0 ? 1 : -1;
    }
    CivilFromDays(static_cast<int64_t>(whole) + kOleEpoch, year, month, day);
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>((secs / 60) % 60);
    second = static_cast<int>(secs % 60);
    return true;
}

} // namespace vlcom
