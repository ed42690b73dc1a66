// The Database Properties dialog (template 14505).
#include "CDBProperties.h"

#include "CLanguageSort.h"
#include "StringFormat.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlRecords.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

void RegisterTemplate() {
    // The database's own lines at the top, its author and subject to edit, then the two
    // groups the counts and the sort belong to; every control inside the dialog's size.
    RegisterDialogTemplate(
        CDBProperties::kTemplateId, "Database Properties", 330, 262, [&](UiDlgTemplate &tpl) {
            using K = UiControlKind;
            struct Row {
                const char *label;
                UINT id;
            };
            const Row general[] = {{"Database Name :", CDBProperties::kName},
                                   {"Database Type :", CDBProperties::kType},
                                   {"Created :", CDBProperties::kCreated},
                                   {"Last Modified :", CDBProperties::kModified},
                                   {"Access ", CDBProperties::kAccess}};
            // The five rows land at 7, 18, 29, 40 and 51. A sixth would reach from 62 to 71 and
            // overlap the author line, whose edit control starts at 63.
            int y = 7;
            for (const Row &r : general) {
                tpl.Add(K::Static, 0xFFFF, r.label, 7, y, 88, 9).Add(K::Static, r.id, "", 98, y, 164, 9);
                y += 11;
            }
            tpl.Add(K::Static, 0xFFFF, "Database Author :", 7, 65, 88, 9)
                .Add(K::Edit, CDBProperties::kAuthor, "", 98, 63, 164, 12, ES_AUTOHSCROLL | WS_TABSTOP)
                .Add(K::Static, 0xFFFF, "Database Subject :", 7, 80, 88, 9)
                .Add(K::Edit, CDBProperties::kSubject, "", 98, 79, 164, 32,
                     ES_MULTILINE | WS_VSCROLL | WS_TABSTOP)
                .Add(K::GroupBox, 0xFFFF, "Sort Information", 7, 116, 255, 84)
                .Add(K::Static, 0xFFFF, "Reference:", 14, 128, 40, 9)
                .Add(K::Static, CDBProperties::kSortLine, "", 56, 128, 200, 9)
                .Add(K::Static, 0xFFFF, "Text:", 14, 139, 40, 9)
                .Add(K::Static, CDBProperties::kTextSort, "", 56, 139, 200, 9)
                .Add(K::ListBox, CDBProperties::kCharacters, "", 14, 151, 241, 44, WS_VSCROLL | WS_TABSTOP)
                .Add(K::GroupBox, 0xFFFF, "Statistics", 7, 204, 255, 51);
            // The counts in two columns of three.
            const Row counts[] = {{"References :", CDBProperties::kReferences},
                                  {"Authors :", CDBProperties::kAuthors},
                                  {"Keywords :", CDBProperties::kKeywords},
                                  {"Periodicals ", CDBProperties::kPeriodicals},
                                  {"Publication Years :", CDBProperties::kYears},
                                  {"Highest Reference ID used :", CDBProperties::kHighestId}};
            // The first three entries fill the left column and the rest the right one, with i % 3
            // giving the row. Index 4, the publication years, goes to the right column at 216 + 11
            // = 227. The bound must match the number of entries in counts.
            for (int i = 0; i < 6; ++i) {
                const bool left = i < 3;
                const int row = 216 + (i % 3) * 11;
                tpl.Add(K::Static, 0xFFFF, counts[i].label, left ? 14 : 112, row, left ? 50 : 100, 9)
                    .Add(K::Static, counts[i].id, "", left ? 66 : 214, row, left ? 42 : 44, 9);
            }
            tpl.Add(K::DefPushButton, IDOK, "OK", 270, 7, 50, 14, WS_TABSTOP)
                .Add(K::PushButton, IDCANCEL, "Cancel", 270, 24, 50, 14, WS_TABSTOP)
                .Add(K::PushButton, 57670, "Help", 270, 41, 50, 14, WS_TABSTOP);
        });
}

// A negative stamp means there is no time to show and gives an empty text, while 0 is formatted
// like any other time. The result is in local time and in the form the current locale sets for %c.
std::string TimeText(int64_t stamp) {
    if (stamp < 0)
        return {};
    const time_t t = static_cast<time_t>(stamp);
    struct tm local {};
    char out[128] = {};
    // When strftime returns 0 the contents of the buffer are not defined, so the text is dropped
    // instead of returned.
    if (!localtime_r(&t, &local) || std::strftime(out, sizeof out, "%c", &local) == 0)
        return {};
    return out;
}

// Answers -1 when the database has no such index, so that callers can tell this from an index with
// no terms.
int TermCount(TDBMDataBase &db, int kind) {
    TDBMSimpKey *key = db.GetKey(kind);
    return key ? key->GetTermCount() : -1;
}

} // namespace

