// CitationLookup.cpp: the citation lookup over the open databases.
#include "CitationLookup.h"

#include <climits>
#include <map>
#include <memory>
#include <set>

#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "CitationText.h"
#include "RecordFeeding.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBMembers.h"
#include "database/access/TAllDBView.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMRefWordIdx.h"
#include "database/model/TDBMSimpKey.h"
#include "database/model/VLDBRecord.h"

namespace {

// A read phase that is ended and begun again every 50 steps, so that other work on the
// database can interleave with a long walk.
class RefreshingReadPhase {
public:
    // The bracket is taken in the constructor and held by the object, so a walk is inside a read
    // phase from the moment this is declared until the walking function returns.
    explicit RefreshingReadPhase(TDBMDataBase &db)
        : m_db(db), m_bracket(std::make_unique<TDBMReadBracket>(db)) {}
    void Step() {
        // Counts up to kReadPhaseSteps and then swaps brackets. With 50 steps, calls 1 to 49
        // return at once and call 50 renews the phase and starts counting from 0 again.
        if (++m_steps < automation::kReadPhaseSteps)
            return;
        m_steps = 0;
        // The old bracket must go first. Assigning the new one directly would construct it while
        // the old one still stood, so the two phases would overlap and other work would get no
        // gap.
        m_bracket.reset();
        m_bracket = std::make_unique<TDBMReadBracket>(m_db);
    }

private:
    TDBMDataBase &m_db;
    std::unique_ptr<TDBMReadBracket> m_bracket;
    int m_steps = 0;
};

// Adds the record numbers filed under one key term, in the database's own numbering. A nonzero
// status ends the walk, whether it means the end of the list or a failure, and records added
// before it stay in the set.
void AddRecordsOfTerm(TDBMSimpKey &key, const TDBMRecNum &term, CVlDbRecNumSet &set,
                      RefreshingReadPhase &phase) {
    TDBMRecNum rec;
    for (int rc = key.GetFirstRecordOfTermNumber(term, rec); rc == 0;
         rc = key.GetNextRecordOfTermNumber(term, rec)) {
        set.Add(rec.Get());
        phase.Step();
    }
}

// Only a dot after the last slash counts as the start of an extension: "/a.b/refs.x" becomes
// "/a.b/refs", while "/a.b/refs" is returned unchanged.
std::string WithoutExtension(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot)
                                                                                   : path;
}

} // namespace

// Statuses outside the two cases get just the general sentence. The code is appended for every
// status and is also passed on as the error's own number.
vlcom::CComError CitationAccessError(int status) {
    std::string text = "Vellicor reported an error while accessing the reference linked to the currently "
                       "selected citation.";
    if (status >= 2 && status <= 5)
        text += "\n\nThe database could not be opened.";
    else if (status == automation::kStatusReferenceNotFound)
        text +=
            "\n\nThe reference could not be read. It is likely that this reference has either been deleted "
            "from this database or that its reference ID has been edited.";
    text += "\n\n(Error code: " + std::to_string(status) + ")";
    return vlcom::CComError::Exception(status, text);
}

CVlOleDbHandler::CVlOleDbHandler(CDBHDatabaseList *list) : m_list(list) {}

TDBMDataBase *CVlOleDbHandler::View() {
    return m_list != nullptr ? m_list->GetAllDatabasesView() : nullptr;
}

// Tries the path as given and then without its extension, so a caller may name the database either
// way. It only looks among open databases and opens nothing.
TDBMDataBase *CVlOleDbHandler::FindDatabaseByPath(const std::string &path) {
    TDBMDataBase *db = nullptr;
    if (m_list == nullptr)
        return nullptr;
    if (m_list->FindEngineDatabaseByPath(path, db) == 0)
        return db;
    if (m_list->FindEngineDatabaseByPath(WithoutExtension(path), db) == 0)
        return db;
    return nullptr;
}

uint16_t CVlOleDbHandler::GetDatabaseId(TDBMDataBase *db) {
    return m_list != nullptr ? m_list->GetDatabaseIdOf(db) : 0xFFFF;
}

