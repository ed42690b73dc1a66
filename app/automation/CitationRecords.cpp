// CitationRecords.cpp: citation records, finding a citation's reference, and the caches of
// the references that documents carry.
#include "CitationRecords.h"

#include <set>
#include <tuple>

#include "AutomationHost.h"
#include "CAuthor.h"
#include "CPubDate.h"
#include "CitationLookup.h"
#include "CitationText.h"
#include "MdlRecordForm.h"
#include "WTSinks.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBMembers.h"

namespace {

// Builds citation records from references, finds the reference a citation stands for, and keeps
// for each document the references that no open database yields. Matching in the databases starts
// from the Ref ID, and author, year and title then decide between the candidates. What stays
// unresolved is read from the record carried in the citation and goes into the document's cache,
// which can be searched by citation text. The caches share one map keyed by document id, and
// pointers into a cache end when it is removed.
std::string DatePart(VLDBRecord &record) {
    const std::string &text = FirstNonEmptyField(record, {5, 28}).GetText();
    return text.substr(0, text.find('='));
}

// The local static is built at the first call, so the map is ready whatever the start-up order of
// other files. It owns the caches, so erasing an entry destroys its records.
std::map<int32_t, std::unique_ptr<CMDLDatabase>> &Caches() {
    static std::map<int32_t, std::unique_ptr<CMDLDatabase>> caches;
    return caches;
}

} // namespace

// The result refers into the record and must not outlive it. The list must not be empty, since its
// first number is the fallback.
const CStyledString &FirstNonEmptyField(VLDBRecord &record, std::initializer_list<int> fields) {
    for (int f : fields)
        if (!record.GetField(f).IsEmpty())
            return record.GetField(f);
    return record.GetField(*fields.begin());
}

std::string RecordFirstAuthorSurname(VLDBRecord &record) {
    CAuthorList authors;
    authors.Parse(FirstNonEmptyField(record, {4, 14, 24}));
    if (authors.GetSize() == 0 || authors.GetAt(0).m_andOthers)
        return {};
    return authors.GetAt(0).m_lastName.GetText();
}

std::string RecordYearText(VLDBRecord &record) {
    const std::string part = DatePart(record);
    if (part.empty())
        return {};
    CPubDate date;
    date.Set(part);
    // A year outside 1 to 32763 counts as not parsed, and the date text stands in for it. Year
    // 1999 with letter a and no era gives "1999a"; year 44 with the BC era gives "44 BC".
    if (date.m_year < 1 || date.m_year > 32763)
        return part;
    std::string year = std::to_string(date.m_year);
    if (date.m_letter != 0)
        year += static_cast<char>(date.m_letter);
    if (date.m_era == CPubDate::kEraBC)
        year += " BC";
    else if (date.m_era == CPubDate::kEraAD)
        year += " AD";
    return year;
}

std::string RecordYearColumn(VLDBRecord &record) {
    const std::string &text = FirstNonEmptyField(record, {5, 28}).GetText();
    CPubDate date;
    date.Set(text.substr(0, text.find('=')));
    // The fallback is the whole field with its "=" part, where RecordYearText gives only the part
    // before it.
    return date.m_year >= 1 && date.m_year <= 32763 ? std::to_string(date.m_year) : text;
}

WT::Citation MakeCitationFromRecord(VLDBRecord &record, const std::string *citationText) {
    WT::Citation c;
    if (citationText != nullptr && !citationText->empty()) {
        CCitationSpecifier cited;
        ParseCitationText(*citationText, cited, false);
        c.Prefix = cited.prefix.GetText();
        c.Suffix = cited.suffix.GetText();
        c.Pages = cited.citedPages.GetText();
        c.ExcludeAuth = cited.excludeAuthor || cited.hidden ? 1 : 0;
        c.ExcludeYear = cited.excludeDate || cited.hidden ? 1 : 0;
    }
    c.Author = RecordFirstAuthorSurname(record);
    c.Year = RecordYearText(record);
    c.RecNum = record.GetField(2).GetText();
    c.IDText = FirstNonEmptyField(record, {3, 13, 23}).GetText();
    c.EmbeddedRecord = WriteMdlRecord(record);
    return c;
}

