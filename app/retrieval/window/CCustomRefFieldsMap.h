// The customised field list of the retrieval window: every field group and generic field
// as a choice with its fixed (generic) label, the label the user gave it, whether it is
// part of the list, its one-letter shortcut and its position. Kept per user in the
// sections "Retrieval\Custom\Field <order>" ("Type" = number * 256 + kind, "Custom Label",
// "Shortcut"), numbered from 1 without gaps; without them the eleven defaults apply.
//
// Contract: the map owns its choices. SaveSettings writes the new sections before it
// removes the old ones, so a failed write keeps the previous customisation. User-interface
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TDBMDatabaseDef;

struct CFieldInfo {
    int kind = 1; // 1 field group, 2 generic field
    uint8_t number = 0;
    std::string genericLabel;
    std::string customLabel;
    bool included = false;
    char shortcut = ' '; // upper-case letter or digit, blank when none
    int order = 0;       // 1-based position among the included choices
    uint16_t Key() const { return static_cast<uint16_t>(number * 256 + kind); }
};

// The key kind the definition gives a generic field (0: none).
int FieldKeyKindOf(const TDBMDatabaseDef *def, int field);

class CCustomRefFieldsMap {
public:
    // Builds every choice from the definition's generic type (null: groups only), then
    // loads the stored customisation.
    CCustomRefFieldsMap(const TDBMDatabaseDef *def, bool showNumbers);

    void BuildAll();
    void LoadSettings();
    void ResetToDefaults();
    // True when every section was written.
    bool SaveSettings() const;

    CFieldInfo *Find(uint16_t key);
    CFieldInfo *FindIncludedByOrder(int order);
    // Included choices by order; excluded choices (sorted by generic label).
    std::vector<CFieldInfo *> Included();
    std::vector<CFieldInfo *> Excluded();
    bool ShortcutInUse(char c) const;
    // Keeps a free shortcut; else the first letter or digit of the label (upper case) that
    // no choice has; else blank.
    void AssignShortcut(const std::string &label, char &shortcut) const;

    // One row of the customisation grid as the user left it.
    struct Row {
        CFieldInfo *info;
        std::string customLabel;
        std::string shortcut;
    };
    enum Check { kValid = 0, kMissing = 1, kDuplicate = 2 };
    // Takes the rows into their choices (labels, shortcuts, orders 1..n) and checks them;
    // on a failure names the row (1-based) and column (1 label, 2 shortcut).
    Check ApplyRows(const std::vector<Row> &rows, int &failRow, int &failCol);

private:
    void Add(int kind, int number, const std::string &generic, const std::string &custom);

    const TDBMDatabaseDef *m_def;
    bool m_numbers;
    std::map<uint16_t, std::unique_ptr<CFieldInfo>> m_choices;
};
