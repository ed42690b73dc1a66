// WTRecordSet.cpp: the search result of the add-in with its sort keys and rows.
#include "WTRecordSet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "BusContract.h"
#include "CAuthor.h"
#include "CLanguageSort.h"
#include "CPubDate.h"
#include "WTTransport.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBMembers.h"
#include "database/model/TDBMDefinition.h"

namespace {

// Runs an add-in search, keeps the numbers of the matching records and offers them as sorted rows.
// Search fills the record list; BuildSortKeys then derives a fixed-size key per record and orders
// the entries, so a row is asked for by its sorted index while its ID names its place in the
// unsorted list. Record contents are not kept: they are read again when needed, from the document
// cache first, otherwise from the database. The automation object at the end unpacks call
// arguments and hands them to the implementation.
bool IsWordByte(unsigned char c) {
    // Bytes from 128 up count as parts of words whatever the C locale says, so an accented letter
    // does not split a word.
    return std::isalnum(c) != 0 || c >= 128;
}

// The words of a text; with dropArticle a leading "a", "an", "the" (or their first letters)
// is left out.
std::vector<std::string> Words(const std::string &text, bool dropArticle) {
    std::vector<std::string> words;
    std::string word;
    for (unsigned char c : text) {
        if (IsWordByte(c)) {
            word += static_cast<char>(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    // A lone word stays even when it is an article, so the title "A" still gets a key.
    if (dropArticle && words.size() > 1) {
        std::string first = words[0];
        for (char &c : first)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The comparison runs over the length of the word, not of the article: "t" and "th" are
        // dropped like "the", while "then" is longer than each article and stays.
        for (const char *article : {"a", "an", "the"})
            if (std::strncmp(article, first.c_str(), first.size()) == 0 &&
                first.size() <= std::strlen(article)) {
                words.erase(words.begin());
                break;
            }
    }
    return words;
}

// Writes the style runs into the text through EncodeFontRunsAsBytes, so the key builders split and
// compare the encoded bytes, not the bare text.
std::string FontCoded(const CStyledString &s) {
    std::vector<TFontRun> runs;
    for (int i = 0; i < s.GetRunCount(); ++i) {
        TFontRun r;
        const CStyleRun &run = s.GetRuns()[i];
        r.fLength = static_cast<uint16_t>(run.length);
        r.fFlags = run.flags;
        r.fSize = static_cast<uint16_t>(run.size);
        std::strncpy(r.fFaceName, run.GetFace().c_str(), sizeof r.fFaceName - 1);
        runs.push_back(r);
    }
    std::vector<char> buffer(static_cast<size_t>(s.GetLength()) * 2 + 2, '\0');
    EncodeFontRunsAsBytes(buffer.data(), static_cast<int>(buffer.size()), s.GetText(), runs);
    return std::string(buffer.data());
}

// Cuts the joined words to 252 bytes and turns them into a key of at most kKeyBytes. Without a
// language sort the key is the upper-cased text, ordered by byte value.
std::string LanguageKey(const std::string &joined) {
    std::string source = joined.substr(0, 252);
    std::vector<char> key(WTRecordSetImp::kKeyBytes, '\0');
    if (gLanguageSort != nullptr) {
        gLanguageSort->MakeSortKey(key.data(), static_cast<int>(key.size()), source.c_str(), 2);
        // A key may fill the whole buffer and leave no zero byte; the bounded length keeps the
        // read inside it.
        return std::string(key.data(), strnlen(key.data(), key.size()));
    }
    for (char &c : source)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return source;
}

std::string Join(const std::vector<std::string> &words, char separator) {
    std::string out;
    for (const std::string &w : words) {
        if (!out.empty())
            out += separator;
        out += w;
    }
    return out;
}

// Returns a copy, styles included, so the result stays usable after the shared record is
// overwritten by the next read.
CStyledString FirstAuthorOf(VLDBRecord &record) {
    const CStyledString &field = FirstNonEmptyField(record, {4, 14, 24});
    auto [b, e] = FindNextAuthorSpan(field.GetText());
    return field.Mid(b, e - b);
}

std::string PlainFirstAuthor(VLDBRecord &record) {
    return FirstAuthorOf(record).GetText();
}

} // namespace

// Punctuation only separates words here. If the encoding adds no bytes and there is no language
// sort, "The Quick, Brown Fox" becomes "QUICK BROWN FOX".
std::string TitleSortKey(const CStyledString &title) {
    return LanguageKey(Join(Words(FontCoded(title), true), ' '));
}

// Builds one word list per author and joins the authors with byte 1, which is lower than the blank
// between words. In the upper-case fallback "Smith" followed by a second author therefore sorts
// before "Smith John". BuildSortKeys passes the first author only.
std::string AuthorSortKey(const CStyledString &author) {
    std::vector<std::string> authors;
    CStyledString rest = author;
    for (;;) {
        auto [b, e] = FindNextAuthorSpan(rest.GetText());
        if (b >= e)
            break;
        const CStyledString one = rest.Mid(b, e - b);
        // An article is dropped only from an entry that starts with '='. A name such as "An, Li"
        // keeps its first word.
        authors.push_back(
            Join(Words(FontCoded(one), !one.GetText().empty() && one.GetText()[0] == '='), ' '));
        rest = rest.Mid(e);
    }
    return LanguageKey(Join(authors, '\x01'));
}

std::string YearSortKey(const std::string &yearText) {
    const std::string part = yearText.substr(0, yearText.find('='));
    CPubDate date;
    date.Set(part);
    // Without a year the whole text, including what follows an '=', is keyed like a title.
    if (date.m_year == 0)
        return TitleSortKey(CStyledString(yearText));
    auto value = [](uint8_t era, uint16_t year, uint8_t letter, uint8_t month, uint8_t day) {
        // Packs a date so that byte order of the hex text is its numeric order: era in bit 31,
        // year in bits 16-30, letter in 12-15, month in 8-11, day below. 3 May 1999 with letter b
        // gives 87CF2503; the letter outranks the month.
        uint32_t v = era == CPubDate::kEraBC ? 0 : 0x80000000u;
        v |= (static_cast<uint32_t>(year) & 0x7FFF) << 16;
        v |= (static_cast<uint32_t>(letter) & 0xF) << 12;
        v |= (static_cast<uint32_t>(month) & 0xF) << 8;
        v |= day;
        char buffer[9];
        std::snprintf(buffer, sizeof buffer, "%08X", v);
        return std::string(buffer);
    };
    const auto letterIndex = [](uint8_t letter) {
        return static_cast<uint8_t>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 1 : letter & 0xF);
    };
    std::string key = value(date.m_era, date.m_year, letterIndex(date.m_letter), date.m_month, date.m_day);
    // The end of a range follows its start as eight more digits, so a range sorts after a single
    // date with the same start, whose key is padded with zeros.
    if (date.m_isRange)
        key += value(date.m_era2, date.m_year2, letterIndex(date.m_letter2), date.m_month2, date.m_day2);
    return key;
}

// The cache has to be set before the keys are built, because ReadRecord looks there first. Sort
// mode and direction carry over from the previous search, but row IDs of that search no longer
// apply.
void WTRecordSetImp::Search(const std::string &text, CMDLDatabase *cache) {
    m_cache = cache;
    m_records.clear();
    m_entries.clear();
    CVlDbRecNumSet set;
    m_lookup.FindRecords("", text, set);
    if (cache != nullptr)
        cache->FindMatching(text, set);
    m_records = set.Numbers();
    BuildSortKeys();
}

// The pointer from a database read refers to m_shared and holds only until the next such read;
// callers copy what they need before reading again.
VLDBRecord *WTRecordSetImp::ReadRecord(uint32_t position) {
    const uint32_t recNum = m_records.at(position);
    if (m_cache != nullptr)
        if (VLDBRecord *cached = m_cache->Lookup(recNum))
            return cached;
    m_shared = VLDBRecord();
    return m_lookup.ReadRecord(recNum, m_shared) == 0 ? &m_shared : nullptr;
}

void WTRecordSetImp::BuildSortKeys() {
    m_entries.assign(m_records.size(), SortEntry{});
    for (uint32_t i = 0; i < m_records.size(); ++i) {
        SortEntry &entry = m_entries[i];
        entry.position = i;
        // A record that cannot be read keeps this all-zero key: it still counts as a row and comes
        // first in ascending order, last in descending.
        entry.key.fill(0);
        VLDBRecord *record = ReadRecord(i);
        if (record == nullptr)
            continue;
        // Modes other than year and title fall through to the author key, so an unknown number
        // from the client still gives an order.
        std::string key;
        if (m_mode == kSortYear)
            key = YearSortKey(RecordYearColumn(*record));
        else if (m_mode == kSortTitle)
            key = TitleSortKey(FirstNonEmptyField(*record, {3, 13, 23}));
        else
            key = AuthorSortKey(FirstAuthorOf(*record));
        // Longer keys are cut at 256 bytes; shorter ones keep their zero padding, which puts
        // "SMITH" before "SMITHSON".
        std::memcpy(entry.key.data(), key.data(), std::min(key.size(), kKeyBytes));
    }
    // Equal keys keep the order of the record list in both directions, since descending swaps the
    // test and does not reverse the result.
    std::stable_sort(m_entries.begin(), m_entries.end(), [this](const SortEntry &a, const SortEntry &b) {
        const int c = std::memcmp(a.key.data(), b.key.data(), kKeyBytes);
        return m_ascending ? c < 0 : c > 0;
    });
}

void WTRecordSetImp::GetRow(int32_t index, WT::RecordSetRow &row) {
    if (index < 0 || index >= GetCount())
        throw vlcom::CComError(vlcom::E_INVALIDARG);
    const uint32_t position = m_entries[static_cast<size_t>(index)].position;
    VLDBRecord *record = ReadRecord(position);
    // An unreadable record leaves the row as the caller passed it; in GetRange that is an empty
    // row, so the other rows keep their places.
    if (record == nullptr)
        return;
    row.ID = WT::RecordID::FromKey(position + 1);
    row.Author = PlainFirstAuthor(*record);
    row.Year = RecordYearColumn(*record);
    row.Title = FirstNonEmptyField(*record, {3, 13, 23}).GetText();
}

void WTRecordSetImp::GetRange(int32_t first, int32_t last, std::vector<WT::RecordSetRow> &rows) {
    // Both ends are inclusive, and last may be first - 1 to ask for nothing: 0 to -1 on an empty
    // set gives no rows and no error.
    if (last < first - 1 || first < 0 || (last >= first && last >= GetCount()))
        throw vlcom::CComError(vlcom::E_INVALIDARG);
    rows.assign(static_cast<size_t>(last - first + 1), WT::RecordSetRow{});
    for (int32_t i = first; i <= last; ++i)
        GetRow(i, rows[static_cast<size_t>(i - first)]);
}

// Binary search for the first entry that does not come before the text; the two numbers are
// ignored. The text is compared byte for byte with the start of the keys, not turned into a key
// itself. With ascending year keys 87CE0000, 87CF0000 and 87CF0500, "87CF" returns 1. Empty text
// returns 0, and text beyond the last key returns the count.
int32_t WTRecordSetImp::Find(int32_t, int32_t, const std::string &text) {
    std::array<uint8_t, kKeyBytes> probe{};
    std::memcpy(probe.data(), text.data(), std::min(text.size(), kKeyBytes));
    const size_t n = std::min(text.size(), kKeyBytes);
    auto comesBefore = [&](const SortEntry &e) {
        const int c = std::memcmp(e.key.data(), probe.data(), n == 0 ? 0 : n);
        return m_ascending ? c < 0 : c > 0;
    };
    size_t lo = 0, hi = m_entries.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (comesBefore(m_entries[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<int32_t>(lo);
}

// Reads the records again for the new keys. The record list itself is not reordered, so IDs given
// out earlier keep naming the same records.
void WTRecordSetImp::Sort(int16_t mode, bool ascending) {
    m_mode = mode;
    m_ascending = ascending;
    BuildSortKeys();
}

uint32_t WTRecordSetImp::PositionOfId(const WT::RecordID &id) const {
    const uint32_t key = id.Key();
    // Zero has to be refused here, as key - 1 would wrap round to the largest number.
    if (key == 0 || key > m_records.size())
        throw vlcom::CComError(vlcom::E_INVALIDARG);
    return key - 1;
}

std::string WTRecordSetImp::GetDatabase(const WT::RecordID &id) {
    const uint32_t recNum = m_records[PositionOfId(id)];
    if (m_cache != nullptr && m_cache->Lookup(recNum) != nullptr)
        return m_cache->GetDocName();
    CDBHDatabase *handle = nullptr;
    if (m_lookup.List() != nullptr &&
        m_lookup.List()->GetDatabase(static_cast<uint16_t>(TAllDBMembers::MemberOf(recNum)), handle) == 0 &&
        handle != nullptr) {
        TDBMString name;
        handle->GetDisplayName(name);
        return name;
    }
    // The failure is returned as the name, not raised, so the client receives a text either way.
    return "ERROR in WTRecordSetImp::GetDatabase()";
}

void WTRecordSetImp::GetCitation(const WT::RecordID &id, WT::Citation &citation) {
    const uint32_t position = PositionOfId(id);
    VLDBRecord *record = ReadRecord(position);
    if (record == nullptr)
        throw CitationAccessError(automation::kStatusReferenceNotFound);
    citation = MakeCitationFromRecord(*record);
}

void WTRecordSetImp::GetPreview(const WT::RecordID &id, std::vector<CStyledString> &preview) {
    const uint32_t position = PositionOfId(id);
    const uint32_t recNum = m_records[position];
    // Reading into a local copy keeps the status for the exception, which ReadRecord would reduce
    // to null.
    VLDBRecord local;
    VLDBRecord *record = m_cache != nullptr ? m_cache->Lookup(recNum) : nullptr;
    const TDBMDatabaseDef *definition = nullptr;
    if (record != nullptr) {
        // A cached record is not tied to an open database here, so its labels come from the host's
        // default definition.
        IAutomationHost *host = GetAutomationHost();
        definition = host != nullptr ? host->GetDefaultDefinition() : nullptr;
    } else {
        const int status = m_lookup.ReadRecord(recNum, local);
        if (status != 0)
            throw CitationAccessError(status);
        record = &local;
        CDBHDatabase *handle = nullptr;
        if (m_lookup.List()->GetDatabase(static_cast<uint16_t>(TAllDBMembers::MemberOf(recNum)), handle) ==
                0 &&
            handle != nullptr)
            definition = handle->GetDatabaseDef();
    }
    preview.clear();
    const TDBMRefDefType *type =
        definition != nullptr ? definition->GetRefType(record->GetRefType()) : nullptr;
    if (type == nullptr)
        return;
    int field = 0;
    while (type->GetNextField(field) != 0) {
        if (field < 1 || field > VLDBRecord::kFields || record->GetField(field).IsEmpty())
            continue;
        const TDBMFieldDefType *def = type->GetField(field);
        // Entries come in pairs, label then styled text. A field without a definition gets an
        // empty label, so the pairs stay in step.
        preview.emplace_back(def != nullptr ? def->GetLabel() : std::string());
        preview.push_back(record->GetField(field));
    }
}

// Each handler with an out argument fills a local result first and writes the argument last, so it
// stays unwritten when the implementation throws.
WTRecordSet::WTRecordSet(WT::IRecordSet *imp) {
    // Each method under its fixed id, which the add-in calls.
    using namespace vlbus::RecordSet;
    m_imp.Share(imp);
    AddInterface(automation::GuidOf(automation::kRecordSetIid));
    vlbus::Register(*this, kGetRow, [this](vlcom::DispArgs &a) {
        WT::RecordSetRow row;
        m_imp->GetRow(a.I4(0), row);
        a.Out(1) = ObjectToVariant(row);
    });
    vlbus::Register(*this, kGetRange, [this](vlcom::DispArgs &a) {
        std::vector<WT::RecordSetRow> rows;
        m_imp->GetRange(a.I4(0), a.I4(1), rows);
        a.Out(2) = ObjectToVariant(rows);
    });
    vlbus::Register(*this, kFind, [this](vlcom::DispArgs &a) {
        a.SetResult(vlcom::Variant::I4(m_imp->Find(a.I4(0), a.I4(1), AnsiArg(a, 2))));
    });
    vlbus::Register(*this, kSort, [this](vlcom::DispArgs &a) { m_imp->Sort(a.I2(0), a.Bool(1)); });
    vlbus::Register(*this, kGetCount,
                    [this](vlcom::DispArgs &a) { a.SetResult(vlcom::Variant::I4(m_imp->GetCount())); });
    vlbus::Register(*this, kGetDatabase, [this](vlcom::DispArgs &a) {
        WT::RecordID id;
        VariantToObject(a[0], id);
        a.SetResult(vlcom::Variant::Str(ToAutomationText(m_imp->GetDatabase(id))));
    });
    vlbus::Register(*this, kGetCitation, [this](vlcom::DispArgs &a) {
        WT::RecordID id;
        VariantToObject(a[0], id);
        WT::Citation citation;
        m_imp->GetCitation(id, citation);
        a.Out(1) = ObjectToVariant(citation);
    });
    vlbus::Register(*this, kGetPreview, [this](vlcom::DispArgs &a) {
        WT::RecordID id;
        VariantToObject(a[0], id);
        std::vector<CStyledString> preview;
        m_imp->GetPreview(id, preview);
        WT::StyledArray wire;
        for (const CStyledString &s : preview)
            wire.push_back(ToWire(s));
        a.Out(1) = ObjectToVariant(wire);
    });
}