// The record decides what is compared: a text it lacks agrees with anything, while a text it has
// must equal the citation's, even an empty one. The Ref ID is left out because FindCitationRecord
// has already searched by it.
bool CitationMatchesRecordFields(const WT::Citation &citation, VLDBRecord &record) {
    const WT::Citation mine = MakeCitationFromRecord(record);
    if (!mine.Author.empty() && mine.Author != citation.Author)
        return false;
    if (!mine.Year.empty() && mine.Year != citation.Year)
        return false;
    return mine.IDText.empty() || mine.IDText == citation.IDText;
}

bool CitationMatchesRecord(const WT::Citation &citation, VLDBRecord &record) {
    // A citation that names nothing would agree with any record.
    if (citation.RecNum.empty() && citation.Year.empty() && citation.Author.empty() &&
        citation.IDText.empty())
        return false;
    // From here the citation decides what is compared: its empty members are skipped, whereas
    // CitationMatchesRecordFields skips the empty texts of the record.
    if (!citation.RecNum.empty() && citation.RecNum != record.GetField(2).GetText())
        return false;
    if (!citation.Year.empty() && citation.Year != RecordYearText(record))
        return false;
    if (!citation.Author.empty() && citation.Author != RecordFirstAuthorSurname(record))
        return false;
    return citation.IDText.empty() || citation.IDText == FirstNonEmptyField(record, {3, 13, 23}).GetText();
}

bool RecordMatchesCitationText(const VLDBRecord &record, const CCitationSpecifier &parsed) {
    for (size_t i = 0; i < parsed.words.size(); ++i) {
        const std::string &word = parsed.words[i];
        // The ID word must equal field 2 in full, so 12 does not match 120. Other words may stand
        // inside any field, and case counts: "Smith" is found in "Smithson" but not in "SMITH".
        if (static_cast<int>(i) == parsed.idWord) {
            if (record.GetField(2).GetText() != word)
                return false;
            continue;
        }
        bool found = false;
        for (int f = 1; f <= VLDBRecord::kFields && !found; ++f)
            found = record.GetField(f).GetText().find(word) != std::string::npos;
        if (!found)
            return false;
    }
    return true;
}

bool FindCitationRecord(CVlOleDbHandler &lookup, const WT::Citation &citation, uint32_t &recNum) {
    TDBMDataBase *view = lookup.View();
    if (citation.RecNum.empty() || view == nullptr || lookup.List()->GetCount() == 0)
        return false;
    CVlDbRecNumSet set;
    // The Ref ID only narrows the search, as several libraries may use the same one; the first
    // readable candidate whose texts agree is taken.
    lookup.FindRecordsByRefIdInAll(citation.RecNum, set);
    for (int i = 0; i < set.GetSize(); ++i) {
        VLDBRecord record;
        if (lookup.ReadRecord(set.GetAt(i), record) != 0)
            continue;
        if (CitationMatchesRecordFields(citation, record)) {
            recNum = set.GetAt(i);
            return true;
        }
    }
    return false;
}

bool SameReference(VLDBRecord &a, VLDBRecord &b) {
    auto key = [](VLDBRecord &r) {
        return std::make_tuple(r.GetRefType(), FirstNonEmptyField(r, {5, 28}).GetText(),
                               FirstNonEmptyField(r, {4, 14, 24}).GetText(),
                               FirstNonEmptyField(r, {3, 13, 23}).GetText());
    };
    return key(a) == key(b);
}

bool KeepOneLibraryCopy(CVlOleDbHandler &lookup, CVlDbRecNumSet &set) {
    if (set.GetSize() < 2 || lookup.List() == nullptr)
        return false;
    std::set<uint32_t> libraries;
    VLDBRecord first;
    if (lookup.ReadRecord(set.GetAt(0), first) != 0)
        return false;
    const uint32_t current = lookup.List()->GetCurrentDatabaseId();
    uint32_t kept = set.GetAt(0);
    // The loop starts at 0 so that the first match's own library is entered too, and a second
    // match from it fails the insert. The set is changed only after every match has passed, which
    // keeps it intact on each false return.
    for (int i = 0; i < set.GetSize(); ++i) {
        const uint32_t n = set.GetAt(i);
        VLDBRecord other;
        if (!libraries.insert(TAllDBMembers::MemberOf(n)).second || lookup.ReadRecord(n, other) != 0 ||
            !SameReference(first, other))
            return false;
        if (TAllDBMembers::MemberOf(n) == current)
            kept = n;
    }
    set.RemoveAll();
    set.Add(kept);
    return true;
}

