/*
 * Computes and adjusts the character ranges around a field for the code that writes its result.
 * Positions come from the field's code and result ranges, widened by the marks that enclose them.
 * CreateHyperlinks changes those positions with every link it adds, so it reads the result again
 * on each round.
 */
#include "FieldRanges.h"

#include <algorithm>
#include <array>

namespace penroost {

using namespace wordproc;

namespace {

[[noreturn]] void NoObject() {
    throw WordError(kErrPointer, "the field is missing");
}

// Changes A to Z only and keeps the length, so a position found in the lowered copy is also right
// in the original text.
std::u16string Lower(std::u16string s) {
    for (char16_t &c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

bool IsAddressEnd(char16_t c) {
    return c == 32 || c == 9 || c == 10 || c == 13 || c == 12;
}

bool IsTrailingPunctuation(char16_t c) {
    return c == u')' || c == u'>' || c == u'}' || c == u']' || c == u'"' || c == u'\'' || c == u'.' ||
           c == u',';
}

} // namespace

std::shared_ptr<Range> GetWholeFieldRange(const Field &field) {
    auto r = field.Code();
    if (!r)
        NoObject();
    const int kind = field.Kind();
    if (kind == wdFieldKindHot || kind == wdFieldKindWarm) {
        const int start = r->Start(), end = field.Result()->End();
        // The word processor's own citation stands in a content control, which goes with it;
        // one without (as Writer keeps it) takes no character of the text around.
        int widen = 1;
        // Two characters before the code are needed for this look, hence the start test. With code
        // start 11 and result end 30 the range is 10 to 31; if the characters at 9 and 31 are the
        // content control's marks, it becomes 9 to 32. Both marks must be there, or only the
        // field's own are taken.
        if (field.Type() == wdFieldCitation && start >= 2) {
            auto around = r->Duplicate();
            around->SetRange(start - 2, start - 1);
            const std::u16string before = around->Text();
            around->SetRange(end + 1, end + 2);
            if (before == std::u16string(1, wordproc::kContentControlStart) &&
                around->Text() == std::u16string(1, wordproc::kContentControlEnd))
                widen = 2;
        }
        r->SetRange(start - widen, end + widen);
    } else {
        // Through the end mark, also of a field whose result is empty but whose separator
        // stands (a field inserted with no result yet): the code ends at the separator then.
        r->SetRange(r->Start() - 1, field.Result()->End() + 1);
    }
    return r;
}

std::shared_ptr<Range> GetResultRangeForWriting(const Field &field) {
    auto r = field.Result();
    if (!r)
        NoObject();
    // Equal ends mean an empty result. The range is fetched again after the delete, so the caller
    // writes to the field's present result.
    if (r->Start() == r->End()) {
        r->Delete();
        r = field.Result();
    }
    return r;
}

Font GetBaseFont(const Range &range) {
    // Collapsing moves a range's end, so it is done on a copy and the caller's range stays as it
    // was.
    auto r = range.Duplicate();
    r->Collapse(wdCollapseStart);
    return r->GetFont();
}

int WordMajorVersion(const Application &app) {
    const std::u16string v = app.Version();
    int major = 0;
    for (char16_t c : v) {
        // Reading stops at the first character that is no digit. A version that starts with none
        // gives 0, and FinishResultRange then leaves proofing alone.
        if (c < u'0' || c > u'9')
            break;
        major = major * 10 + (c - u'0');
    }
    return major;
}

void FinishResultRange(const Field &field, const Application &app) {
    if (WordMajorVersion(app) > 10)
        field.Result()->SetNoProofing(true);
}

void CreateHyperlinks(Field &field, Document &doc) {
    static const std::array<std::u16string, 4> kSchemes{u"http://", u"www.", u"ftp://", u"mailto:"};
    auto r = field.Result();
    if (!r)
        NoObject();
    for (;;) {
        const int s = r->Start();
        auto w = r->Duplicate();
        const std::u16string t = r->Text(), u = Lower(t);
        const size_t n = t.size();
        size_t p = std::u16string::npos, k = 0;
        bool www = false;
        for (size_t i = 0; i < kSchemes.size(); ++i) {
            const size_t at = u.find(kSchemes[i]);
            if (at != std::u16string::npos && (p == std::u16string::npos || at < p)) {
                p = at;
                k = kSchemes[i].size();
                www = i == 1;
            }
        }
        if (p == std::u16string::npos)
            return;
        size_t e = p + k;
        while (e < n && !IsAddressEnd(t[e]))
            ++e;
        if (e == p + k)
            return;
        // One closing mark is left out of the link. For an address from 4 to 14 whose last
        // character is a full stop, the link covers 4 to 13.
        const size_t last = IsTrailingPunctuation(t[e - 1]) ? e - 1 : e;
        w->SetRange(s + static_cast<int>(p), s + static_cast<int>(last));
        const std::u16string address = (www ? u"http://" : u"") + w->Text();
        // Go on after the hyperlink's end character, to the result's end read again.
        auto link = doc.AddHyperlink(*w, address);
        const int after = link->Result()->End() + 1;
        r = field.Result();
        // Limited to the result's end, so a link that closes the result leaves an empty range; the
        // next round finds no scheme in it and returns.
        r->SetRange(std::min(after, r->End()), r->End());
    }
}

} // namespace penroost