CDBProperties::CDBProperties(TDBMDataBase *db, CWnd *parent) : CDialog(kTemplateId, parent), m_db(db) {
    RegisterTemplate();
}

// A native database is told apart by what it contains: without a word index it is version 8; with
// one, field 34 in the generic reference type makes it version 12. A missing definition or generic
// type falls back to version 9.
std::string CDBProperties::TypeText(TDBMDataBase &db) {
    switch (db.GetType()) {
    case TDBMDataBase::kKindPreviousFormat:
        return "Vellicor Version 6/7";
    case TDBMDataBase::kKindNative: {
        if (!db.GetWordIndex())
            return "Vellicor Version 8";
        const TDBMDatabaseDef *def = db.GetDatabaseDef();
        const TDBMRefDefType *generic = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
        return generic && generic->HasField(34) ? "Vellicor Version 12" : "Vellicor Version 9";
    }
    case TDBMDataBase::kKindQuiverly:
        return "Quiverly Version 2";
    case TDBMDataBase::kKindTandrel:
        return "Tandrel Version 3/4";
    default:
        return "Unknown Database Type";
    }
}

std::string CDBProperties::SortLine(TDBMDataBase &db) {
    if (db.GetType() != TDBMDataBase::kKindNative)
        return {};
    // Three pairs, each a field number followed by a direction that is ascending when not zero.
    // With no labels available, 5, 1, 0, 0, 7, 0 becomes "5 (ascending) + 7 (descending)": the
    // middle pair has field 0 and is passed over without leaving a stray plus sign.
    int32_t order[6] = {};
    db.GetStoredSortOrder(order);
    const TDBMDatabaseDef *def = db.GetDatabaseDef();
    const TDBMRefDefType *generic = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    std::string line;
    for (int key = 0; key < 3; ++key) {
        const int field = order[key * 2];
        if (field == 0)
            continue;
        const TDBMFieldDefType *f = generic ? generic->GetField(field) : nullptr;
        if (!line.empty())
            line += " + ";
        line += (f ? f->GetLabel() : std::to_string(field)) +
                (order[key * 2 + 1] ? " (ascending)" : " (descending)");
    }
    return line;
}

std::string CDBProperties::TextSortLine(TDBMDataBase &db) {
    auto *native = dynamic_cast<TZorlDataBase *>(&db);
    if (!native || db.GetType() != TDBMDataBase::kKindNative)
        return "(unknown)";
    switch (native->GetSetting1()) {
    case 1:
        return "System-dependent Word Sort";
    case 2: {
        std::string line = "International Word Sort";
        // The language table is set up before its count and entries are read. A language number
        // that is not in the table leaves the line without a name.
        CLanguageSort::InitStaticSorts();
        for (int i = 0; i < CLanguageSort::GetLanguageCount(); ++i)
            if (CLanguageSort::GetLanguageNumber(i) == native->GetSetting2())
                line += std::string(" - ") + CLanguageSort::GetLanguageName(i);
        return line;
    }
    default:
        return "Character Set Sort (VL8 compatible)";
    }
}

std::string CDBProperties::HighestReferenceId(TDBMDataBase &db) {
    // The last entry of the reference-ID index, also when it is the only one.
    TDBMSimpKey *ids = db.GetKey(TDBMDataBase::kKeyRefIDs);
    const int count = ids ? ids->GetTermCount() : 0;
    // Also keeps count - 1 from becoming -1 for an empty index. A missing index, an empty one and
    // a failed read all give an empty text.
    if (count < 1)
        return {};
    TDBMString text;
    TDBMRecNum number;
    if (ids->GetTermTextAt(count - 1, text, number) != 0)
        return {};
    return text.GetString();
}

