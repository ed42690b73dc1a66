// The choices of a search line's field cell: the field groups and the generic fields of the
// database that is current when the list loads (the complete list), the user's customised
// list (CCustomRefFieldsMap), or the fields of the online service in online mode. Each
// choice says what it means to the engine (line kind, field code, index key kind), its
// name as shown in the cell, the other form of that name (with or without the field
// numbers) that is also accepted, and its shortcut letter in the customised list.
//
// Contract: the list owns its entries; GetName and At throw std::out_of_range for an
// index outside the list. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TRTEFieldChoices.h"

class TDBMDataBase;
class COnLineService;

// Whether the main frame shows field numbers (View menu); the shell installs the source.
void SetShowFieldNumbersSource(std::function<bool()> source);
bool ShowFieldNumbers();

class CFieldTypeList {
public:
    using DatabaseSource = std::function<TDBMDataBase *()>;
    using OnlineSource = std::function<COnLineService *()>;

    // Over whatever database the source answers at each load (the retrieval window's
    // current database); with an online source, online mode lists the service's fields.
    explicit CFieldTypeList(DatabaseSource database, OnlineSource online = {});
    // Over one fixed database (automation searches).
    explicit CFieldTypeList(TDBMDataBase *fixed);

    void Load();
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    const CRetParamInfo &At(int index) const { return m_entries.at(size_t(index)); }
    const std::string &GetName(int index) const { return At(index).name; }
    // "[A] Authors".
    std::string GetLabel(int index) const;
    std::string GetNameOf(int kind, int number) const;
    // First entry whose name or other name equals the text (case counts), or -1.
    int Find(const std::string &text) const;
    int FindByShortcut(char c) const;
    // The entry a person means by what was typed into a field cell: the exact name, the
    // name in any case, a shortcut letter alone ("A"), or the start of a name ("Author",
    // "key") with the first entry in list order that starts so; -1 when none fits.
    int Resolve(const std::string &typed) const;
    bool GetKeyKind(int index, int &keyKind) const;
    bool UsesShortcuts() const { return m_customList && m_shortcutOption; }
    // Answers the previous option.
    int EnableShortcuts(int flag);
    bool IsCustomList() const { return m_customList != 0; }
    TDBMDataBase *GetDatabase() const;

private:
    void LoadComplete(TDBMDataBase *db, bool numbers);
    void LoadCustomised(TDBMDataBase *db, bool numbers);
    void AddGroup(int code, bool numbers, const std::string &label = {}, char shortcut = 0);

    DatabaseSource m_source;
    OnlineSource m_online;
    TDBMDataBase *m_fixed = nullptr;
    std::vector<CRetParamInfo> m_entries;
    int m_customList = 0;
    int m_shortcutOption = 1;
};
