// The field choices of the retrieval window: complete, customised and online lists.
#include "CFieldTypeList.h"

#include <algorithm>
#include <cctype>

#include "CCustomRefFieldsMap.h"
#include "COnLineService.h"
#include "CRETRetrievalString.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

namespace {

// Shared by all field lists of the program. Until a source is set it is empty.
std::function<bool()> gShowNumbers;

} // namespace

void SetShowFieldNumbersSource(std::function<bool()> source) {
    gShowNumbers = std::move(source);
}

bool ShowFieldNumbers() {
    // The first test is needed because calling an empty std::function throws. Without a source the
    // answer is false.
    return gShowNumbers && gShowNumbers();
}

CFieldTypeList::CFieldTypeList(DatabaseSource database, OnlineSource online)
    : m_source(std::move(database)), m_online(std::move(online)) {
    Load();
}

// Leaves both sources empty, so this list is never an online one and always uses the given
// database, which may be null.
CFieldTypeList::CFieldTypeList(TDBMDataBase *fixed) : m_fixed(fixed) {
    Load();
}

TDBMDataBase *CFieldTypeList::GetDatabase() const {
    return m_source ? m_source() : m_fixed;
}

// Builds the entries anew, asking the sources each time, so a changed database or online service
// takes effect at the next call. Indexes from before the call may then mean other entries.
void CFieldTypeList::Load() {
    m_entries.clear();
    if (COnLineService *service = m_online ? m_online() : nullptr) {
        const auto &fields = service->GetSearchFieldList();
        for (size_t i = 0; i < fields.size(); ++i) {
            CRetParamInfo e;
            e.kind = 0;
            // A negative index is raised to 0, because the number is unsigned and -1 would turn
            // into 255.
            e.number = static_cast<uint8_t>(std::max(service->GetFieldIndex(fields[i].name), 0));
            e.name = e.altName = TrimBlanks(fields[i].name);
            e.keyKind = fields[i].code;
            m_entries.push_back(e);
        }
        // Returns before the list setting is read, so m_customList keeps its value while a service
        // is in use.
        return;
    }
    // The present value is passed as the default and therefore survives when nothing is stored.
    m_customList = retset::GetInt(retwin::kSecRetrieval, retwin::kValTypeList, m_customList);
    const bool numbers = ShowFieldNumbers();
    if (m_customList)
        LoadCustomised(GetDatabase(), numbers);
    else
        LoadComplete(GetDatabase(), numbers);
}

void CFieldTypeList::AddGroup(int code, bool numbers, const std::string &label, char shortcut) {
    AppendFieldGroupChoice(m_entries, code, numbers, label, shortcut);
}

void CFieldTypeList::LoadComplete(TDBMDataBase *db, bool numbers) {
    AppendCompleteFieldChoices(m_entries, db, numbers);
}

void CFieldTypeList::LoadCustomised(TDBMDataBase *db, bool numbers) {
    const TDBMDatabaseDef *def = db ? db->GetDatabaseDef() : nullptr;
    // The map lives only for this call and reads the stored customisation as it is built. What the
    // entries need is copied out of it.
    CCustomRefFieldsMap map(def, numbers);
    for (int order = 1;; ++order) {
        const CFieldInfo *info = map.FindIncludedByOrder(order);
        if (!info)
            break;
        if (info->kind == 1) {
            AddGroup(info->number, numbers, info->customLabel, info->shortcut == ' ' ? 0 : info->shortcut);
            continue;
        }
        CRetParamInfo e;
        e.kind = 2;
        e.number = info->number;
        e.name = e.altName = TrimBlanks(info->customLabel);
        const int k = FieldKeyKindOf(def, info->number);
        // FieldKeyKindOf reports 0 for a field without a key kind, but the entries use -1 for
        // that, which GetKeyKind tests.
        e.keyKind = k == 0 ? -1 : k;
        // The map marks a missing shortcut with a blank, the entries with 0.
        e.shortcut = info->shortcut == ' ' ? 0 : info->shortcut;
        m_entries.push_back(e);
    }
}

std::string CFieldTypeList::GetLabel(int index) const {
    const CRetParamInfo &e = At(index);
    // Gives "[A] Authors" with a shortcut and "[ ] Authors" without one.
    return std::string("[") + (e.shortcut ? e.shortcut : ' ') + "] " + e.name;
}

std::string CFieldTypeList::GetNameOf(int kind, int number) const {
    for (const CRetParamInfo &e : m_entries)
        if (e.kind == kind && e.number == number)
            return e.name;
    return {};
}

int CFieldTypeList::Find(const std::string &text) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == text || m_entries[i].altName == text)
            return static_cast<int>(i);
    return -1;
}

namespace {
std::string Folded(const std::string &s) {
    std::string out = s;
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

// Tries the strictest match first: exact, then ignoring case, then a single character as a
// shortcut, then the beginning of a name. If "All Indexed Fields" stands before "Authors" with
// shortcut A, "a" finds "Authors" and "al" finds "All Indexed Fields".
int CFieldTypeList::Resolve(const std::string &typed) const {
    const std::string t = TrimBlanks(typed);
    // Blank input must stop here, as an empty text is the beginning of every name and would pick
    // the first entry.
    if (t.empty())
        return -1;
    if (const int i = Find(t); i >= 0)
        return i;
    const std::string f = Folded(t);
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (Folded(m_entries[i].name) == f || Folded(m_entries[i].altName) == f)
            return static_cast<int>(i);
    if (t.size() == 1)
        if (const int i = FindByShortcut(t[0]); i >= 0)
            return i;
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    // The first entry in list order wins.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (Folded(m_entries[i].name).rfind(f, 0) == 0 || Folded(m_entries[i].altName).rfind(f, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

int CFieldTypeList::FindByShortcut(char c) const {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The test for 0 keeps a zero character from matching an entry that has no shortcut.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].shortcut != 0 && m_entries[i].shortcut == up)
            return static_cast<int>(i);
    return -1;
}

bool CFieldTypeList::GetKeyKind(int index, int &keyKind) const {
    // The output is written in either case; with a false result it holds -1.
    keyKind = At(index).keyKind;
    return keyKind != -1;
}

// Returns the former option, so that a caller can put it back later.
int CFieldTypeList::EnableShortcuts(int flag) {
    const int old = m_shortcutOption;
    m_shortcutOption = flag;
    return old;
}