bool IsCitationUnresolved(CVlOleDbHandler &lookup, const WT::Citation &citation) {
    uint32_t recNum = 0;
    // A note citation stands for no reference, so it does not count as unresolved.
    return citation.Note.empty() && !FindCitationRecord(lookup, citation, recNum);
}

uint32_t CMDLDatabase::AddRecord(std::unique_ptr<VLDBRecord> record) {
    // The number is taken before the step down: the first record gets 0x0FFFFFFF, the second
    // 0x0FFFFFFE. Both fit a positive int32_t.
    const uint32_t number = m_next--;
    record->SetRecNum(static_cast<int32_t>(number));
    m_records[number] = std::move(record);
    return number;
}

// Unlike SameReference, this compares the Ref ID and not the type, so equal references with
// different Ref IDs stay apart in the cache.
bool CMDLDatabase::ContainsEqual(VLDBRecord &record) {
    auto texts = [](VLDBRecord &r) {
        return std::make_tuple(r.GetField(2).GetText(), FirstNonEmptyField(r, {5, 28}).GetText(),
                               FirstNonEmptyField(r, {4, 14, 24}).GetText(),
                               FirstNonEmptyField(r, {3, 13, 23}).GetText());
    };
    const auto wanted = texts(record);
    for (auto &[number, cached] : m_records)
        if (texts(*cached) == wanted)
            return true;
    return false;
}

void CMDLDatabase::FindMatching(const std::string &citationText, CVlDbRecNumSet &set) const {
    CCitationSpecifier parsed;
    bool byIdSwitch = false;
    ParseCitationText(citationText, parsed, true, &byIdSwitch);
    // The set may already hold the caller's matches, so success is measured by its growth.
    const int before = set.GetSize();
    for (const auto &[number, record] : m_records)
        if (RecordMatchesCitationText(*record, parsed))
            set.Add(number);
    // The title form, as the program's lookup reads it: the word before "/id" is no Ref ID of
    // a carried record, so every word is a search word.
    if (set.GetSize() > before || !byIdSwitch || parsed.idWord < 0)
        return;
    const std::string &id = parsed.words[static_cast<size_t>(parsed.idWord)];
    // A carried record with exactly this Ref ID means that the word was an ID and another word
    // failed, so there is no second search. Otherwise "Smith, 1999 Heart /id" is searched again
    // with "Heart" as a plain word.
    for (const auto &[number, record] : m_records)
        if (record->GetField(2).GetText() == id)
            return;
    parsed.idWord = -1;
    for (const auto &[number, record] : m_records)
        if (RecordMatchesCitationText(*record, parsed))
            set.Add(number);
}

VLDBRecord *CMDLDatabase::Lookup(uint32_t recNum) const {
    auto it = m_records.find(recNum);
    return it == m_records.end() ? nullptr : it->second.get();
}

CMDLDatabase *FindDocumentRecordCache(int32_t docId) {
    auto it = Caches().find(docId);
    return it == Caches().end() ? nullptr : it->second.get();
}

CMDLDatabase *GetDocumentRecordCache(CVlOleDbHandler &lookup, WT::IMDLSink &sink, bool create) {
    const int32_t docId = sink.GetDocID();
    // An existing cache is returned as it is, even if the document's citations have changed since;
    // RemoveDocumentRecordCache makes the next creating call build it anew.
    if (CMDLDatabase *cache = FindDocumentRecordCache(docId))
        return cache;
    if (!create)
        return nullptr;
    auto cache = std::make_unique<CMDLDatabase>(docId, sink.GetDocName());
    std::vector<WT::Citation> citations;
    sink.GetCitations(citations);
    IAutomationHost *host = GetAutomationHost();
    for (const WT::Citation &c : citations) {
        if (!IsCitationUnresolved(lookup, c))
            continue;
        auto record = std::make_unique<VLDBRecord>();
        if (!ReadEmbeddedRecord(c.EmbeddedRecord, *record, host ? host->GetDefaultDefinition() : nullptr,
                                RecordText::kWhole))
            continue;
        if (!cache->ContainsEqual(*record))
            cache->AddRecord(std::move(record));
    }
    // The pointer is taken before the move empties its owner. The cache enters the map only when
    // complete, so an exception while reading the citations leaves no half-filled one behind.
    CMDLDatabase *out = cache.get();
    Caches()[docId] = std::move(cache);
    return out;
}

void RemoveDocumentRecordCache(int32_t docId) {
    Caches().erase(docId);
}

void RemoveAllDocumentRecordCaches() {
    Caches().clear();
}
