#include "VLRecords.h"

#include "VlNameTable.h"

#include <algorithm>

namespace penroost::VL {

namespace {

constexpr uint16_t kMainSuperscript = 0x100;
constexpr uint16_t kMainSubscript = 0x200;
constexpr uint16_t kMainKnownFlags = 0x307; // bold, italic, underline, superscript, subscript

// Where super- and subscript stand in the add-in's flags and in the main program's.
constexpr vl::os::CodeRow<uint16_t> kToMain[] = {{kStyleSuperscript, kMainSuperscript},
                                             {kStyleSubscript, kMainSubscript}};
constexpr vl::os::CodeRow<uint16_t> kFromMain[] = {{kMainSuperscript, kStyleSuperscript},
                                               {kMainSubscript, kStyleSubscript}};

uint16_t ToMainFlags(uint16_t flags) {
    return static_cast<uint16_t>((flags & ~(kStyleSuperscript | kStyleSubscript)) |
                                 vl::os::MapFlags(kToMain, flags));
}

uint16_t FromMainFlags(uint16_t flags) {
    flags &= kMainKnownFlags;
    return static_cast<uint16_t>((flags & ~(kMainSuperscript | kMainSubscript)) |
                                 vl::os::MapFlags(kFromMain, flags));
}

} // namespace

StyledText ToMainStyled(const CStyledString &s) {
    StyledText out;
    bool styled = false;
    s.ForEachRun([&](const CWideStyleRun &run, std::u16string_view slice) {
        // Each slice is converted apart, so that each run counts the bytes of its own
        // record text (a character Windows-1252 lacks takes five).
        const std::string text = ::WT::ToRecordText(slice);
        out.text += text;
        ::WT::StyleRun main;
        main.flags = ToMainFlags(run.flags);
        main.size = static_cast<int16_t>(run.size);
        main.face = ::WT::ToAnsi(run.Face()).substr(0, 31);
        styled = styled || !main.IsPlain();
        for (size_t done = 0; done < text.size();) {
            const size_t n = std::min(text.size() - done, static_cast<size_t>(kMaxRunLength));
            main.length = static_cast<int16_t>(n);
            out.runs.push_back(main);
            done += n;
        }
    });
    // One plain run travels in the short form; a plain text too long for it keeps its
    // split runs, which the main program reads as runs without style.
    if (!styled && out.runs.size() > 1 && out.text.size() <= static_cast<size_t>(kMaxRunLength))
        out.runs = StyledText::Plain(out.text).runs;
    return out;
}

CStyledString FromMainStyled(const StyledText &s) {
    const std::u16string wide = ::WT::FromRecordText(s.text);
    const std::vector<int32_t> units = ::WT::RunUnits(s);
    CStyledString out;
    size_t pos = 0;
    for (size_t i = 0; i < s.runs.size(); ++i) {
        const ::WT::StyleRun &main = s.runs[i];
        if (units[i] <= 0 || pos >= wide.size())
            continue;
        const size_t n = std::min(static_cast<size_t>(units[i]), wide.size() - pos);
        CWideStyleRun run;
        run.flags = FromMainFlags(main.flags);
        run.size = static_cast<uint16_t>(main.size);
        run.SetFace(::WT::FromAnsi(main.face));
        out.AppendStyled(std::u16string_view(wide).substr(pos, n), static_cast<int32_t>(n), run);
        pos += n;
    }
    if (pos < wide.size())
        out = CStyledString(wide); // runs that do not cover the text: plain text
    return out;
}

} // namespace penroost::VL
