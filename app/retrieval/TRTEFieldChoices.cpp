// The field groups and the complete list of field choices of a database.
#include "TRTEFieldChoices.h"

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

namespace {

// Builds the field choices offered for a search line. The table gives each group its name, number
// suffix and key kind; a choice is made from a table row, while the fields that stand alone come
// from the database's definition. The complete list puts groups first, some only if the database
// has a key for them, then those fields. Entries are appended to the caller's vector, which is
// never cleared here, and no state is kept between calls.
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

std::string Trim(const std::string &text) {
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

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

void AppendFieldGroupChoice(std::vector<CRetParamInfo> &choices, int code, bool numbers,
                            const std::string &label, char shortcut) {
    // An unknown code appends nothing. Code 5 with numbers gives the name "Titles [3,13,23]" and
    // the other name "Titles"; without numbers the two are swapped.
    const CRetFieldGroup *g = FindFieldGroup(code);
    if (!g)
        return;
    const std::string base = Trim(label.empty() ? std::string(g->name) : label);
    // Some suffixes are a single blank; trimming makes both names equal for those groups.
    const std::string suffixed = Trim(base + g->suffix);
    CRetParamInfo e;
    e.kind = 1;
    e.number = static_cast<uint8_t>(code);
    e.name = numbers ? suffixed : base;
    e.altName = numbers ? base : suffixed;
    e.keyKind = g->keyKind;
    e.shortcut = shortcut;
    choices.push_back(e);
}

void ForEachOwnFieldChoice(const TDBMDatabaseDef *def,
                           const std::function<void(int field, const TDBMFieldDefType &definition)> &visit) {
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    if (!type)
        return;
    int field = 0;
    // GetNextField moves `field` on itself, starting from 0, and ends the walk by returning 0.
    while (type->GetNextField(field) != 0) {
        // These fields are reached through the groups RefType, Ref ID, Keywords, Reprint Stat and
        // Periodical. Author and title fields stay choices of their own although groups contain
        // them too.
        if (field == 1 || field == 2 || field == 7 || field == 8 || field == 11)
            continue;
        if (const TDBMFieldDefType *f = type->GetField(field))
            visit(field, *f);
    }
}

void AppendCompleteFieldChoices(std::vector<CRetParamInfo> &choices, TDBMDataBase *db, bool numbers) {
    if (Has(db, 8) || Has(db, 1))
        AppendFieldGroupChoice(choices, 1, numbers);
    if (Has(db, 2))
        AppendFieldGroupChoice(choices, 2, numbers);
    if (Has(db, 3))
        AppendFieldGroupChoice(choices, 3, numbers);
    if (Has(db, 6))
        AppendFieldGroupChoice(choices, 4, numbers);
    // Groups 5 to 9, like 11 and 12 below, are offered without asking for a key, so they appear
    // even when `db` is null.
    for (int code = 5; code <= 9; ++code)
        AppendFieldGroupChoice(choices, code, numbers);
    if (Has(db, 7))
        AppendFieldGroupChoice(choices, 10, numbers);
    AppendFieldGroupChoice(choices, 11, numbers);
    AppendFieldGroupChoice(choices, 12, numbers);
    ForEachOwnFieldChoice(db ? db->GetDatabaseDef() : nullptr, [&](int field, const TDBMFieldDefType &f) {
        if (f.GetValueKind() == 0)
            return;
        CRetParamInfo e;
        e.kind = 2;
        e.number = static_cast<uint8_t>(field);
        std::string plain, withNumber;
        f.GetLabelText(field, 0, plain, 0);
        f.GetLabelText(field, 1, withNumber, 0);
        e.name = Trim(numbers ? withNumber : plain);
        e.altName = Trim(numbers ? plain : withNumber);
        // The definition says 0 for "no key", but a choice says -1, so the value is converted
        // here.
        e.keyKind = f.GetKeyKind() == 0 ? -1 : f.GetKeyKind();
        choices.push_back(e);
    });
}
