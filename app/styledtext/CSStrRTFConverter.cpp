// RTF <-> styled string. Reading collects characters under equal properties
// into pending text and flushes it as one run when the properties change;
// writing emits a small document with the font table and one group per
// non-plain run.
#include "CSStrRTFConverter.h"

#include "VlNameTable.h"

#include <algorithm>
#include <utility>

namespace {
// The control word of each style a run's group turns on, in the order they are written.
constexpr vl::os::CodeRow<const char *> kStyleWords[] = {{kStyleBold, "\\b"},
                                                     {kStyleItalic, "\\i"},
                                                     {kStyleUnderline, "\\ul"},
                                                     {kStyleSuperscript, "\\super"},
                                                     {kStyleSubscript, "\\sub"}};
// The character properties the parser reads and the run flag each sets.
constexpr std::pair<uint8_t RTFCharProps::*, uint16_t> kPropFlags[] = {
    {&RTFCharProps::bold, kStyleBold},
    {&RTFCharProps::underline, kStyleUnderline},
    {&RTFCharProps::italic, kStyleItalic},
    {&RTFCharProps::superscript, kStyleSuperscript},
    {&RTFCharProps::subscript, kStyleSubscript}};
// Characters of a run's text written as control words or escapes.
constexpr vl::os::CodeRow<const char *> kEscapedChars[] = {
    {'\n', "\\par "}, {'\\', "\\\\"}, {'{', "\\{"}, {'}', "\\}"}};
} // namespace

CSStrRTFConverter::CSStrRTFConverter() {
    SetDefaultFontAndSize("Courier New", 20);
}

CSStrRTFConverter::~CSStrRTFConverter() = default;

int CSStrRTFConverter::SetDefaultFontAndSize(const std::string &faceName, int size) {
    int index = FontTable().Find(faceName);
    if (index < 0) {
        LookupOrAddFont(RTFFontEntry{0, 0, 0, faceName});
        index = FontTable().Find(faceName);
    }
    if (index < 0)
        return 0;
    fDefaultFont = index;
    if (size != 0)
        fDefaultSize = size;
    return 1;
}

int CSStrRTFConverter::GetChar() {
    if (!fIn || fPos >= fIn->size())
        return 0;
    return static_cast<unsigned char>((*fIn)[fPos++]);
}

void CSStrRTFConverter::UngetChar() {
    if (fPos > 0)
        --fPos;
}

void CSStrRTFConverter::PutChar(int ch) {
    if (ch == 0)
        return; // a NUL would end the text wherever it is read as a C string
    if (!(CharProps() == fPending)) {
        FlushRun();
        fPending = CharProps();
    }
    fPendingText.push_back(static_cast<char>(ch));
}

void CSStrRTFConverter::FlushRun() {
    if (fPendingText.empty() || !fOut)
        return;
    CStyleRun run;
    for (const auto &[prop, flag] : kPropFlags)
        if (fPending.*prop)
            run.flags |= flag;
    if (fPending.fontIndex != fDefaultFont && fPending.fontIndex >= 0 &&
        fPending.fontIndex < FontTable().Count())
        run.SetFace(FontTable().At(fPending.fontIndex).faceName);
    if (fPending.fontSize != fDefaultSize && !fPending.superscript && !fPending.subscript)
        run.size = static_cast<int16_t>(fPending.fontSize);
    fOut->AppendStyled(fPendingText.data(), static_cast<int>(fPendingText.size()), run);
    fPendingText.clear();
}

int CSStrRTFConverter::ParseToStyledString(CStyledString &out, const std::string &rtf, int trim) {
    fIn = &rtf;
    fPos = 0;
    fPending = RTFCharProps{};
    fPending.fontIndex = fDefaultFont;
    fPending.fontSize = fDefaultSize;
    fPendingText.clear();
    out.Empty();
    fOut = &out;

    // Every text starts plain: a damaged text read before must not lend its
    // formatting to this one.
    SetCharProps(RTFCharProps{});
    int rc = Parse();
    if (rc == kOk || rc == kUnmatchedBrace) {
        // Missing final group ends still leave every character read: keep them.
        FlushRun();
    } else {
        // The reader stopped inside the text: keep the whole original as plain
        // text rather than a truncated field, and let the status tell the caller.
        fPendingText.clear();
        std::string plain;
        for (char c : rtf) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u >= 32 || u == '\t' || u == '\n')
                plain.push_back(c);
        }
        out = CStyledString(plain);
    }
    fOut = nullptr;
    fIn = nullptr;

    if (trim) {
        const std::string &text = out.GetText();
        size_t n = text.size();
        while (n > 0 && text[n - 1] == '\n')
            --n;
        if (n == 0)
            out.Empty();
        else if (n != text.size())
            out = out.Left(static_cast<int>(n));
    }
    return rc;
}

int CSStrRTFConverter::WriteStyledString(std::string &out, const CStyledString &in) {
    std::string s = "{\\rtf1\\ansi ";
    if (fDefaultFont != 0)
        s += "\\deff" + std::to_string(fDefaultFont);
    s += "{\\fonttbl";
    const RTFFontTable &table = FontTable();
    for (int i = 0; i < table.Count(); ++i) {
        const RTFFontEntry &e = table.At(i);
        s += "{\\f" + std::to_string(i) + RTFFamilyWord(e.family) + "\\fcharset" + std::to_string(e.charSet) +
             "\\fprq" + std::to_string(e.pitch) + " " + e.faceName + ";}";
    }
    s += "}\\pard\\plain";
    if (fDefaultSize != 0)
        s += "\\fs" + std::to_string(fDefaultSize) + " ";

    const std::string &text = in.GetText();
    const CStyleRunArray &runs = in.GetRuns();
    size_t pos = 0;
    for (int r = 0; r < runs.GetSize(); ++r) {
        const CStyleRun &run = runs[r];
        bool group = !run.IsPlain();
        if (group) {
            int font = run.face[0] ? table.Find(run.GetFace()) : -1;
            if (font < 0)
                font = fDefaultFont;
            s += "{\\f" + std::to_string(font);
            if (run.size != 0)
                s += "\\fs" + std::to_string(run.size);
            vl::os::AppendFlagValues(s, kStyleWords, run.flags);
            s += ' ';
        }
        size_t end = std::min(text.size(), pos + static_cast<size_t>(run.length < 0 ? 0 : run.length));
        for (; pos < end; ++pos) {
            char c = text[pos];
            if (const char *escaped = vl::os::LookupCode(kEscapedChars, c, nullptr))
                s += escaped;
            else
                s += c;
        }
        if (group)
            s += '}';
    }
    s += "\\par}";
    out = std::move(s);
    return 0;
}

CSStrRTFConverter &GetStyledStringRTFConverter() {
    static CSStrRTFConverter converter;
    return converter;
}

int RTFToStyledString(CStyledString &out, const std::string &rtf, int trim) {
    return GetStyledStringRTFConverter().ParseToStyledString(out, rtf, trim);
}

int StyledStringToRTF(std::string &out, const CStyledString &in) {
    return GetStyledStringRTFConverter().WriteStyledString(out, in);
}
