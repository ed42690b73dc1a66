// WTTransport.cpp: byte-array variants and the conversions at the automation edge.
#include "WTTransport.h"

#include <algorithm>

#include "VlCodePage.h"

// Converts values between the program's form and the form that automation calls carry. Styled
// strings cross in two steps, first to a wire record of text and runs, then to archive bytes
// through the ObjectToVariant and VariantToObject templates. Text goes between Windows-1252 and
// UTF-8 by way of UTF-16. A string without runs leaves with the runs that Plain gives its text. No
// state is kept between calls.
WT::StyledText ToWire(const CStyledString &s) {
    WT::StyledText out;
    out.text = s.GetText();
    for (int i = 0; i < s.GetRunCount(); ++i) {
        const CStyleRun &r = s.GetRuns()[i];
        out.runs.push_back(WT::StyleRun{r.length, r.flags, r.size, r.GetFace()});
    }
    if (out.runs.empty())
        out.runs = WT::StyledText::Plain(out.text).runs;
    return out;
}

CStyledString FromWire(const WT::StyledText &s) {
    CStyledString out;
    for (const WT::StyleRun &r : s.runs) {
        CStyleRun run;
        run.Set(r.flags, r.size, r.face.c_str(), 0);
        // The text taken so far marks where the next run starts, and each length is held to what
        // is left: for 5 characters and runs of 3 and 9, the second gets 2. A negative length
        // counts as 0.
        const size_t start = static_cast<size_t>(out.GetLength());
        // A run longer than this program's runs is split by AppendStyled.
        const size_t length =
            std::min(static_cast<size_t>(std::max<int32_t>(r.length, 0)), s.text.size() - start);
        out.AppendStyled(s.text.data() + start, static_cast<int>(length), run);
    }
    // Runs may cover less than the text: a single run of 3 over 5 characters leaves 2, which are
    // appended here.
    if (out.GetLength() < static_cast<int>(s.text.size()))
        out += s.text.substr(static_cast<size_t>(out.GetLength())).c_str();
    return out;
}

std::string ToAutomationText(const std::string &ansi) {
    std::u16string wide;
    vl::os::NarrowToWide(vl::os::kCodePageAnsi, ansi, wide);
    return vl::os::WideToUtf8(wide);
}

std::string FromAutomationText(const std::string &utf8) {
    std::string ansi;
    vl::os::WideToNarrow(vl::os::kCodePageAnsi, vl::os::Utf8ToWide(utf8), ansi);
    return ansi;
}

std::string AnsiArg(vlcom::DispArgs &a, size_t i) {
    return FromAutomationText(a.Utf8(i));
}

std::string RecordTextArg(vlcom::DispArgs &a, size_t i) {
    return WT::ToRecordText(vl::os::Utf8ToWide(a.Utf8(i)));
}

vlcom::Variant BytesToVariant(const std::string &bytes) {
    return vlcom::Variant::Bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::string VariantToBytes(const vlcom::Variant &v) {
    const vlcom::Variant &value = v.Deref();
    if (value.Type() != (vlcom::VT_ARRAY | vlcom::VT_UI1))
        throw vlcom::CComError(vlcom::E_INVALIDARG);
    const std::vector<uint8_t> &bytes = value.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

void ThrowArchiveError(const WT::WireError &e) {
    throw vlcom::CComError::Exception(0, std::string("The archived record could not be read: ") + e.what());
}

vlcom::Variant StyledStringToVariant(const CStyledString &s) {
    return ObjectToVariant(ToWire(s));
}

void VariantToStyledString(const vlcom::Variant &v, CStyledString &s) {
    // Reading into a local record means that a throw leaves s as it was.
    WT::StyledText wire;
    VariantToObject(v, wire);
    s = FromWire(wire);
}