// Leaves the table alone unless the database is really open at the end. The host is asked only
// when the path is not found in the list; without a host the status is 5.
int CVlOleDbHandler::OpenDatabase(const WT::DatabaseDesignator &designator) {
    TDBMDataBase *db = FindDatabaseByPath(designator.Name);
    if (db == nullptr) {
        // Opened through the program; a database that is open already counts as opened.
        IAutomationHost *host = GetAutomationHost();
        const int status = host != nullptr ? host->OpenDatabaseFile(designator.Name, designator.Kind) : 5;
        if (status != 0)
            return status;
        // The host returns only a status, so the engine database has to be looked up again by
        // path.
        db = FindDatabaseByPath(designator.Name);
        if (db == nullptr)
            return 5;
    }
    int slot = -1;
    // Slot choice goes in three passes: the same designator, then the first slot with an empty
    // name, then slot 0, which is overwritten when the table is full. With A and B in slots 0 and
    // 1, opening B again reuses slot 1 and opening C takes slot 2.
    for (int i = 0; i < WT::DesignatorArray::kSlots && slot < 0; ++i)
        if (m_designators.Slots[static_cast<size_t>(i)] == designator)
            slot = i;
    for (int i = 0; i < WT::DesignatorArray::kSlots && slot < 0; ++i)
        if (m_designators.Slots[static_cast<size_t>(i)].Name.empty())
            slot = i;
    if (slot < 0)
        slot = 0;
    m_designators.Slots[static_cast<size_t>(slot)] = designator;
    m_designators.Highest = std::max(m_designators.Highest, slot);
    m_databases[static_cast<size_t>(slot)] = db;
    return 0;
}

// Finds the place of the text in the Ref ID key and walks forward while the entries still equal
// it. Several entries may match, since duplicate Ref IDs are possible. An empty Ref ID or a
// missing key adds nothing.
void CVlOleDbHandler::FindRecordsByRefId(TDBMDataBase &db, const std::string &refId, CVlDbRecNumSet &set) {
    TDBMSimpKey *key = db.GetRefIDKey();
    if (key == nullptr || refId.empty())
        return;
    TDBMString want(refId);
    // Both sides of the comparison are normalised, here and in the loop, so entries are compared
    // in the key's own form and not as typed.
    key->NormaliseTermText(want);
    RefreshingReadPhase phase(db);
    int pos = 0;
    key->FindTermText(TDBMString(refId), pos);
    // A negative position skips the walk altogether. The first entry that differs ends it, which
    // relies on equal entries standing next to each other in the key.
    for (; pos >= 0 && pos < key->GetTermCount(); ++pos) {
        TDBMString term;
        TDBMRecNum number;
        if (key->GetTermTextAt(pos, term, number) != 0)
            break;
        key->NormaliseTermText(term);
        if (term != want)
            break;
        AddRecordsOfTerm(*key, number, set, phase);
        phase.Step();
    }
}

// Adds the records of every term in one key that contains the word. HasKey is asked first because
// a database need not have this kind of key; a missing key or a failed search adds nothing.
void CVlOleDbHandler::CollectContaining(TDBMDataBase &db, int keyKind, const std::string &word,
                                        CVlDbRecNumSet &set) {
    TDBMSimpKey *key = db.HasKey(keyKind) ? db.GetKey(keyKind) : nullptr;
    if (key == nullptr)
        return;
    TDBMSimpkeyContainsResult terms;
    if (key->FindTermsContainingText(TDBMString(word), terms, 1, 0, INT_MAX) != 0)
        return;
    RefreshingReadPhase phase(db);
    for (int i = 0; i < terms.GetSize(); ++i) {
        AddRecordsOfTerm(*key, TDBMRecNum(terms.GetAt(i)), set, phase);
        phase.Step();
    }
}

