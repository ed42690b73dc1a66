// AutomationTestHost.cpp: the in-memory program of the automation tests.
#include "AutomationTestHost.h"

#include <sstream>
#include <unistd.h>

#include "database/access/CDBHRefList.h"
#include "database/access/TAllDBMembers.h"
#include "database/access/TransferIdxSys.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/VLDBRecord.h"

namespace {

// Provides the in-memory program behind the automation tests: a list of databases sharing one
// definition, settings in a map and a temporary folder. The fields of a fixture take two paths
// that must both be run, since MakeReference builds the stored record and PostTerms derives the
// key entries from the same text. AddReference posts its terms one at a time, while AddReferences
// puts off the sorting for large sets. Requests to open a database or add a record arrive by path
// and end in the same AddDatabase and AddReference that the tests call.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    // Empty lines are dropped, so a doubled or trailing newline adds no blank term: "A\n\nB" gives
    // A and B.
    while (std::getline(in, line))
        if (!line.empty())
            out.push_back(line);
    return out;
}

} // namespace

AutomationTestHost::AutomationTestHost() {
    // The process id keeps test programs that run side by side out of each other's folder. Hosts
    // within one process would share it, so only one should be alive at a time.
    m_folder = std::filesystem::temp_directory_path() / ("vl-automation-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    // The transfer index is shared by the whole process, so what an earlier host left is cleared
    // before it is pointed at this folder.
    GetTransferIdxSys().Clear();
    GetTransferIdxSys().SetUserDataFolder(m_folder.string());
    SetRefListProgressFactory([](const std::string &) { return nullptr; });
    m_definition = MakeDefaultDefinition();
    m_list = std::make_unique<CDBHDatabaseList>("/opt/vellicor/");
}

AutomationTestHost::~AutomationTestHost() {
    // The databases go first, while the definition they point to and the folder still exist.
    m_list.reset();
    SetRefListProgressFactory({});
    // With an error code, a failed removal is ignored and does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

CDBHMemoryDatabase *AutomationTestHost::AddDatabase(const std::string &name) {
    auto db = std::make_unique<CDBHMemoryDatabase>(name);
    // The host keeps ownership of the definition; the databases get only a pointer to it.
    db->SetDatabaseDef(m_definition.get());
    // Taken before ownership moves to the list. The pointer is good for as long as the list keeps
    // the database.
    CDBHMemoryDatabase *raw = db.get();
    std::unique_ptr<TDBMDataBase> given = std::move(db);
    WORD_ID id = CDBHDatabaseList::kNoId;
    if (m_list->AddEngineDatabase(given, id) != 0)
        return nullptr;
    return raw;
}

namespace {

// The record of a fixture: field 2 is the label, fields 4, 7 and 14 hold one term a line.
TDBMReference MakeReference(const FixtureFields &fields, int refType) {
    TDBMReference ref(refType);
    for (const auto &[field, text] : fields) {
        if (field == 2) {
            auto label = std::make_unique<TDBMRefLabelType>();
            label->SetText(TDBMString(text));
            ref.SetField(2, std::move(label));
        } else if (field == 4 || field == 7 || field == 14) {
            auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
            const std::vector<std::string> items = Lines(text);
            for (size_t i = 0; i < items.size(); ++i)
                list->SetTerm(static_cast<int>(i),
                              std::make_unique<TDBMBasicSimpKeyType>(TDBMString(items[i])));
            // The terms went in one by one, so the empty flag is cleared by hand, even when the
            // text held no lines.
            list->SetEmpty(0);
            ref.SetField(field, std::move(list));
        } else {
            // Field 5 lands here too: a fixture's year is stored as free text and not as a date
            // value.
            auto value = std::make_unique<TDBMFreeTextType>();
            value->SetText(TDBMString(text));
            ref.SetField(field, std::move(value));
        }
    }
    return ref;
}

// Each key term of a fixture, as post(key kind, term).
template <class Post> void PostTerms(const FixtureFields &fields, Post &&post) {
    // Splits the text with the same Lines as MakeReference, so keys and record agree. Fields 4 and
    // 14 share the author key, a year is cut to its first four characters ("1999/05" posts
    // "1999"), and other fields, such as the title in 3, post nothing.
    for (const auto &[field, text] : fields) {
        if (field == 2)
            post(TDBMDataBase::kKeyRefIDs, text);
        else if (field == 4 || field == 14)
            for (const std::string &author : Lines(text))
                post(TDBMDataBase::kKeyAllAuthors, author);
        else if (field == 7)
            for (const std::string &keyword : Lines(text))
                post(TDBMDataBase::kKeyKeywords, keyword);
        else if (field == 5)
            post(TDBMDataBase::kKeyYears, text.substr(0, 4));
    }
}

} // namespace

uint32_t AutomationTestHost::AddReference(CDBHMemoryDatabase &db, const FixtureFields &fields, int refType) {
    TDBMReference ref = MakeReference(fields, refType);
    TDBMRecNum rec;
    // Storing the record fills in rec, which the postings need, so this has to come before
    // PostTerms.
    db.AddReference(rec, ref);
    PostTerms(fields, [&](int kind, const std::string &term) { db.Key(kind)->Post(term, rec.Get()); });
    return rec.Get();
}

void AutomationTestHost::AddReferences(CDBHMemoryDatabase &db, const std::vector<FixtureFields> &references) {
    // The terms go into the keys unsorted, each numbered once, and every key is sorted at the end.
    std::map<int, std::map<std::string, uint32_t>> numbers; // key kind -> term -> term number
    for (const FixtureFields &fields : references) {
        TDBMReference ref = MakeReference(fields, 1);
        TDBMRecNum rec;
        db.AddReference(rec, ref);
        PostTerms(fields, [&](int kind, const std::string &term) {
            CDBHMemoryKey *key = db.Key(kind);
            // The 0 holds the place until the key has numbered the term. Of two references from
            // 1999, the first adds the term and the second adds only a posting to it.
            auto [it, added] = numbers[kind].emplace(term, 0);
            if (added) {
                key->AddUnsorted(term);
                // An unsorted term goes to the end, so back() is the one just added.
                it->second = key->Terms().back().number;
            }
            key->AddPostingNumber(TDBMRecNum(it->second), TDBMRecNum(rec.Get()));
        });
    }
    // numbers has an entry only for the key kinds that received a term, so the other keys are not
    // sorted.
    for (const auto &[kind, terms] : numbers)
        db.Key(kind)->SortNow();
}

uint32_t AutomationTestHost::ViewNumber(CDBHMemoryDatabase &db, uint32_t local) {
    // db must already be in the list, because its list id becomes part of the result.
    return TAllDBMembers::Compose(m_list->GetDatabaseIdOf(&db), local);
}

std::string AutomationTestHost::GetSettingText(const std::string &section, const std::string &name,
                                               const std::string &defaultValue) {
    // Section and name are joined by a slash, as in "Penroost/Current Style". The setter and both
    // getters must build the same key.
    auto it = settings.find(section + "/" + name);
    return it == settings.end() ? defaultValue : it->second;
}

void AutomationTestHost::SetSettingText(const std::string &section, const std::string &name,
                                        const std::string &value) {
    settings[section + "/" + name] = value;
}

int AutomationTestHost::GetSettingInt(const std::string &section, const std::string &name, int defaultValue) {
    auto it = settings.find(section + "/" + name);
    // The default applies only to a missing setting; stored text that is not a number gives 0.
    return it == settings.end() ? defaultValue : std::atoi(it->second.c_str());
}

void AutomationTestHost::AddRecentStyle(const std::string &path) {
    // Taking the path out first moves a style that is used again to the front without listing it
    // twice. Beyond ten entries, the oldest fall off the end.
    recentStyles.erase(std::remove(recentStyles.begin(), recentStyles.end(), path), recentStyles.end());
    recentStyles.insert(recentStyles.begin(), path);
    if (recentStyles.size() > 10)
        recentStyles.resize(10);
}

int AutomationTestHost::OpenDatabaseFile(const std::string &path, int) {
    TDBMDataBase *db = nullptr;
    // A database that is already open counts as success without a look at openablePaths, and is
    // not added a second time.
    if (m_list->FindEngineDatabaseByPath(path, db) == 0)
        return 0;
    if (std::find(openablePaths.begin(), openablePaths.end(), path) == openablePaths.end())
        return 10;
    CDBHMemoryDatabase *added = AddDatabase(std::filesystem::path(path).filename().string());
    if (added == nullptr)
        return 3;
    // AddDatabase knows only the file name, so the full path is set afterwards; later lookups use
    // the path that was asked for.
    added->SetPathText(path);
    return 0;
}

int AutomationTestHost::CreateDatabase(const std::string &path) {
    // Only tells whether the path is accepted, with 4 as the refusal. No database is added until
    // OpenDatabaseFile is called.
    return std::find(openablePaths.begin(), openablePaths.end(), path) == openablePaths.end() ? 4 : 0;
}

int AutomationTestHost::AddRecordToDatabase(const std::string &path, const VLDBRecord &record) {
    TDBMDataBase *db = nullptr;
    if (m_list->FindEngineDatabaseByPath(path, db) != 0)
        return 5;
    auto *memory = dynamic_cast<CDBHMemoryDatabase *>(db);
    if (memory == nullptr)
        return 5;
    // The record is turned back into fixture fields so that AddReference posts its key terms as
    // well as storing it. Empty fields are left out.
    FixtureFields fields;
    for (int f = 1; f <= VLDBRecord::kFields; ++f)
        if (!record.GetField(f).IsEmpty())
            fields.emplace_back(f, record.GetField(f).GetText());
    // A record without a type, which reads as 0, is stored as type 1.
    AddReference(*memory, fields, record.GetRefType() != 0 ? record.GetRefType() : 1);
    return 0;
}
