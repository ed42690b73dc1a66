// The column layout of a reference list: which field each column shows, its width, its
// header and, for the result lists, the direction it was last sorted in. There are four
// layouts, stored in the settings: the Duplicates (253), Imported (254) and Retrieved
// (255) lists have a section each, every database list (any other id) shares one.
//
// Stored values (each item followed by the separator "||"): "Column Fields" the field
// numbers, "Column Headers" the plain-text headers, "Column Widths" the widths, and
// "Column Sort" (read only, result lists only) the sort directions.
//
// Ownership: the list owns its columns. Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDBMDatabaseDef;

struct CColInfo {
    int field = 0;
    int width = 0;
    std::string header;
    int fieldKind = 0;
    int sortDirection = 1;
};

class CColInfoLst {
public:
    static constexpr const char *kSeparator = "||";
    static constexpr int kMinWidth = 10;

    void AddColumn(int field, int width, const std::string &header);
    void Clear() { m_cols.clear(); }
    // Reads the layout of a list id; 0 (and an empty list) when a value is missing or empty.
    int Load(uint16_t listId);
    // The three default columns: Ref ID 70, "Authors" 100, "Title" 600.
    void LoadDefaults();
    // The field kinds of the columns from the generic type of a definition (null: the
    // built-in definition).
    void SetFieldKinds(const TDBMDatabaseDef *def);
    void LoadSortDirections(uint16_t listId);
    // 1 when the last value was written.
    int Save(uint16_t listId) const;
    void CopyFrom(const CColInfoLst &other);
    int IsSameLayout(const CColInfoLst &other) const;

    int GetCount() const { return static_cast<int>(m_cols.size()); }
    CColInfo &GetAt(int i) { return *m_cols[static_cast<size_t>(i)]; }
    const CColInfo &GetAt(int i) const { return *m_cols[static_cast<size_t>(i)]; }

    // Settings section of a list id (string resource id).
    static unsigned SectionOf(uint16_t listId);

private:
    std::vector<std::unique_ptr<CColInfo>> m_cols;
};

// The texts of the settings value names and the list labels this window uses; safe to
// call more than once.
void RegisterRefListStrings();
