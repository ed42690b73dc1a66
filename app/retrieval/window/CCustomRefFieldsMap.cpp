// The customised field map: defaults, stored sections, shortcuts and the grid's checks.
#include "CCustomRefFieldsMap.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CFieldTypeList.h"
#include "CRETRetrievalString.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

namespace {

// Indexed by group code - 1, so the order must follow the codes 1 to 12 that BuildAll runs
// through. Used when field numbers are not shown.
const char *const kGenericGroupLabels[] = {"Authors",
                                           "Keywords",
                                           "Periodical",
                                           "Year",
                                           "Titles",
                                           "RefType",
                                           "Pend Reprint",
                                           "Reprint Stat",
                                           "Reference Indexes",
                                           "Ref ID",
                                           "All Indexed Fields",
                                           "All Non-Indexed Text Fields"};

// One entry of the default list: a field group code and its shortcut.
struct Default {
    int group;
    char shortcut;
};
// The position in the table is the position in the list, so group 11 comes first. The shortcuts
// must differ from one another, as ApplyRows refuses duplicates; group 12 is not part of the
// defaults.
const Default kDefaults[] = {{11, 'F'}, {1, 'A'}, {2, 'K'}, {3, 'J'}, {4, 'Y'}, {5, 'T'},
                             {6, 'D'},  {7, 'P'}, {8, 'S'}, {9, 'X'}, {10, 'I'}};

std::string Section(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, retwin::kSecCustomField, n);
    return buf;
}

// The cast matters for characters above 127: where char is signed they are negative, and
// std::isalnum is undefined for such values.
bool IsShortcutChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

} // namespace

int FieldKeyKindOf(const TDBMDatabaseDef *def, int field) {
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr;
    return f ? f->GetKeyKind() : 0;
}

CCustomRefFieldsMap::CCustomRefFieldsMap(const TDBMDatabaseDef *def, bool showNumbers)
    : m_def(def), m_numbers(showNumbers) {
    // The choices must exist before the settings are read, since LoadSettings only looks up and
    // marks choices by key.
    BuildAll();
    LoadSettings();
}

void CCustomRefFieldsMap::Add(int kind, int number, const std::string &generic, const std::string &custom) {
    auto info = std::make_unique<CFieldInfo>();
    info->kind = kind;
    info->number = static_cast<uint8_t>(number);
    info->genericLabel = generic;
    info->customLabel = custom;
    // The key holds the number in the high byte and the kind in the low one: group 1 is 1 * 256 +
    // 1 = 257, field 1 is 258. Groups and fields with the same number thus stay apart.
    m_choices[info->Key()] = std::move(info);
}

void CCustomRefFieldsMap::BuildAll() {
    // Frees the old choices, so CFieldInfo pointers handed out earlier are dangling after this
    // call.
    m_choices.clear();
    for (int code = 1; code <= 12; ++code) {
        const CRetFieldGroup *g = FindFieldGroup(code);
        std::string generic = kGenericGroupLabels[code - 1];
        if (m_numbers)
            generic = TrimBlanks(std::string(g->name) + g->suffix);
        Add(1, code, generic, g->name);
    }
    // The generic label follows the number setting, while the custom label starts from the text
    // fetched without it.
    ForEachOwnFieldChoice(m_def, [this](int field, const TDBMFieldDefType &f) {
        std::string generic, plain;
        f.GetLabelText(field, m_numbers ? 1 : 0, generic, 0);
        f.GetLabelText(field, 0, plain, 0);
        Add(2, field, TrimBlanks(generic), TrimBlanks(plain));
    });
}

