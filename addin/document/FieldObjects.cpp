#include "FieldObjects.h"

#include "AddinPrefs.h"
#include "DocumentXml.h"
#include "TempCitationParser.h"
#include "VlCodePage.h"
#include "WordFieldHosts.h"

#include <algorithm>
#include <array>

namespace penroost {

using namespace wordproc;

namespace {

[[noreturn]] void NoObject() {
    throw WordError(kErrPointer, "the field is missing");
}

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
    if (r->Start() == r->End()) {
        r->Delete();
        r = field.Result();
    }
    return r;
}

Font GetBaseFont(const Range &range) {
    auto r = range.Duplicate();
    r->Collapse(wdCollapseStart);
    return r->GetFont();
}

int WordMajorVersion(const Application &app) {
    const std::u16string v = app.Version();
    int major = 0;
    for (char16_t c : v) {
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
        const size_t last = IsTrailingPunctuation(t[e - 1]) ? e - 1 : e;
        w->SetRange(s + static_cast<int>(p), s + static_cast<int>(last));
        const std::u16string address = (www ? u"http://" : u"") + w->Text();
        // Go on after the hyperlink's end character, to the result's end read again.
        auto link = doc.AddHyperlink(*w, address);
        const int after = link->Result()->End() + 1;
        r = field.Result();
        r->SetRange(std::min(after, r->End()), r->End());
    }
}

// ---- citation objects ----

WTFormattedCitation::WTFormattedCitation(std::shared_ptr<Field> field, std::shared_ptr<WTDocumentImp> doc,
                                         FieldPredicate predicate)
    : m_field(std::move(field)), m_doc(std::move(doc)), m_predicate(predicate) {
    if (!m_doc)
        NoObject();
    m_doc->Sources().AddUse();
}

WTFormattedCitation::~WTFormattedCitation() {
    m_doc->Sources().ReleaseUse();
}

Field &WTFormattedCitation::F() const {
    if (!m_field)
        NoObject();
    return *m_field;
}

std::optional<std::u16string> WTFormattedCitation::GetXml() {
    F();
    WordCitationFieldHost host(m_field);
    return ReadCitationXml(host, m_doc->Prefixes());
}

bool WTFormattedCitation::GetCitations(std::vector<WT::Citation> &out) {
    if (F().Type() == wdFieldCitation) {
        // A code naming no known source still counts as read: the scan keeps the field.
        ConvertWordCitationField(wdFieldCitation, F().Code()->Text(), m_doc->LoadSources(), out);
        return true;
    }
    const auto xml = GetXml();
    if (!xml || xml->empty())
        return false;
    ParseCitationXml(vl::os::WideToUtf8(*xml), out);
    if (out.empty())
        return false;
    if (!IsThisProductActive()) {
        const TempCitationParser parser;
        for (auto &c : out) {
            parser.EscapeUnescaped(c.Prefix);
            parser.EscapeUnescaped(c.Suffix);
            parser.EscapeUnescaped(c.Pages);
        }
    }
    return true;
}

void AppendCitationRecords(WTDocumentImp &document, FieldPredicate kind, std::vector<WT::Citation> &out) {
    for (auto citation = document.GetFirstCitation(kind); citation; citation = citation->Next()) {
        std::vector<WT::Citation> records;
        citation->GetCitations(records);
        for (WT::Citation &record : records)
            if (!record.MDL.empty())
                out.push_back(std::move(record));
    }
}

std::shared_ptr<WTFormattedCitation> WTFormattedCitation::Next() {
    auto f = m_doc->FindNextField(F(), m_predicate);
    return f ? std::make_shared<WTFormattedCitation>(f, m_doc, m_predicate) : nullptr;
}

void WTFormattedCitation::Delete() {
    F().Delete();
    m_field.reset();
}

void WTFormattedCitation::Select() {
    F().Select();
}

int WTFormattedCitation::GetStart() {
    return F().Code()->Start() - 1;
}

int WTFormattedCitation::GetEnd() {
    return F().Result()->End() + 1;
}

std::shared_ptr<Field> WTFormattedCitation::GetField() const {
    F();
    return m_field;
}

// ---- bibliography object ----

Field &WTReferenceListImp::F() const {
    if (!m_field)
        NoObject();
    return *m_field;
}

void WTReferenceListImp::Write(const std::u16string &text) {
    GetResultRangeForWriting(F())->SetText(text);
    CreateHyperlinks();
}

void WTReferenceListImp::Clear() {
    auto r = F().Result();
    r->SetText(u"");
    F().Result()->ResetParagraphFormat();
}

void WTReferenceListImp::Delete() {
    F().Delete();
    m_field.reset();
}

void WTReferenceListImp::Finish(const std::u16string *text) {
    if (text)
        F().Result()->SetText(*text);
    F().Unlink();
    m_field.reset();
}

void WTReferenceListImp::CreateHyperlinks() {
    penroost::CreateHyperlinks(F(), *m_doc);
}

} // namespace penroost