// The word index: records holding every index word the search word consists of.
void CVlOleDbHandler::CollectWordIndex(TDBMDataBase &db, const std::string &word, CVlDbRecNumSet &set) {
    TDBMRefWordIdx *index = db.GetWordIndex();
    if (index == nullptr)
        return;
    TDBMContainsResultArray lists;
    if (index->FindWordsContaining(TDBMString(word), lists, 1) != 0 || lists.empty())
        return;
    // A record qualifies when its count equals the number of lists. If the word gives two lists, a
    // record found in both counts 2 and is kept, while one found only in the first counts 1 and is
    // dropped.
    std::map<uint32_t, size_t> counts;
    RefreshingReadPhase phase(db);
    for (const TDBMSimpkeyContainsResult &list : lists) {
        std::set<uint32_t> seen; // one count per list and record
        for (int i = 0; i < list.GetSize(); ++i) {
            TDBMRecNum rec;
            uint64_t fields = 0;
            for (int rc = index->GetFirstPosting(list.GetAt(i), rec, fields); rc == 0;
                 rc = index->GetNextPosting(list.GetAt(i), rec, fields)) {
                // A record can be posted under several terms of the same list. Without this check
                // two such postings would count 2 and pass for a match in two lists.
                if (seen.insert(rec.Get()).second)
                    ++counts[rec.Get()];
                phase.Step();
            }
        }
    }
    for (const auto &[rec, count] : counts)
        if (count == lists.size())
            set.Add(rec);
}

// The results of the different indexes are united: a word matches a record if the word index, the
// Ref ID key or one of the three further keys has it. A word marked as an id is looked up in the
// Ref ID key alone.
void CVlOleDbHandler::CollectWord(TDBMDataBase &db, const std::string &word, bool first, bool idOnly,
                                  CVlDbRecNumSet &set) {
    if (idOnly) {
        FindRecordsByRefId(db, word, set);
        return;
    }
    (void)first;
    CollectWordIndex(db, word, set);
    FindRecordsByRefId(db, word, set);
    for (int kind : {TDBMDataBase::kKeyAllAuthors, TDBMDataBase::kKeyKeywords, TDBMDataBase::kKeyYears})
        CollectContaining(db, kind, word, set);
}

// The words of one database into set: the first word fills it, each further word narrows it.
static void CollectAllWords(CVlOleDbHandler &h, TDBMDataBase &db, const CCitationSpecifier &cited,
                            CVlDbRecNumSet &set,
                            void (CVlOleDbHandler::*collect)(TDBMDataBase &, const std::string &, bool, bool,
                                                             CVlDbRecNumSet &)) {
    // Words are joined by "and". If the first finds records 3, 8 and 12 and the second 8 and 20,
    // only 8 remains. An empty set ends the loop, as narrowing could never fill it again.
    for (size_t i = 0; i < cited.words.size(); ++i) {
        // An idWord of -1 equals no index, so then no word is restricted to the Ref ID key.
        const bool idOnly = static_cast<int>(i) == cited.idWord;
        if (i == 0) {
            (h.*collect)(db, cited.words[i], true, idOnly, set);
        } else {
            CVlDbRecNumSet more;
            (h.*collect)(db, cited.words[i], false, idOnly, more);
            set.IntersectWith(more);
        }
        if (set.GetSize() == 0)
            break;
    }
}

