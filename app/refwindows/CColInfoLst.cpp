// Column layouts of the reference lists: parsing and writing the "||"-separated values
// of the four list sections, and the default layout.
#include "CColInfoLst.h"

#include "CZorlSettings.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMString.h"
#include "ui_strings.h"

namespace {

constexpr unsigned kValColumnFields = 2016;
constexpr unsigned kValColumnHeaders = 2017;
constexpr unsigned kValColumnWidths = 2018;
constexpr unsigned kValColumnSort = 2019;

// The items of a stored value, each ended by the separator; text after the last
// separator is not an item.
std::vector<std::string> SplitItems(const std::string &text) {
    // "2||4||" gives "2" and "4", while "2||4" gives just "2". Two separators in a row give an
    // empty item, so positions stay aligned between the parallel values that Load reads.
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t at = text.find(CColInfoLst::kSeparator); at != std::string::npos;
         at = text.find(CColInfoLst::kSeparator, start)) {
        items.push_back(text.substr(start, at - start));
        // Skips the two characters of the separator; the next search must begin behind them or it
        // would find the same separator again.
        start = at + 2;
    }
    return items;
}

// Text that does not start with a number, an empty item or a number too large for int becomes 0.
// Load depends on this, because it treats field 0 as "no column".
int ToInt(const std::string &s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}

// A missing settings object, a failed read and a stored empty value all come back as an empty
// string, so callers need a single test.
std::string Read(unsigned section, unsigned value) {
    CZorlSettings *settings = GetAppSettings();
    std::string text;
    if (!settings || settings->GetProfileString(section, value, text) != 0)
        return {};
    return text;
}

const TDBMFieldDefType *GenericField(const TDBMDatabaseDef *def, int field) {
    const TDBMRefDefType *type = def ? def->GetRefType(33) : nullptr;
    return type ? type->GetField(field) : nullptr;
}

} // namespace

void RegisterRefListStrings() {
    CStringTable &t = CStringTable::Instance();
    // One value name stands for the whole set: all the texts are added together, so finding the
    // first means the rest are there too.
    if (t.Contains(kValColumnFields))
        return;
    t.Add(kValColumnFields, "Column Fields");
    t.Add(kValColumnHeaders, "Column Headers");
    t.Add(kValColumnWidths, "Column Widths");
    t.Add(kValColumnSort, "Column Sort");
    t.Add(shellstr::kSecListImported, "ReferenceList\\Imported");
    t.Add(shellstr::kSecListRetrieved, "ReferenceList\\Retrieved");
    t.Add(shellstr::kSecListDatabase, "ReferenceList\\Database");
    t.Add(shellstr::kSecListDuplicated, "ReferenceList\\Duplicated");
    t.Add(2003, "||");
    t.Add(2004, "Imported");
    t.Add(2005, "Database");
    t.Add(2006, "Retrieved");
    t.Add(2007, "Duplicates");
}

unsigned CColInfoLst::SectionOf(uint16_t listId) {
    switch (listId) {
    case 253:
        return shellstr::kSecListDuplicated;
    case 254:
        return shellstr::kSecListImported;
    case 255:
        return shellstr::kSecListRetrieved;
    default:
        return shellstr::kSecListDatabase;
    }
}

void CColInfoLst::AddColumn(int field, int width, const std::string &header) {
    auto col = std::make_unique<CColInfo>();
    col->field = field;
    col->width = width;
    col->header = header;
    m_cols.push_back(std::move(col));
}

