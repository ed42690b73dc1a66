#include "CitationScan.h"

#include "DocumentObject.h"
#include "FieldObjects.h"
#include "OlderFieldConversion.h"
#include "TempCitationParser.h"
#include "WordFieldHosts.h"

#include <algorithm>
#include <limits>

namespace penroost {

using namespace wordproc;

namespace {

std::vector<NotePosition> ReadNotes(Notes &notes) {
    std::vector<NotePosition> out;
    const int n = notes.Count();
    out.reserve(static_cast<size_t>(std::max(0, n)));
    for (int i = 1; i <= n; ++i) {
        auto note = notes.Item(i);
        // A note no mark in the text refers to sorts after every one that has its mark.
        const auto mark = note->Reference();
        out.push_back(
            {note->GetRange()->Start(), mark ? mark->Start() : std::numeric_limits<int32_t>::max()});
    }
    return out;
}

// Every story of the document in walk order, for the progress measure.
std::vector<ScanStory> Stories(WTDocumentImp &doc) {
    std::vector<ScanStory> out;
    for (auto s = doc.GetFirstStory(); s; s = doc.GetNextStory(*s))
        out.push_back({s->StoryType(), s->Start(), s->End()});
    return out;
}

} // namespace

bool AcceptScannedCitationField(WTDocumentImp &doc, Field &field) {
    if (doc.IsCitationField(field))
        return true;
    if (doc.IsWord2007CitationField(field))
        return doc.AskConvertWord2007Citations();
    if (field.Type() != wdFieldAddin)
        return false;
    // Bibliography, figure and data fields of the family, and the other product's
    // citations, are no citations of this scan and never older fields.
    auto code = field.Code();
    if (!code || IsFamilyCode(wdFieldAddin, code->Text(), FamilyCodePrefix(doc.Prefixes().addinKeyword)))
        return false;
    return ConvertOldCitationField(doc, field);
}

std::shared_ptr<WTFormattedCitation> CitationOf(WTDocumentImp &doc, const ScannedCitation &entry) {
    return std::make_shared<WTFormattedCitation>(entry.field, doc.shared_from_this(),
                                                 AcceptScannedCitationField);
}

NotePositionTable::NotePositionTable(Document &doc)
    : m_footnotes(ReadNotes(*doc.Footnotes())), m_endnotes(ReadNotes(*doc.Endnotes())) {}

void NotePositionTable::Place(const Range &result, int32_t &inNote, int32_t &noteId, int32_t &sortKey) const {
    const int type = result.StoryType();
    const std::vector<NotePosition> *notes = type == wdFootnotesStory  ? &m_footnotes
                                             : type == wdEndnotesStory ? &m_endnotes
                                                                       : nullptr;
    if (!notes) {
        inNote = 0;
        noteId = type;
        sortKey = result.Start();
        return;
    }
    // k notes start before the citation: it stands in note k.
    const int32_t p = result.Start();
    const auto it = std::lower_bound(notes->begin(), notes->end(), p,
                                     [](const NotePosition &n, int32_t at) { return n.textStart < at; });
    const auto k = static_cast<int32_t>(it - notes->begin());
    inNote = 1;
    noteId = k;
    // A note story's text before its first note (none in a sound document) sorts first.
    sortKey = k >= 1 ? (*notes)[static_cast<size_t>(k - 1)].markStart : 0;
}

bool ScanCitations(WTDocumentImp &doc, std::vector<ScannedCitation> &out, IScanProgress *progress) {
    // The parser stays the same for every field read (the sibling's escaping uses it).
    TempCitationParserUse parser;
    if (progress)
        progress->Begin(Stories(doc));
    out.clear();
    const NotePositionTable notes(doc.PeekWordDocument());

    int32_t previousEnd = -1;
    size_t previousCount = 0;
    for (auto c = doc.GetFirstCitation(AcceptScannedCitationField); c; c = c->Next()) {
        auto field = c->GetField();
        auto result = field->Result();
        if (progress && !progress->At({result->StoryType(), result->Start(), result->End()}))
            return false;
        std::vector<WT::Citation> read;
        if (!c->GetCitations(read))
            continue; // the field adds nothing; the group before it goes on as it was
        const size_t n = read.size();
        const int32_t start = c->GetStart();
        bool noteSeen = false;
        for (size_t i = 0; i < n; ++i) {
            noteSeen = noteSeen || !read[i].Note.empty();
            const bool joins =
                i > 0 || (previousEnd == start && previousCount + n <= size_t{kMaxContiguousCitations});
            ScannedCitation entry;
            entry.field = field;
            static_cast<WT::Citation &>(entry.data) = std::move(read[i]);
            entry.data.Contiguous = !noteSeen && joins ? 1 : 0;
            notes.Place(*result, entry.data.Footnote, entry.data.NoteID, entry.sortKey);
            out.push_back(std::move(entry));
        }
        previousEnd = n == 0 || !noteSeen ? c->GetEnd() : -1;
        previousCount = n;
    }
    std::stable_sort(out.begin(), out.end(), [](const ScannedCitation &a, const ScannedCitation &b) {
        return a.sortKey < b.sortKey;
    });
    return true;
}

} // namespace penroost