// The numbering of the result depends on the path: a named database gives its own record numbers,
// an empty path gives numbers with the member id included. A caller who named a database must
// compose them before calling ReadRecord.
int CVlOleDbHandler::FindRecords(const std::string &databasePath, const std::string &text,
                                 CVlDbRecNumSet &set) {
    set.RemoveAll();
    CCitationSpecifier cited;
    bool byIdSwitch = false;
    ParseCitationText(text, cited, true, &byIdSwitch);
    if (cited.words.empty())
        return 1;
    TDBMDataBase *named = nullptr;
    if (!databasePath.empty()) {
        named = FindDatabaseByPath(databasePath);
        if (named == nullptr)
            return 0;
    }
    // Captures cited by reference, so the second call further down searches with the changed
    // idWord.
    auto collect = [&] {
        if (named != nullptr) {
            CollectAllWords(*this, *named, cited, set, &CVlOleDbHandler::CollectWord);
            return;
        }
        // The all-databases view: each member's records, numbered with the member id on top.
        ForEachMember([&](TDBMDataBase &db, uint16_t id) {
            // Each database needs a set of its own while words are intersected. Narrowing the
            // shared set would mix record numbers of different databases and drop matches found
            // earlier.
            CVlDbRecNumSet local;
            CollectAllWords(*this, db, cited, local, &CVlOleDbHandler::CollectWord);
            for (uint32_t n : local.Numbers())
                set.Add(TAllDBMembers::Compose(id, n));
        });
    };
    collect();
    // The title form, "Author, Year Title words /id": documents unformatted before citations
    // named their Ref ID, and citations typed so. The word before "/id" is then no Ref ID of
    // any open database, and every word is a search word.
    if (set.GetSize() == 0 && byIdSwitch && cited.idWord >= 0 && !IsAnyRefId(cited.words[cited.idWord])) {
        cited.idWord = -1;
        collect();
    }
    return 1;
}

bool CVlOleDbHandler::IsAnyRefId(const std::string &word) {
    CVlDbRecNumSet set;
    FindRecordsByRefIdInAll(word, set);
    return set.GetSize() > 0;
}

void CVlOleDbHandler::FindRecordsByRefIdInAll(const std::string &refId, CVlDbRecNumSet &set) {
    ForEachMember([&](TDBMDataBase &db, uint16_t id) {
        CVlDbRecNumSet local;
        FindRecordsByRefId(db, refId, local);
        for (uint32_t n : local.Numbers())
            set.Add(TAllDBMembers::Compose(id, n));
    });
}

void CVlOleDbHandler::ForEachMember(const std::function<void(TDBMDataBase &, uint16_t)> &fn) {
    if (m_list == nullptr)
        return;
    // Ids start at 1, so the callback never sees member id 0. Ids without an open database are
    // passed over.
    for (uint16_t id = 1; id < TAllDBMembers::kSlots; ++id) {
        TDBMDataBase *db = nullptr;
        if (m_list->GetEngineDatabase(id, db) == 0 && db != nullptr)
            fn(*db, id);
    }
}

int CVlOleDbHandler::ReadRecord(uint32_t recNum, VLDBRecord &record) {
    TDBMDataBase *view = View();
    if (view == nullptr)
        return 5;
    return LoadStyledRecord(*view, recNum, record);
}

// The two halves are filled independently: if the record cannot be read the Ref ID stays as the
// caller had it, and the database part may still be set. The return value is 1 in either case, so
// it does not tell whether both were found.
int CVlOleDbHandler::MakeRecordID(WT::DbRecordID &id, uint32_t recNum) {
    VLDBRecord record;
    if (ReadRecord(recNum, record) == 0)
        id.RefID = record.GetField(2).GetText();
    CDBHDatabase *handle = nullptr;
    if (m_list != nullptr &&
        m_list->GetDatabase(static_cast<uint16_t>(TAllDBMembers::MemberOf(recNum)), handle) == 0 &&
        handle != nullptr) {
        id.Database.Name = WithoutExtension(handle->GetPathString());
        id.Database.Kind = handle->GetType();
    }
    return 1;
}

// The database must already be open, so callers run OpenDatabase first. recNum is written only
// when 1 is returned.
int CVlOleDbHandler::FindRecord(uint32_t &recNum, const WT::DbRecordID &id) {
    TDBMDataBase *db = FindDatabaseByPath(id.Database.Name);
    if (db == nullptr || id.RefID.empty())
        return 0;
    CVlDbRecNumSet set;
    FindRecordsByRefId(*db, id.RefID, set);
    if (set.GetSize() == 0)
        return 0;
    // With duplicate Ref IDs the set's first record is taken. Its own number gets the member id in
    // the top 4 bits: member 3, record 17 gives 0x30000011.
    recNum = TAllDBMembers::Compose(GetDatabaseId(db), set.GetAt(0));
    return 1;
}