// Clears the list before reading, so a return of 0 leaves it empty for LoadDefaults to fill. A
// return of 1 says that the three values had text, not that a column was accepted.
int CColInfoLst::Load(uint16_t listId) {
    RegisterRefListStrings();
    Clear();
    const unsigned section = SectionOf(listId);
    const std::string fields = Read(section, kValColumnFields);
    const std::string headers = Read(section, kValColumnHeaders);
    const std::string widths = Read(section, kValColumnWidths);
    if (fields.empty() || headers.empty() || widths.empty())
        return 0;
    const auto f = SplitItems(fields), h = SplitItems(headers), w = SplitItems(widths);
    // The shortest of the three values decides: 3 fields, 3 headers and 2 widths give 2 columns,
    // so no index runs past an item.
    const size_t n = std::min(f.size(), std::min(h.size(), w.size()));
    for (size_t i = 0; i < n; ++i) {
        const int field = ToInt(f[i]);
        if (field == 0)
            continue;
        AddColumn(field, ToInt(w[i]), h[i].empty() ? std::string("File Attachments") : h[i]);
    }
    return 1;
}

// Appends without clearing, so call it on an empty list, for example after Load returned 0.
void CColInfoLst::LoadDefaults() {
    std::string refIdLabel = "Ref ID";
    if (const TDBMFieldDefType *f = GenericField(DefaultDatabaseDefinition(), 2))
        refIdLabel = f->GetLabel();
    AddColumn(2, 70, refIdLabel);
    AddColumn(4, 100, "Authors");
    AddColumn(3, 600, "Title");
}

void CColInfoLst::SetFieldKinds(const TDBMDatabaseDef *def) {
    if (!def)
        def = DefaultDatabaseDefinition();
    for (auto &col : m_cols) {
        const TDBMFieldDefType *f = GenericField(def, col->field);
        // A field that the generic type does not define gets kind 0.
        col->fieldKind = f ? f->GetValueKind() : 0;
    }
}

// Matches directions to columns by position, so the columns must be in place first. Columns beyond
// the stored items get direction 1.
void CColInfoLst::LoadSortDirections(uint16_t listId) {
    RegisterRefListStrings();
    const auto items = SplitItems(Read(SectionOf(listId), kValColumnSort));
    for (size_t i = 0; i < m_cols.size(); ++i)
        m_cols[i]->sortDirection = i < items.size() ? ToInt(items[i]) : 1;
}

// Writes three parallel values, each item ended by the separator so that SplitItems finds the last
// one too: widths 70, 100 and 600 become "70||100||600||". An empty list writes empty values, for
// which Load returns 0. Sort directions are not written.
int CColInfoLst::Save(uint16_t listId) const {
    RegisterRefListStrings();
    CZorlSettings *settings = GetAppSettings();
    if (!settings)
        return 0;
    std::string fields, headers, widths;
    for (const auto &col : m_cols) {
        fields += std::to_string(col->field) + kSeparator;
        headers += col->header + kSeparator;
        widths += std::to_string(col->width) + kSeparator;
    }
    TDBMString plain;
    // The headers are converted in one go, after joining, so the separators pass through the
    // plain-text conversion as well.
    TDBMString(headers).GetPlainText(plain, 1, 0);
    const unsigned section = SectionOf(listId);
    settings->WriteProfileString(section, kValColumnFields, fields.c_str());
    settings->WriteProfileString(section, kValColumnHeaders, plain.GetString().c_str());
    return settings->WriteProfileString(section, kValColumnWidths, widths.c_str()) == 0 ? 1 : 0;
}

// Copies field, width and header. Field kind and sort direction return to their defaults, so run
// SetFieldKinds again if the copy needs its kinds.
void CColInfoLst::CopyFrom(const CColInfoLst &other) {
    Clear();
    for (const auto &col : other.m_cols)
        AddColumn(col->field, col->width, col->header);
}

// Compares fields and headers in column order. Widths are ignored, so a list whose columns were
// merely resized still counts as the same layout.
int CColInfoLst::IsSameLayout(const CColInfoLst &other) const {
    if (m_cols.size() != other.m_cols.size())
        return 0;
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (m_cols[i]->field != other.m_cols[i]->field || m_cols[i]->header != other.m_cols[i]->header)
            return 0;
    return 1;
}