// Marks choices as included without clearing earlier marks, so it expects freshly built choices.
void CCustomRefFieldsMap::LoadSettings() {
    // No key can be 0, because the kind is 1 or 2. A missing or zero "Type" in the first section
    // therefore means that no customisation is stored.
    if (retset::GetInt(Section(1), "Type", 0) == 0) {
        ResetToDefaults();
        return;
    }
    for (int n = 1;; ++n) {
        const int type = retset::GetInt(Section(n), "Type", 0);
        if (type == 0)
            break;
        CFieldInfo *info = Find(static_cast<uint16_t>(type));
        if (!info)
            continue; // a choice that no longer exists: the list ends before it
        info->customLabel = retset::GetString(Section(n), "Custom Label");
        const int shortcut = retset::GetInt(Section(n), "Shortcut", 0);
        // The shortcut is stored as a character code. 0 means none, and a value outside 1 to 255
        // is treated the same way instead of being cut down to some other letter.
        info->shortcut = shortcut > 0 && shortcut < 256 ? static_cast<char>(shortcut) : ' ';
        info->included = true;
        info->order = n;
    }
}

void CCustomRefFieldsMap::ResetToDefaults() {
    // Clears the shortcuts of all choices, not just the listed ones, so that no leftover letter
    // collides with a default. Custom labels of fields outside the defaults are kept.
    for (auto &[key, info] : m_choices) {
        info->included = false;
        info->order = 0;
        info->shortcut = ' ';
    }
    int order = 0;
    for (const Default &d : kDefaults) {
        ++order;
        // The key of a group, kind 1: group 11 gives 11 * 256 + 1 = 2817.
        CFieldInfo *info = Find(static_cast<uint16_t>(d.group * 256 + 1));
        if (!info)
            continue;
        info->customLabel = FindFieldGroup(d.group)->name;
        info->included = true;
        info->shortcut = d.shortcut;
        info->order = order;
    }
}

bool CCustomRefFieldsMap::SaveSettings() const {
    // The new list goes into a fresh section first; only when every value was written is
    // the old customisation replaced, so a failed save loses nothing.
    std::vector<const CFieldInfo *> rows;
    // Collects the included choices by position and stops at the first number nobody has. The
    // positions must therefore run from 1 without gaps, as ApplyRows and ResetToDefaults number
    // them.
    for (int order = 1;; ++order) {
        const CFieldInfo *hit = nullptr;
        for (const auto &[key, info] : m_choices)
            if (info->included && info->order == order)
                hit = info.get();
        if (!hit)
            break;
        rows.push_back(hit);
    }
    // The staging section is a trial run with the same values. If one of its writes fails, the
    // function returns before the stored customisation has been touched.
    const std::string staging = std::string(retwin::kSecCustom) + " New";
    retset::DeleteSection(staging);
    bool ok = true;
    for (size_t i = 0; i < rows.size() && ok; ++i) {
        const std::string s = staging + "\\Field " + std::to_string(i + 1);
        ok = retset::SetInt(s, "Type", rows[i]->Key()) &&
             retset::SetString(s, "Custom Label", rows[i]->customLabel) &&
             retset::SetInt(s, "Shortcut",
                            rows[i]->shortcut == ' ' ? 0 : static_cast<unsigned char>(rows[i]->shortcut));
    }
    retset::DeleteSection(staging);
    // The old sections must go before the new ones are written. If a list of 5 shrank to 3,
    // sections 4 and 5 would otherwise remain and LoadSettings would read them as part of the
    // list.
    if (!ok || !retset::DeleteSection(retwin::kSecCustom))
        return false;
    for (size_t i = 0; i < rows.size() && ok; ++i) {
        const std::string s = Section(static_cast<int>(i + 1));
        // A blank shortcut is stored as 0, which LoadSettings turns back into a blank. The
        // unsigned cast keeps character codes above 127 from being stored as negative numbers.
        ok = retset::SetInt(s, "Type", rows[i]->Key()) &&
             retset::SetString(s, "Custom Label", rows[i]->customLabel) &&
             retset::SetInt(s, "Shortcut",
                            rows[i]->shortcut == ' ' ? 0 : static_cast<unsigned char>(rows[i]->shortcut));
    }
    return ok;
}

CFieldInfo *CCustomRefFieldsMap::Find(uint16_t key) {
    auto it = m_choices.find(key);
    return it == m_choices.end() ? nullptr : it->second.get();
}