// Lists the characters in the order in which the database's own text sort puts them, broken into
// lines for the list box. lineOfA receives the index of the line that begins with 'A'. Other kinds
// of database give no lines and a lineOfA of 0.
std::vector<std::string> CDBProperties::CharacterLines(TDBMDataBase &db, int &lineOfA) {
    lineOfA = 0;
    auto *native = dynamic_cast<TZorlDataBase *>(&db);
    if (!native || db.GetType() != TDBMDataBase::kKindNative)
        return {};
    // Every code with the key the database's text sort gives it as a one-character text;
    // code 0 takes part with an empty key.
    constexpr int kKeyBytes = 16;
    std::vector<std::pair<std::string, int>> keyed;
    keyed.emplace_back(std::string(), 0);
    for (int code = 1; code < 256; ++code) {
        // The rest of the array is zero, so the code forms a terminated one-character text.
        // MakeSortKey is given the same buffer and the key is read back from it.
        char text[kKeyBytes + 4] = {static_cast<char>(code)};
        MakeSortKey(text, kKeyBytes, native->Header());
        // A key may fill all 16 bytes without a terminator, so its length is limited by strnlen.
        keyed.emplace_back(std::string(text, strnlen(text, kKeyBytes)), code);
    }
    // Pairs compare by key first and then by code, so characters with equal keys appear in code
    // order.
    std::sort(keyed.begin(), keyed.end());
    // Control codes and the codes no character set gives a glyph are left out.
    const auto shown = [](int code) {
        if (code < 32 || code == 127)
            return false;
        for (int hidden : {128, 129, 141, 142, 143, 144, 157, 158})
            if (code == hidden)
                return false;
        return true;
    };
    constexpr size_t kLineChars = 31;
    std::vector<std::string> lines;
    std::string line;
    // Starts at 1 because entry 0 is always code 0: its key is empty and its code is the lowest,
    // so no other pair can sort before it.
    for (size_t i = 1; i < keyed.size(); ++i) {
        const int code = keyed[i].second;
        if (!shown(code))
            continue;
        // 'A' always begins a new line, however short the one before it is. With 70 characters
        // shown ahead of it, lines of 32, 32 and 6 are stored and lineOfA becomes 3. The index is
        // taken after the push, when the size equals the position of the line now being started.
        if (code == 'A') {
            lines.push_back(line);
            line.clear();
            lineOfA = static_cast<int>(lines.size());
        } else if (line.size() > kLineChars) {
            lines.push_back(line);
            line.clear();
        }
        line += static_cast<char>(code);
    }
    // The loop stores a line only when the next one begins, so the last one is still pending here.
    lines.push_back(line);
    return lines;
}

BOOL CDBProperties::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a database the dialog still opens, with its value fields left as the template made
    // them.
    if (!m_db)
        return TRUE;
    TDBMDataBase &db = *m_db;
    SetDlgItemText(kName, db.GetPathString());
    SetDlgItemText(kType, TypeText(db));
    SetDlgItemText(kCreated, TimeText(db.GetCreatedTime()));
    SetDlgItemText(kModified, TimeText(db.GetModifiedTime()));
    int authors = 0;
    for (int kind : {TDBMDataBase::kKeyPrimaryAuthors, TDBMDataBase::kKeySecondaryAuthors,
                     TDBMDataBase::kKeySeriesAuthors, TDBMDataBase::kKeyAllAuthors})
        authors += std::max(0, TermCount(db, kind));
    SetDlgItemText(kAuthors, StringFormat("%u", static_cast<unsigned>(authors)));
    const std::pair<UINT, int> counts[] = {{kKeywords, TDBMDataBase::kKeyKeywords},
                                           {kPeriodicals, TDBMDataBase::kKeyPeriodicals},
                                           {kYears, TDBMDataBase::kKeyYears}};
    // Unlike the authors, a missing index leaves its field blank here, while an index without
    // terms shows 0.
    for (auto [id, kind] : counts)
        if (int n = TermCount(db, kind); n >= 0)
            SetDlgItemText(id, StringFormat("%u", static_cast<unsigned>(n)));
    SetDlgItemText(kReferences, StringFormat("%u", db.GetRecordCount()));
    SetDlgItemText(kHighestId, HighestReferenceId(db));
    // Read-only takes precedence over the access mode in the text below and also locks the author
    // and subject fields.
    const bool readOnly = db.IsReadOnly() != 0;
    SetDlgItemText(kAccess, readOnly                  ? "Read-Only"
                            : db.GetAccessMode() == 1 ? "Read-Write Exclusive"
                                                      : "Read-Write Share");
    std::string author, subject;
    SetDlgItemText(kAuthor, db.GetDatabaseAuthor(author));
    SetDlgItemText(kSubject, db.GetDatabaseSubject(subject));
    // OnOK tests the same two conditions before it writes, so a change here has to be made there
    // too.
    const bool editable = db.GetType() == TDBMDataBase::kKindNative && !readOnly;
    for (UINT id : {kAuthor, kSubject})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(editable ? TRUE : FALSE);
    SetDlgItemText(kSortLine, SortLine(db));
    SetDlgItemText(kTextSort, TextSortLine(db));
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(kCharacters))) {
        // Filled by CharacterLines as it builds the lines, so it is copied to the member only
        // after the loop.
        int lineOfA = 0;
        for (const std::string &line : CharacterLines(db, lineOfA))
            list->AddString(line);
        m_lineOfA = lineOfA;
    }
    return TRUE;
}

// Writes subject and author back only where the fields could be edited, and does so whether or not
// the texts changed. For a read-only or foreign database, or none, OK simply closes the dialog.
void CDBProperties::OnOK() {
    if (m_db && !m_db->IsReadOnly() && m_db->GetType() == TDBMDataBase::kKindNative) {
        m_db->SetDatabaseSubject(GetDlgItemText(kSubject));
        m_db->SetDatabaseAuthor(GetDlgItemText(kAuthor));
    }
    EndDialog(IDOK);
}
