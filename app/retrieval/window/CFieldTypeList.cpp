// The field choices of the retrieval window: complete, customised and online lists.
#include "CFieldTypeList.h"

#include <cctype>

#include "CCustomRefFieldsMap.h"
#include "COnLineService.h"
#include "CRETRetrievalString.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

namespace {

const CRetFieldGroup kGroups[] = {
    {1, "Authors", " [4,14,24]", 8},
    {2, "Keywords", " [7]", 2},
    {3, "Periodical", " [11]", 3},
    {4, "Year", " [5,28]", 6},
    {5, "Titles", " [3,13,23]", -1},
    {6, "RefType", " [1]", -1},
    {7, "Pend Reprint", " ", -1},
    {8, "Reprint Stat", " [8]", -1},
    {9, "Reference Index", " ", -1},
    {10, "Ref ID", " [2]", 7},
    {11, "All Indexed Fields", " [1,2,4,5,7,11,14]", 9},
    {12, "All Non-Indexed Text Fields", " [3,6,9,10,12-27,29-33]", -1},
};

std::function<bool()> gShowNumbers;

bool Has(TDBMDataBase *db, int key) {
    return db && db->HasKey(key);
}

} // namespace

const CRetFieldGroup *FindFieldGroup(int code) {
    for (const CRetFieldGroup &g : kGroups)
        if (g.code == code)
            return &g;
    return nullptr;
}

void SetShowFieldNumbersSource(std::function<bool()> source) {
    gShowNumbers = std::move(source);
}

bool ShowFieldNumbers() {
    return gShowNumbers && gShowNumbers();
}

CFieldTypeList::CFieldTypeList(DatabaseSource database, OnlineSource online)
    : m_source(std::move(database)), m_online(std::move(online)) {
    Load();
}

CFieldTypeList::CFieldTypeList(TDBMDataBase *fixed) : m_fixed(fixed) {
    Load();
}

TDBMDataBase *CFieldTypeList::GetDatabase() const {
    return m_source ? m_source() : m_fixed;
}

void CFieldTypeList::Load() {
    m_entries.clear();
    if (COnLineService *service = m_online ? m_online() : nullptr) {
        const auto &fields = service->GetFieldList();
        for (size_t i = 0; i < fields.size(); ++i) {
            CRetParamInfo e;
            e.kind = 0;
            e.number = static_cast<uint8_t>(i);
            e.name = e.altName = TrimBlanks(fields[i].name);
            e.keyKind = fields[i].code;
            m_entries.push_back(e);
        }
        return;
    }
    m_customList = retset::GetInt(retwin::kSecRetrieval, retwin::kValTypeList, m_customList);
    const bool numbers = ShowFieldNumbers();
    if (m_customList)
        LoadCustomised(GetDatabase(), numbers);
    else
        LoadComplete(GetDatabase(), numbers);
}

void CFieldTypeList::AddGroup(int code, bool numbers, const std::string &label, char shortcut) {
    const CRetFieldGroup *g = FindFieldGroup(code);
    if (!g)
        return;
    const std::string base = TrimBlanks(label.empty() ? std::string(g->name) : label);
    const std::string suffixed = TrimBlanks(base + g->suffix);
    CRetParamInfo e;
    e.kind = 1;
    e.number = static_cast<uint8_t>(code);
    e.name = numbers ? suffixed : base;
    e.altName = numbers ? base : suffixed;
    e.keyKind = g->keyKind;
    e.shortcut = shortcut;
    m_entries.push_back(e);
}

void CFieldTypeList::LoadComplete(TDBMDataBase *db, bool numbers) {
    if (Has(db, 8) || Has(db, 1))
        AddGroup(1, numbers);
    if (Has(db, 2))
        AddGroup(2, numbers);
    if (Has(db, 3))
        AddGroup(3, numbers);
    if (Has(db, 6))
        AddGroup(4, numbers);
    for (int code = 5; code <= 9; ++code)
        AddGroup(code, numbers);
    if (Has(db, 7))
        AddGroup(10, numbers);
    AddGroup(11, numbers);
    AddGroup(12, numbers);
    const TDBMDatabaseDef *def = db ? db->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    if (!type)
        return;
    int field = 0;
    while (type->GetNextField(field) != 0) {
        if (field == 1 || field == 2 || field == 7 || field == 8 || field == 11)
            continue;
        const TDBMFieldDefType *f = type->GetField(field);
        if (!f || f->GetValueKind() == 0)
            continue;
        CRetParamInfo e;
        e.kind = 2;
        e.number = static_cast<uint8_t>(field);
        std::string plain, withNumber;
        f->GetLabelText(field, 0, plain, 0);
        f->GetLabelText(field, 1, withNumber, 0);
        e.name = TrimBlanks(numbers ? withNumber : plain);
        e.altName = TrimBlanks(numbers ? plain : withNumber);
        e.keyKind = f->GetKeyKind() == 0 ? -1 : f->GetKeyKind();
        m_entries.push_back(e);
    }
}

void CFieldTypeList::LoadCustomised(TDBMDataBase *db, bool numbers) {
    const TDBMDatabaseDef *def = db ? db->GetDatabaseDef() : nullptr;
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
        e.keyKind = k == 0 ? -1 : k;
        e.shortcut = info->shortcut == ' ' ? 0 : info->shortcut;
        m_entries.push_back(e);
    }
}

std::string CFieldTypeList::GetLabel(int index) const {
    const CRetParamInfo &e = At(index);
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

int CFieldTypeList::FindByShortcut(char c) const {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].shortcut != 0 && m_entries[i].shortcut == up)
            return static_cast<int>(i);
    return -1;
}

bool CFieldTypeList::GetKeyKind(int index, int &keyKind) const {
    keyKind = At(index).keyKind;
    return keyKind != -1;
}

int CFieldTypeList::EnableShortcuts(int flag) {
    const int old = m_shortcutOption;
    m_shortcutOption = flag;
    return old;
}