// Returns null when no included choice has the position. CFieldTypeList counts up from 1 and takes
// that null as the end of the list.
CFieldInfo *CCustomRefFieldsMap::FindIncludedByOrder(int order) {
    for (auto &[key, info] : m_choices)
        if (info->included && info->order == order)
            return info.get();
    return nullptr;
}

std::vector<CFieldInfo *> CCustomRefFieldsMap::Included() {
    std::vector<CFieldInfo *> out;
    for (auto &[key, info] : m_choices)
        if (info->included)
            out.push_back(info.get());
    std::sort(out.begin(), out.end(),
              [](const CFieldInfo *a, const CFieldInfo *b) { return a->order < b->order; });
    return out;
}

std::vector<CFieldInfo *> CCustomRefFieldsMap::Excluded() {
    std::vector<CFieldInfo *> out;
    for (auto &[key, info] : m_choices)
        if (!info->included)
            out.push_back(info.get());
    // Compares the labels byte by byte, so upper-case letters sort before lower-case ones.
    std::sort(out.begin(), out.end(),
              [](const CFieldInfo *a, const CFieldInfo *b) { return a->genericLabel < b->genericLabel; });
    return out;
}

// Looks at every choice, whether it is in the list or not. The comparison is exact, so the caller
// passes the letter in upper case.
bool CCustomRefFieldsMap::ShortcutInUse(char c) const {
    for (const auto &[key, info] : m_choices)
        if (info->shortcut == c)
            return true;
    return false;
}

void CCustomRefFieldsMap::AssignShortcut(const std::string &label, char &shortcut) const {
    if (shortcut != ' ' && shortcut != 0 && !ShortcutInUse(shortcut))
        return;
    // With 'A' taken and 'B' free, the label "Abstract" gets 'B'. Blanks and punctuation in the
    // label are passed over.
    for (char c : label) {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (IsShortcutChar(up) && !ShortcutInUse(up)) {
            shortcut = up;
            return;
        }
    }
    shortcut = ' ';
}

// Works in two passes: the first takes over each row and checks that nothing is missing, the
// second compares the rows with one another. A missing value ends the first pass, so later rows
// are then not taken over. failRow is also set along the way on success and means something only
// after a failure.
CCustomRefFieldsMap::Check CCustomRefFieldsMap::ApplyRows(const std::vector<Row> &rows, int &failRow,
                                                          int &failCol) {
    for (size_t i = 0; i < rows.size(); ++i) {
        CFieldInfo *info = rows[i].info;
        info->customLabel = TrimBlanks(rows[i].customLabel);
        failRow = static_cast<int>(i + 1);
        if (info->customLabel.empty()) {
            failCol = 1;
            return kMissing;
        }
        // Only the first character is used and it is not trimmed: "ab" gives 'A', while " a" gives
        // a blank and an empty text gives 0. The last two fail the letter-or-digit check below.
        const char c = rows[i].shortcut.empty()
                           ? 0
                           : static_cast<char>(std::toupper(static_cast<unsigned char>(rows[i].shortcut[0])));
        info->shortcut = c;
        info->order = static_cast<int>(i + 1);
        if (!IsShortcutChar(c)) {
            failCol = 2;
            return kMissing;
        }
    }
    // Every row is compared with every other, so the reported row is the upper one of a clashing
    // pair: if rows 2 and 4 share a label, row 2 is named.
    for (const Row &a : rows)
        for (const Row &b : rows) {
            if (a.info == b.info)
                continue;
            // Labels are compared with case, so "Year" and "year" may stand side by side.
            // Shortcuts are already in upper case, so 'a' and 'A' clash.
            if (a.info->customLabel == b.info->customLabel) {
                // The order was set to the row number in the first pass and can serve as the grid
                // row here.
                failRow = a.info->order;
                failCol = 1;
                return kDuplicate;
            }
            if (a.info->shortcut == b.info->shortcut) {
                failRow = a.info->order;
                failCol = 2;
                return kDuplicate;
            }
        }
    return kValid;
}
