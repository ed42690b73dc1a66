/*
 * Wraps a citation field or the document's bibliography field so that callers can read, rewrite,
 * delete or dissolve it. Both classes reach the field through F(), which throws once the field is
 * gone, and both drop their pointer after deleting or unlinking it. A citation object also holds
 * one use of the document's source cache for its lifetime, and finds the following field with its
 * stored predicate. Styled text is written into the result range, while citation data is read and
 * stored through a field host.
 */
#include "FieldObjects.h"

#include "AddinPrefs.h"
#include "CitationWriter.h"
#include "DocumentXml.h"
#include "ReferenceListWriter.h"
#include "TempCitationParser.h"
#include "VlCodePage.h"
#include "WordFieldHosts.h"

namespace penroost {

using namespace wordproc;

namespace {

[[noreturn]] void NoObject() {
    throw WordError(kErrPointer, "the field is missing");
}

} // namespace

// ---- citation objects ----

WTFormattedCitation::WTFormattedCitation(std::shared_ptr<Field> field, std::shared_ptr<WTDocumentImp> doc,
                                         FieldPredicate predicate)
    : m_field(std::move(field)), m_doc(std::move(doc)), m_predicate(predicate) {
    // Checked before the use is counted: a constructor that throws runs no destructor, so a use
    // taken earlier would never be released.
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
    // Called only for its check: the host below takes the shared pointer, which may be null after
    // Delete or Unformat.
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
        // A fresh list for each field, so a failed read adds nothing and its return value can be
        // ignored. Records with an empty MDL are dropped.
        std::vector<WT::Citation> records;
        citation->GetCitations(records);
        for (WT::Citation &record : records)
            if (!record.MDL.empty())
                out.push_back(std::move(record));
    }
}

std::shared_ptr<WTFormattedCitation> WTFormattedCitation::Next() {
    // The search starts from the present field, so a loop that deletes citations must take the
    // next object before it calls Delete.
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

// ---- a citation field's new text and data ----

void WTFormattedCitation::SetFormatted(bool textChanged, const CStyledString &text, bool dataChanged,
                                       const std::vector<WT::Citation> &citations) {
    if (F().Type() == wdFieldCitation) {
        // The word processor's own citation gives way to one of ours at the same place.
        auto whole = GetWholeFieldRange(F());
        // Neither change flag matters here: the new field is written whole from the text and
        // citations. The emptied range still marks the place for it.
        whole->Delete();
        m_field = m_doc->InsertCitationField(*whole, text, citations, CurrentSelectionInfo(*m_doc));
        // From here on Next() looks for the add-in's own citation fields, whatever kind this
        // object was found by.
        m_predicate = &WTDocumentImp::IsCitationField;
        return;
    }
    if (textChanged)
        WriteStyledText(*GetResultRangeForWriting(F()), text, GetBaseFont(*F().Code()));
    if (dataChanged) {
        WordCitationFieldHost host(m_field);
        StoreCitationXml(host, WriteCitationXml(citations), m_doc->Prefixes());
    }
    FinishResultRange(F(), m_doc->GetApplication());
}

void WTFormattedCitation::Unformat(const std::u16string *text) {
    // The text must be written before Unlink, because afterwards there is no field whose result or
    // code could be asked for.
    if (text)
        WriteStyledText(*GetResultRangeForWriting(F()), CStyledString(*text), GetBaseFont(*F().Code()));
    F().Unlink();
    m_field.reset();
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

void WTReferenceListImp::Write(const WT::FormatResult &result, const WT::LayoutSpec &layout) {
    WriteReferenceList(F(), *m_doc, m_app.get(), result, layout);
}

void WTReferenceListImp::Clear() {
    auto r = F().Result();
    r->SetText(u"");
    // The result is asked for again because its text has just been replaced.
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
    // The namespace is needed: inside the class the bare name finds this member, which hides the
    // free function.
    penroost::CreateHyperlinks(F(), *m_doc);
}

} // namespace penroost
