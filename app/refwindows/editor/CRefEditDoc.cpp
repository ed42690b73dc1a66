// The reference editor document: loading, the row table, cell texts to field values, the
// save path, the Ref ID assignment and following changes made elsewhere.
#include "CRefEditDoc.h"

#include <algorithm>
#include <cctype>

#include "KeyedTerms.h"
#include "RefEditCodes.h"
#include "RefIdReservations.h"
#include "ShellServices.h"
#include "WTSinks.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMRefIDMaker.h"
#include "database/model/TDBMSimpKey.h"
#include "ui_app.h"

// Keeps two copies of one reference, m_original as the database last gave or took it and m_working
// with the person's edits, and a table of rows that ties each shown field to its kind and a change
// mark. LoadRecord fills the copies and builds the rows; the grid reads texts through GetCellText
// and hands typed texts back through StoreCellText, which replaces the field value in m_working.
// SaveReference commits the open cell, validates, writes the record and only then tells others and
// touches attachment files. Row indices here start at 0, while grid rows and FindRow results start
// at 1.
VL_IMPLEMENT_DYNCREATE(CRefEditDoc, CRefEditDocBase)

using namespace refedit;

namespace {
// `date` when it has a year, else the empty date.
TVuzDate DateWithYear(const TVuzDate &date) {
    return date.GetYear() != TVuzDate::kNoYear ? date : TVuzDate{};
}

// The word-processor add-in hears of a changed first author, year or title (its
// citations may name the reference by them): the stored texts, then the new ones.
std::string FirstAuthorLastName(const TDBMReference &ref);
std::string YearText(const TDBMReference &ref);
std::string TitleText(const TDBMReference &ref);

// Runs from SaveReference with the reference as it was before the write and as it is now. For a
// new reference `before` is a cleared one, so its author text comes out empty.
void NotifyAddin(const TDBMReference &before, const TDBMReference &after) {
    CBasePtr<WT::IAddinSink> addin;
    addin.Share(GetAddinSinkObject());
    if (!addin)
        return;
    // The error must end here: the reference is already written when this is called, and an
    // exception passing through SaveReference would skip the attachment changes and leave the
    // document marked as modified.
    try {
        addin->NotifyChangedRecord({FirstAuthorLastName(before), YearText(before), TitleText(before),
                                    FirstAuthorLastName(after), YearText(after), TitleText(after)});
    } catch (const vlcom::CComError &) {
        // An add-in that went away meanwhile misses one notice; the reference is saved.
    }
}

// A static inside a function is built at its first use, so SetChangeNotice works however early it
// is called. It is returned by reference so that the setter can replace it; an empty function
// turns the notice off, since SaveReference tests it before the call.
CRefEditDoc::ChangeNotice &Notice() {
    static CRefEditDoc::ChangeNotice notice = NotifyAddin;
    return notice;
}
// Starts empty, so no duplicate search runs after a save until SetDuplicateSearch supplies one.
CRefEditDoc::DuplicateSearch &DupSearch() {
    static CRefEditDoc::DuplicateSearch search;
    return search;
}

// Text that is not RTF comes back unchanged, so it does no harm to call this on text that is
// already plain.
std::string Plain(const std::string &text) {
    TDBMString t(text), plain;
    if (!t.IsRTF())
        return text;
    return t.GetPlainText(plain, 1, 0).GetString();
}

// Looks at the plain text, so RTF that holds nothing but formatting and blanks counts as empty.
// The cast is needed because isspace is undefined for negative char values, which accented letters
// can have.
bool HasVisible(const std::string &text) {
    const std::string p = Plain(text);
    return std::any_of(p.begin(), p.end(),
                       [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

// For "  a b " the first visible character is at 2 and the last at 4, so substr(2, 3) gives "a b".
// Text of blanks alone has to return early, because substr would throw when started at npos.
std::string Trim(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The comparison goes byte by byte through tolower, so letters outside ASCII match
// according to the C locale.
bool EqualNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string TermText(const TDBMBaseRefFieldType *value) {
    std::string out;
    if (value)
        value->GetPlainText(out);
    return out;
}

// A missing field, a value of another class and an empty list all end as a null term and give an
// empty string, because dynamic_cast passes null through.
std::string FirstAuthor(const TDBMReference &ref) {
    const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(kFieldAuthors));
    const TDBMBasicSimpKeyType *term = list && !list->IsEmpty() ? list->GetTerm(0) : nullptr;
    return term ? term->GetText().GetString() : std::string();
}

// Takes what stands before the first comma: "Smith,J." gives "Smith". Without a comma find returns
// npos and substr keeps the whole name.
std::string FirstAuthorLastName(const TDBMReference &ref) {
    const std::string author = Plain(FirstAuthor(ref));
    return author.substr(0, author.find(','));
}

std::string YearText(const TDBMReference &ref) {
    return ReferenceIDYearText(ref).GetString();
}

std::string TitleText(const TDBMReference &ref) {
    return Plain(TermText(ref.GetField(kFieldTitle)));
}

// A date typed into a date cell: a year alone, or "day/month/year" as the cell shows it.
bool ParseDateText(const std::string &text, TVuzDate &date) {
    // Cells may deliver RTF, so formatting goes first and blanks after it. Empty text is a valid
    // answer: the date is cleared and the result is true, which lets a person erase a date.
    const std::string t = Trim(Plain(text));
    date.Clear();
    if (t.empty())
        return true;
    // The limit of four digits keeps the number at 9999 or less, so stoi cannot overflow and the
    // cast to int16_t loses nothing. A sign or a blank inside a part is refused too.
    const auto digits = [](const std::string &s) {
        return !s.empty() && s.size() <= 4 && std::all_of(s.begin(), s.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
    };
    if (digits(t))
        return date.SetYearWithCentury(static_cast<int16_t>(std::stoi(t)), 1);
    // For "3/12/1998" a is 1 and b is 4, which gives "3", "12" and "1998". Without a first slash b
    // takes npos directly, since a + 1 would wrap round to 0. A third slash ends up in the year
    // part and fails the digit test.
    const size_t a = t.find('/'), b = a == std::string::npos ? a : t.find('/', a + 1);
    if (b == std::string::npos)
        return false;
    const std::string d = t.substr(0, a), m = t.substr(a + 1, b - a - 1), y = t.substr(b + 1);
    if (!digits(d) || !digits(m) || !digits(y))
        return false;
    return date.SetDate(static_cast<int16_t>(std::stoi(d)), static_cast<int16_t>(std::stoi(m)),
                        static_cast<int16_t>(std::stoi(y)));
}

} // namespace

void CRefEditDoc::SetChangeNotice(ChangeNotice notice) {
    Notice() = std::move(notice);
}
void CRefEditDoc::SetDuplicateSearch(DuplicateSearch search) {
    DupSearch() = std::move(search);
}

// Dynamic creation needs a constructor without arguments; a document made that way is not docked.
CRefEditDoc::CRefEditDoc() : CRefEditDoc(false) {}

// Reset does not set m_docked, so it gets its value here.
CRefEditDoc::CRefEditDoc(bool docked) {
    Reset();
    m_docked = docked ? 1 : 0;
}

CRefEditDoc::~CRefEditDoc() {
    // The framework deletes the document when its last view leaves, before that view
    // (and the grid in it) is destroyed: the grid must not reach back into it.
    if (m_grid)
        m_grid->SetDocument(nullptr);
    // A Ref ID still held for an unsaved reference is given up with the document.
    ReleaseRefId();
}

// Hands ownership to the caller through the base class, so that the caller needs no knowledge of
// this class.
std::unique_ptr<CRefEditDocBase> CRefEditDoc::MakeDocked() {
    return std::make_unique<CRefEditDoc>(true);
}

// Puts the document in the state before a first load: no database, no record, no rows.
// m_rebuildRows makes the next LoadRecord build the table even if the reference type number
// happens to be the same, and the year kNoOriginal marks that there is no stored Ref ID base to
// compare with.
void CRefEditDoc::Reset() {
    m_fresh = 1;
    m_modified = false;
    m_db = nullptr;
    m_typeDef = nullptr;
    m_record = 0;
    m_refType = 0;
    m_rows = {};
    m_rowCount = 0;
    m_new = 0;
    m_rebuildRows = 1;
    m_lastRow = m_lastCol = -1;
    m_settings = LoadRefEditorSettings();
    m_currentBase = RefIdBase{};
    m_originalBase = RefIdBase{};
    m_originalBase.year = kNoOriginal;
}

void CRefEditDoc::LoadRequest(const CRefEditRequest &request) {
    CRefEditDocBase::LoadRequest(request);
    // Going to another record first settles the edits of the current one. A kCancelled answer,
    // which also stands for failed validation or a failed write, keeps the editor where it is;
    // kSaved and kDropped go on to the load.
    if (request.recordNumber != m_record && TakeTypedText() && SaveReference(1) == kCancelled)
        return;
    // The content in the request is used for a new reference (number 0) alone; an existing one is
    // read from the database.
    LoadRecord(request.database, request.recordNumber, request.recordNumber ? nullptr : request.reference, 1,
               m_docked);
    if (m_grid)
        m_grid->LoadReference(true, false);
    SetTitleFromReference();
}

// Compares the database object itself, not its name. Number 0 belongs to a reference not yet
// stored, so it matches nothing, even when the editor holds a new one.
BOOL CRefEditDoc::IsEditingReference(const CDBHDatabase *database, uint32_t recordNumber) const {
    return database && m_db == static_cast<const TDBMDataBase *>(database) && recordNumber != 0 &&
           recordNumber == m_record;
}

std::string CRefEditDoc::GetTitleText() const {
    // Without a database or with a type number outside 1 to 35 the title is empty. Otherwise
    // database "Papers", type "Journal" and ID "12" give "Papers Database: Journal Reference ID
    // 12".
    if (!m_db || m_refType < 1 || m_refType > 35)
        return {};
    TDBMString name, type;
    m_db->GetDisplayName(name);
    m_db->GetRefTypeName(type, m_refType);
    const std::string id = GetRefIdText();
    return name.GetString() + " Database: " + type.GetString() + " Reference ID " +
           (id.empty() ? std::string("<undefined>") : id);
}

void CRefEditDoc::SetTitleFromReference() {
    if (!m_docked)
        SetTitle(GetTitleText());
}

BOOL CRefEditDoc::CanCloseFrame(CFrameWnd *frame) {
    // With unsaved changes the close is refused without a question; the base class decides when
    // there are none. The test also commits the open cell, so text still being typed counts as a
    // change.
    return TakeTypedText() ? FALSE : CDocument::CanCloseFrame(frame);
}

// Typed text may still sit in the open cell alone, so the grid commits it before the flag is read.
// The result tells whether there are unsaved changes of any kind, not just whether this cell
// brought one.
bool CRefEditDoc::TakeTypedText() {
    if (m_grid)
        m_grid->CommitCurrentCell();
    return m_modified;
}

bool CRefEditDoc::EndEditForOtherProgram() {
    // Nothing changed: SaveReference answers kSaved without asking.
    if (SaveReference(1) == kCancelled)
        return false;
    // A null sender makes all views refresh, none being left out as the origin of the change.
    UpdateAllViews(nullptr);
    return true;
}

// True means that nothing is left to keep and the editor can let go of the reference; false means
// that it lives on here as a new, unsaved reference.
bool CRefEditDoc::OnReferenceDeleted() {
    if (!m_modified)
        return true;
    // Unsaved edits are not thrown away silently: the person may keep them as a new
    // reference of the same database.
    const int answer =
        UiMessageBox("The reference you are editing was deleted. Do you want to keep your changes as a new "
                     "reference?",
                     MB_YESNO | MB_ICONEXCLAMATION);
    if (answer != IDYES) {
        // With false this clears the modified flags and leaves the values alone, so pending
        // attachment file changes have to be dropped by a call of their own.
        DiscardEdits(false);
        m_attachments.DiscardPending();
        return true;
    }
    // Record number 0 sends the next save to AddRecord instead of UpdateRecord, and m_new makes
    // IsChangedFromOriginal report a change for whatever field it is asked about.
    m_record = 0;
    m_new = 1;
    m_working.GetRecNum() = 0u;
    m_original.Clear();
    m_originalBase = RefIdBase{};
    m_originalBase.year = kNoOriginal;
    m_currentBase.reserved = 0;
    // The old Ref ID went with the deleted reference; a new one is made when IDs are
    // assigned automatically, else the typed one is checked again at save.
    if (m_settings.autoAssignRefId)
        GenerateRefId(m_settings.numericRefIds != 0, true);
    // Nothing of this reference is stored any more, so rows the person did not touch count as
    // changed as well.
    for (int i = 0; i < m_rowCount; ++i)
        m_rows[static_cast<size_t>(i)].changed = 1;
    if (m_grid)
        m_grid->LoadReference(false, false);
    SetTitleFromReference();
    return false;
}

bool CRefEditDoc::IsReadOnly() const {
    // Having no database counts as read-only, which also keeps SetModified from raising the flag
    // then.
    return !m_db || m_db->IsReadOnly();
}

void CRefEditDoc::SetModified(bool modified) {
    // Raising the flag is ignored for a read-only database, while clearing it is allowed in any
    // state. The document's own flag and the framework's are set together here so that they agree.
    if (modified && IsReadOnly())
        return;
    m_modified = modified;
    SetModifiedFlag(modified ? TRUE : FALSE);
}

// ---- definitions and rows ----

const TDBMFieldDefType *CRefEditDoc::FieldDef(int field) const {
    return m_typeDef ? m_typeDef->GetField(field) : nullptr;
}

// Looks the field up in the generic type instead of the current one. StoreCellText takes the key
// kind of a term list from here.
const TDBMFieldDefType *CRefEditDoc::GenericFieldDef(int field) const {
    const TDBMDatabaseDef *def = m_db ? m_db->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    return type ? type->GetField(field) : nullptr;
}

// A field in use by the current type whose kind gets a row: kinds 0 and 7 are left out, as in
// BuildRows.
bool CRefEditDoc::UsesField(int field) const {
    const TDBMFieldDefType *fd = FieldDef(field);
    return fd && fd->GetInUse() && fd->GetValueKind() != 0 && fd->GetValueKind() != 7;
}

void CRefEditDoc::BuildRows(bool markChanges) {
    m_rows = {};
    m_rowCount = 0;
    if (!m_typeDef)
        return;
    int field = 0;
    // GetNextField moves `field` on by itself and returns 0 at the end. The kMaxRows test keeps
    // the index inside the fixed-size row array.
    while (m_typeDef->GetNextField(field) != 0 && m_rowCount < kMaxRows) {
        const TDBMFieldDefType *fd = m_typeDef->GetField(field);
        if (!fd || fd->GetValueKind() == 0 || fd->GetValueKind() == 7)
            continue;
        // A field the type does not use still gets a row while it holds a value. Otherwise
        // changing the reference type would hide content that stays in the reference and is saved
        // with it.
        const bool holdsValue = !m_working.IsFieldEmpty(field);
        if (!fd->GetInUse() && !holdsValue)
            continue;
        EditorRow &row = m_rows[static_cast<size_t>(m_rowCount++)];
        row.field = field;
        row.kind = fd->GetValueKind();
        row.changed = markChanges && IsChangedFromOriginal(row.kind, field) ? 1 : 0;
    }
}

// Needed whenever the type or the set of filled fields may have changed. The old table is copied
// first because BuildRows clears it, and the marks are carried over by field number because the
// row indices may shift. A field that had no row before starts unmarked.
void CRefEditDoc::RebuildRows() {
    m_refType = m_working.GetRefType();
    const TDBMDatabaseDef *def = m_db ? m_db->GetDatabaseDef() : nullptr;
    m_typeDef = def ? def->GetRefType(m_refType) : nullptr;
    std::array<EditorRow, 37> old = m_rows;
    const int oldCount = m_rowCount;
    BuildRows(false);
    for (int i = 0; i < m_rowCount; ++i)
        for (int j = 0; j < oldCount; ++j)
            if (old[static_cast<size_t>(j)].field == m_rows[static_cast<size_t>(i)].field)
                m_rows[static_cast<size_t>(i)].changed = old[static_cast<size_t>(j)].changed;
}

void CRefEditDoc::FieldsReplaced(const std::vector<int> &fields) {
    // The rows come first: a replaced field may have gained or lost its row, and the marks below
    // must land in the new table.
    RebuildRows();
    for (int field : fields) {
        if (field == kFieldAttachments)
            m_attachments.UpdateEntries(Plain(TermText(m_working.GetField(kFieldAttachments))));
        if (const int row = FindRow(field); row > 0)
            SetRowChanged(row - 1);
    }
    SetModified(true);
}

// Returns the grid row, counted from 1. A miss is one past the last row, not 0: with 10 rows it
// returns 11, so index 10 after subtracting 1. SetRowChanged ignores that index; code that reads
// m_rows itself must compare it with m_rowCount first.
int CRefEditDoc::FindRow(int field) const {
    for (int i = 0; i < m_rowCount; ++i)
        if (m_rows[static_cast<size_t>(i)].field == field)
            return i + 1;
    return m_rowCount + 1;
}

std::string CRefEditDoc::GetFieldLabel(int row) const {
    if (row < 0 || row >= m_rowCount)
        return {};
    const int field = m_rows[static_cast<size_t>(row)].field;
    const TDBMFieldDefType *fd = FieldDef(field);
    if (!fd)
        return {};
    // The ending "FileAttachment", 14 characters in any case, is replaced and what precedes it
    // stays: "My FileAttachment" becomes "My File Attachments". The asterisk for a mandatory field
    // is added after this, as it would otherwise hide the ending.
    std::string label = fd->GetLabel();
    if (field == kFieldAttachments && label.size() >= 14 &&
        EqualNoCase(label.substr(label.size() - 14), "FileAttachment"))
        label = label.substr(0, label.size() - 14) + "File Attachments";
    if (fd->GetIsRequired())
        label += "*";
    return label;
}

bool CRefEditDoc::IsMandatory(int row) const {
    const TDBMFieldDefType *fd =
        row >= 0 && row < m_rowCount ? FieldDef(m_rows[static_cast<size_t>(row)].field) : nullptr;
    return fd && fd->GetIsRequired();
}

std::string CRefEditDoc::GetCellText(int row, bool fromWorkingCopy) const {
    if (row < 0 || row >= m_rowCount)
        return {};
    const EditorRow &r = m_rows[static_cast<size_t>(row)];
    const TDBMReference &ref = fromWorkingCopy ? m_working : m_original;
    // A missing value and an empty one both show as a blank cell, so the cases below can count on
    // a value that is there.
    const TDBMBaseRefFieldType *value = ref.GetField(r.field);
    if (!value || value->IsEmpty())
        return {};
    switch (r.kind) {
    case TDBMBaseRefFieldType::kKindRefType: {
        TDBMString name;
        m_db->GetRefTypeName(name, ref.GetRefType());
        return name.GetString();
    }
    case TDBMBaseRefFieldType::kKindTermList: {
        const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value);
        std::vector<std::string> terms;
        // GetLastIndex is the last valid index, hence the <=. Terms without text are left out, and
        // the others lose their formatting before they are joined.
        for (int i = 0; list && i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *t = list->GetTerm(i); t && !t->GetText().empty())
                terms.push_back(Plain(t->GetText()));
        return MarkedTermsText(terms, false);
    }
    case TDBMBaseRefFieldType::kKindRefLabel:
    case TDBMBaseRefFieldType::kKindJournal:
    case TDBMBaseRefFieldType::kKindString:
    case TDBMBaseRefFieldType::kKindFreeText:
        // The kinds that share this branch keep their text in two different classes, so both are
        // tried.
        if (const auto *s = dynamic_cast<const TDBMStrFieldType *>(value))
            return s->GetText().GetString();
        if (const auto *t = dynamic_cast<const TDBMBasicSimpKeyType *>(value))
            return t->GetText().GetString();
        return {};
    case TDBMBaseRefFieldType::kKindPubDate:
        return GetDateText(row, r.field == kFieldDate ? m_settings.pubYearFormat : m_settings.pubYear2Format,
                           fromWorkingCopy);
    case TDBMBaseRefFieldType::kKindReprint: {
        std::string name;
        if (const TDBMDatabaseDef *def = m_db->GetDatabaseDef())
            def->GetReprintStatusText(name, GetReprintStatus(row));
        return name;
    }
    default:
        return "<unknown edit type>";
    }
}

std::string CRefEditDoc::GetDateText(int row, bool yearOnly, bool fromWorkingCopy) const {
    const TDBMReference &ref = fromWorkingCopy ? m_working : m_original;
    const auto *value =
        dynamic_cast<const TDBMPubDateType *>(ref.GetField(m_rows[static_cast<size_t>(row)].field));
    // Without a year the cell stays blank, even if the value holds other information; GetDateOther
    // returns that separately.
    if (!value || value->IsEmpty() || value->GetDate().GetYear() == TVuzDate::kNoYear)
        return {};
    const TVuzDate &d = value->GetDate();
    // Day 3, month 12 and 1998 give "3/12/1998", and a date with neither day nor month gives
    // "1998". If just the month is known the day is written as 0, as in "0/5/1998". ParseDateText
    // reads the same order, so the two must change together.
    if (yearOnly || (d.GetMonth() == 0 && d.GetDay() == 0))
        return std::to_string(d.GetYear());
    return std::to_string(d.GetDay()) + "/" + std::to_string(d.GetMonth()) + "/" +
           std::to_string(d.GetYear());
}

TVuzDate CRefEditDoc::GetDateValue(int row) const {
    const auto *value = WorkingField<TDBMPubDateType>(row);
    return value && !value->IsEmpty() ? DateWithYear(value->GetDate()) : TVuzDate{};
}

bool CRefEditDoc::IsYearOnlyDate(int row) const {
    // The row must be a valid index, since it is used here without a check. The publication date
    // and the other date fields have separate settings, and non-zero means year alone.
    const int field = m_rows[static_cast<size_t>(row)].field;
    return (field == kFieldDate ? m_settings.pubYearFormat : m_settings.pubYear2Format) != 0;
}

std::string CRefEditDoc::GetDateOther(int row) const {
    // Emptiness is not tested here, unlike in GetDateValue, because other information may exist
    // without a year.
    const auto *value = WorkingField<TDBMPubDateType>(row);
    return value ? std::string(value->GetDate().GetOtherInfo().data()) : std::string();
}

int CRefEditDoc::GetReprintStatus(int row) const {
    const auto *value = WorkingField<TDBMReprintType>(row);
    return value && !value->IsEmpty() ? value->GetStatus() : 0;
}

TVuzDate CRefEditDoc::GetReprintDate(int row) const {
    const auto *value = WorkingField<TDBMReprintType>(row);
    return value && !value->IsEmpty() ? DateWithYear(value->GetRequestDate()) : TVuzDate{};
}

int CRefEditDoc::GetFieldMaxLength(int row, int column) const {
    // Column 5 holds the other information of a date, which has its own limit whatever the row.
    if (column == 5)
        return 255;
    if (row < 0 || row >= m_rowCount)
        return 0;
    const EditorRow &r = m_rows[static_cast<size_t>(row)];
    const TDBMFieldDefType *fd = FieldDef(r.field);
    if (!fd || r.kind == TDBMBaseRefFieldType::kKindTermList)
        return 0;
    return fd->GetMaxLength();
}

std::string CRefEditDoc::ReferenceTypeChoices() const {
    std::string out;
    const TDBMDatabaseDef *def = m_db ? m_db->GetDatabaseDef() : nullptr;
    // GetNextRefType moves t on and returns 0 at the end. Each label ends with a line break, and
    // StoreCellText finds the type again by comparing the chosen label, so the labels must go out
    // unaltered.
    for (int t = 0; def && def->GetNextRefType(t) != 0;)
        if (const TDBMRefDefType *type = def->GetRefType(t); type && type->GetInUse())
            out += type->GetLabel() + "\n";
    return out;
}

std::string CRefEditDoc::ReprintChoices() const {
    std::string out, name;
    const TDBMDatabaseDef *def = m_db ? m_db->GetDatabaseDef() : nullptr;
    // Covers statuses 1 to 3, the same range StoreCellText searches when it turns the chosen text
    // back into a status.
    for (int s = 1; def && s <= 3; ++s)
        out += def->GetReprintStatusText(name, s) + "\n";
    return out;
}

// A missing field and an empty one are treated alike: both sides blank is no change, one side
// blank is a change, and the values are compared when both hold something. In a new reference each
// field counts as changed.
bool CRefEditDoc::IsChangedFromOriginal(int kind, int field) const {
    if (m_new)
        return true;
    const TDBMBaseRefFieldType *a = m_working.GetField(field);
    const TDBMBaseRefFieldType *b = m_original.GetField(field);
    const bool emptyA = !a || a->IsEmpty(), emptyB = !b || b->IsEmpty();
    if (emptyA || emptyB)
        return emptyA != emptyB;
    (void)kind;
    return !a->IsEqualTo(*b);
}

void CRefEditDoc::SetRowChanged(int row) {
    if (row >= 0 && row < m_rowCount)
        m_rows[static_cast<size_t>(row)].changed = 1;
}

void CRefEditDoc::ClearChangeMarks() {
    for (EditorRow &r : m_rows)
        r.changed = 0;
}

// ---- loading ----

int CRefEditDoc::InitNewReference() {
    // Starts from the type that SaveReference remembered when a new reference was last stored. The
    // function returns 1 when a new reference is ready and 0 when there is no database, definition
    // or usable type.
    int type = LoadLastRefType();
    if (!m_db) {
        IShellServices *app = Services();
        CDBHDatabase *current = nullptr;
        // `current` stays null unless the list supplies a database, and the test below then ends
        // the function.
        if (app && app->GetDatabaseList())
            app->GetDatabaseList()->GetDatabase(app->GetDatabaseList()->GetCurrentDatabaseId(), current);
        m_db = current;
    }
    if (!m_db || !m_db->GetDatabaseDef())
        return 0;
    const TDBMDatabaseDef *def = m_db->GetDatabaseDef();
    // The remembered type may come from another database and be unknown or switched off in this
    // one, so the generic type takes its place.
    if (!def->GetRefType(type) || !def->GetRefType(type)->GetInUse())
        type = TDBMDataBase::kGenericType;
    m_new = 1;
    m_typeDef = def->GetRefType(type);
    if (!m_typeDef)
        return 0;
    m_working.Clear();
    m_original.Clear();
    m_working.SetRefType(type);
    m_refType = type;
    if (UsesField(kFieldDate)) {
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate today;
        today.SetToday();
        date->SetDate(today);
        m_working.SetField(kFieldDate, std::move(date));
    }
    BuildRefIdBase(m_currentBase, 0);
    m_working.SetField(kFieldRefId, std::make_unique<TDBMRefLabelType>());
    m_originalBase = RefIdBase{};
    m_originalBase.year = kNoOriginal;
    if (UsesField(kFieldReprint)) {
        auto reprint = std::make_unique<TDBMReprintType>();
        reprint->SetStatus(LoadLastReprintStatus());
        m_working.SetField(kFieldReprint, std::move(reprint));
    }
    // The date, status and type filled in above are proposals, not edits: closing the editor
    // untouched must not ask to save.
    m_modified = false;
    m_fresh = 0;
    return 1;
}

int CRefEditDoc::LoadRecord(TDBMDataBase *db, uint32_t record, const TDBMReference *source, int reload,
                            int docked) {
    // The same record is already shown and nothing asks for new rows or a new read. The function
    // returns an error code when the read fails and 0 otherwise, so 0 does not prove that
    // something was loaded.
    if (db == m_db && record == m_record && !m_rebuildRows && !reload && db)
        return 0;
    if (db != m_db) {
        // The Ref ID is released before m_db changes, while the document still points to the
        // database the ID was taken for.
        ReleaseRefId();
        m_db = db;
        m_rebuildRows = 1;
    }
    m_docked = docked;
    if (record != m_record) {
        m_rebuildRows = 1;
        // Edits of the previous record end here without a question, so the caller must settle them
        // first, as LoadRequest does. Its pending attachment changes go too, or they would be
        // applied to the wrong reference.
        m_modified = false;
        ReleaseRefId();
        m_attachments.DiscardPending();
    }
    m_new = record == 0 ? 1 : 0;
    if (!m_db || !m_db->GetDatabaseDef())
        return 0;
    m_record = record;
    if (reload) {
        if (record != 0) {
            TDBMRecNum rec(record);
            // Read into a local reference so that a failed read leaves both copies as they were.
            TDBMReference stored;
            const int code = m_db->ReadWholeReference(rec, stored);
            if (code != 0) {
                ShowErrorMessage(code);
                return code;
            }
            m_original = stored;
            m_original.GetRecNum() = record;
        } else {
            m_fresh = 1;
            InitNewReference();
        }
        if (source) {
            // The content comes from the source but not its record number: content taken from
            // reference 12 and loaded for record 40 must be saved to 40. It differs from what is
            // stored until then, so the document is marked as modified.
            const TDBMRecNum keep = m_working.GetRecNum();
            m_working = *source;
            m_working.GetRecNum() = record ? TDBMRecNum(record) : keep;
            SetModified(true);
        } else if (record != 0) {
            m_working = m_original;
        }
    }
    const int oldType = m_refType;
    m_refType = m_working.GetRefType();
    m_typeDef = m_db->GetDatabaseDef()->GetRefType(m_refType);
    if (!m_typeDef)
        return 0;
    if (oldType != m_refType || m_rebuildRows) {
        // Rows are marked when foreign content was laid over a stored record, and just where it
        // differs from the original.
        BuildRows(source != nullptr && !m_new);
        m_rebuildRows = 0;
    }
    if (m_new) {
        AssignNewRefId();
        m_originalBase = RefIdBase{};
        m_originalBase.year = kNoOriginal;
    } else {
        ReleaseRefId();
        BuildRefIdBase(m_currentBase, 0);
        // Right after loading, the stored and the current Ref ID base are the same; a later
        // difference shows that the person changed what the ID is made from.
        m_originalBase = m_currentBase;
    }
    // The attachment folder is named by database and Ref ID, so this must follow the assignment of
    // the ID above.
    TDBMString name;
    m_db->GetDisplayName(name);
    m_attachments.SetRepository(LoadRepositoryFolder());
    m_attachments.SetReferenceFolder(name.GetString(), Plain(GetRefIdText()));
    m_attachments.SetFileList(Plain(TermText(m_working.GetField(kFieldAttachments))));
    m_fresh = 0;
    SetTitleFromReference();
    return 0;
}

// ---- cell texts ----

bool CRefEditDoc::StoreCellText(int row, int column, const std::string &text, int &message, int &converted) {
    // Results: false with a message number means the text was refused, false with message 0 means
    // there is no such row or database. A refused text leaves the field in m_working as it was.
    message = 0;
    converted = 0;
    if (row < 0 || row >= m_rowCount || !m_db)
        return false;
    const EditorRow &r = m_rows[static_cast<size_t>(row)];
    const int field = r.field;
    const bool empty = !HasVisible(text);
    // The second values of a row (other information, the request date) may stay empty.
    const bool exempt =
        (field == kFieldDate && column == 5) || (r.kind == TDBMBaseRefFieldType::kKindReprint && column != 3);
    if (IsMandatory(row) && empty && !exempt) {
        m_lastMessage = message = kMsgMandatory;
        return false;
    }
    switch (r.kind) {
    case TDBMBaseRefFieldType::kKindRefType: {
        const TDBMDatabaseDef *def = m_db->GetDatabaseDef();
        // The label is compared without regard to case or outer blanks. Text that matches no type
        // changes nothing and still returns true, with `converted` left at 0.
        for (int t = 0; def && def->GetNextRefType(t) != 0;)
            if (const TDBMRefDefType *type = def->GetRefType(t);
                type && EqualNoCase(type->GetLabel(), Trim(text))) {
                if (t != m_working.GetRefType()) {
                    m_working.SetRefType(t);
                    // This rewrites m_rows, and `r` refers into that table, so `r` must not be
                    // read after this point.
                    RebuildRows();
                }
                converted = 1;
                break;
            }
        break;
    }
    case TDBMBaseRefFieldType::kKindRefLabel:
        if (!CheckRefId(text, message)) {
            m_lastMessage = message;
            return false;
        }
        break;
    case TDBMBaseRefFieldType::kKindTermList: {
        auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
        const TDBMFieldDefType *fd = GenericFieldDef(field);
        // The list is built anew from the cell text. A term the database already knows gets its
        // number, so that it refers to the stored term; an unknown one goes in as text alone.
        for (const std::string &term : TermsOfCellText(text, false)) {
            TDBMBasicSimpKeyType t{TDBMString(term)};
            TDBMString lookup(term);
            TDBMRecNum number;
            if (fd && fd->GetKeyKind() > 0 && m_db->FindKeyTermEqual(fd->GetKeyKind(), lookup, number) == 0)
                t.SetTermNumber(number.Get());
            list->AddTerm(t);
        }
        list->SetEmpty(list->GetLastIndex() < 0);
        m_working.SetField(field, std::move(list));
        break;
    }
    case TDBMBaseRefFieldType::kKindString:
    case TDBMBaseRefFieldType::kKindFreeText: {
        if (field == kFieldAttachments)
            m_attachments.UpdateEntries(Plain(text));
        // Text without a visible character is stored as an empty string, so that leftover RTF
        // formatting does not make the field look filled.
        std::unique_ptr<TDBMStrFieldType> value;
        if (r.kind == TDBMBaseRefFieldType::kKindFreeText)
            value = std::make_unique<TDBMFreeTextType>(TDBMString(empty ? std::string() : text));
        else
            value = std::make_unique<TDBMStrFieldType>(TDBMString(empty ? std::string() : text));
        m_working.SetField(field, std::move(value));
        break;
    }
    case TDBMBaseRefFieldType::kKindPubDate: {
        auto *old = dynamic_cast<TDBMPubDateType *>(m_working.GetField(field));
        TVuzDate date = old ? old->GetDate() : TVuzDate{};
        if (column == 3) {
            TVuzDate parsed;
            if (!ParseDateText(text, parsed)) {
                m_lastMessage = message = kMsgBadDate;
                return false;
            }
            // Set aside because `date = parsed` below replaces the whole date, and the other
            // information belongs to column 5, which was not edited.
            const std::string other = date.GetOtherInfo().data();
            // With 3/12/1998 stored and 1998 shown, leaving the cell stores "1998" again and must
            // not lose the day and month. Typing 1999 replaces the date, and day and month go with
            // it.
            const bool yearOnly =
                (field == kFieldDate ? m_settings.pubYearFormat : m_settings.pubYear2Format) != 0;
            // A year-only display keeps the stored month and day while the year is the same.
            if (!(yearOnly && parsed.GetMonth() == 0 && parsed.GetDay() == 0 && old &&
                  date.GetYear() == parsed.GetYear()))
                date = parsed;
            date.SetOtherInfo(other.c_str());
        } else if (column == 5) {
            date.SetOtherInfo(Plain(text).c_str());
        } else {
            break;
        }
        auto value = std::make_unique<TDBMPubDateType>();
        value->SetDate(date);
        // A date without a year still counts as filled when it has other information; marking it
        // empty would lose that text.
        value->SetEmpty(date.GetYear() == TVuzDate::kNoYear && date.GetOtherInfo().IsEmpty());
        m_working.SetField(field, std::move(value));
        break;
    }
    case TDBMBaseRefFieldType::kKindJournal: {
        // A journal field holds one term, so the first of the cell's terms is used and the rest
        // are dropped.
        const std::vector<std::string> terms = TermsOfCellText(text, true);
        const std::string term = terms.empty() ? std::string() : terms.front();
        auto value = std::make_unique<TDBMJournalType>();
        value->SetText(TDBMString(term));
        TDBMString lookup(term);
        TDBMRecNum number;
        if (!term.empty() && m_db->FindKeyTermEqual(TDBMDataBase::kKeyPeriodicals, lookup, number) == 0)
            value->SetTermNumber(number.Get());
        m_working.SetField(field, std::move(value));
        break;
    }
    case TDBMBaseRefFieldType::kKindReprint: {
        auto *old = dynamic_cast<TDBMReprintType *>(m_working.GetField(field));
        auto value = std::make_unique<TDBMReprintType>();
        // The new value starts from the old status and request date, because a cell changes one of
        // them and the other must survive.
        value->SetStatus(old && !old->IsEmpty() ? old->GetStatus() : TDBMReprintType::kNotInFile);
        if (old)
            value->SetRequestDate(old->GetRequestDate());
        if (column == 3) {
            // Text that matches no status name means not in file. The loop runs down from 3
            // without stopping, so the lowest number wins if two names are equal.
            int status = TDBMReprintType::kNotInFile;
            std::string name;
            for (int s = 3; s >= 1; --s)
                if (EqualNoCase(m_db->GetDatabaseDef()->GetReprintStatusText(name, s), Trim(Plain(text))))
                    status = s;
            value->SetStatus(status);
        } else {
            TVuzDate date;
            if (!ParseDateText(text, date)) {
                m_lastMessage = message = kMsgBadDate;
                return false;
            }
            value->SetRequestDate(date);
        }
        m_working.SetField(field, std::move(value));
        break;
    }
    default:
        break;
    }
    m_lastMessage = 0;
    return true;
}

// ---- messages ----

int CRefEditDoc::ShowMessage(int id, int row) {
    // Returns the button pressed, or 0 for an unknown number without showing anything. The row
    // matters just for the mandatory and date messages, which name the field; other callers may
    // pass -1.
    std::string text;
    UINT type = MB_YESNO | MB_ICONQUESTION;
    switch (id) {
    case kMsgRefIdInUse:
        text = "Ref ID is already in use in another reference. Please enter a unique Ref ID.";
        type = MB_OK;
        break;
    case kMsgMandatory:
        text = GetFieldLabel(row) + " is a mandatory field. Please enter valid information.";
        type = MB_OK;
        break;
    case kMsgBadDate:
        text = GetFieldLabel(row) + " contains invalid information. Please enter a valid date.";
        type = MB_OK;
        break;
    case kMsgSaveChanges:
        text = "Changes have been made. Save changes?";
        type = MB_YESNOCANCEL | MB_ICONQUESTION;
        break;
    case kMsgOverwriteReference:
        text = "Overwrite this reference with the reference on the clipboard?";
        break;
    case kMsgCannotPaste:
        text = "Cannot perform paste.  Text to paste contains invalid characters, or too many characters "
               "for field.";
        type = MB_OK | MB_ICONERROR;
        break;
    case kMsgNoKeywords:
        text = "No new keywords were found scanning reference";
        type = MB_OK | MB_ICONINFORMATION;
        break;
    case kMsgOneKeyword:
        text = "1 New keyword was found while scanning the reference";
        type = MB_OK | MB_ICONINFORMATION;
        break;
    default:
        return 0;
    }
    return UiMessageBox(text, type);
}

// ---- keywords ----

void CRefEditDoc::MarkKeywordsChanged() {
    // A scan may have given the reference its first keywords, and with them a new row, so the
    // table is rebuilt before the row is looked up.
    RebuildRows();
    if (const int row = FindRow(kFieldKeywords); row > 0)
        SetRowChanged(row - 1);
    if (!IsReadOnly())
        SetModified(true);
}

int CRefEditDoc::ScanForKeywords() {
    if (!m_db)
        return 0;
    // The scan adds its finds to m_working directly. No finds and a negative result both end as 0,
    // with the document left unmarked.
    const int added = m_db->ScanReferenceKeywords(m_working);
    if (added <= 0)
        return 0;
    MarkKeywordsChanged();
    return added;
}

bool CRefEditDoc::ScanFieldForKeywords(int row) {
    if (!m_db || !m_modified || !m_settings.scanKeywords || row < 0 || row >= m_rowCount)
        return false;
    const EditorRow &r = m_rows[static_cast<size_t>(row)];
    TDBMBaseRefFieldType *value = m_working.GetField(r.field);
    // Scans free text the person changed; untouched text and other kinds are skipped.
    if (!r.changed || r.kind != TDBMBaseRefFieldType::kKindFreeText || !value || value->IsEmpty())
        return false;
    auto *keywords = dynamic_cast<TDBMRepeatingSimpKeyType *>(m_working.GetField(kFieldKeywords));
    TDBMRepeatingSimpKeyType *list = keywords;
    const int added = m_db->ScanFieldKeywords(*value, list);
    if (list != keywords) // the database made a new list: the reference takes it
        m_working.SetField(kFieldKeywords, std::unique_ptr<TDBMBaseRefFieldType>(list));
    // Tested after the list was handed over, so that a list made by the scan has an owner even
    // when nothing was added.
    if (added <= 0)
        return false;
    MarkKeywordsChanged();
    return true;
}

// ---- saving ----

int CRefEditDoc::SaveReference(int ask) {
    // The open cell first: its typed text may be the only change.
    if (!TakeTypedText())
        return kSaved;
    if (ask) {
        const int answer = ShowMessage(kMsgSaveChanges, -1);
        // No gives kDropped and lets the caller go on, while Cancel gives kCancelled and must stop
        // it.
        if (answer == IDNO) {
            m_modified = false;
            SetModifiedFlag(FALSE);
            ClearChangeMarks();
            m_attachments.DiscardPending();
            if (m_grid)
                m_grid->RefreshLabels();
            return kDropped;
        }
        if (answer != IDYES)
            return kCancelled;
    }
    // 1. Validation: the last cell, then every mandatory field.
    if (m_grid && m_lastRow >= 1 &&
        !m_grid->ValidateCell(static_cast<ROWCOL>(m_lastRow), static_cast<ROWCOL>(m_lastCol)))
        return kCancelled;
    for (int row = 0; row < m_rowCount; ++row) {
        if (!IsMandatory(row))
            continue;
        // Set in grid counting, so that the last cell is the one being checked when the loop
        // stops.
        m_lastRow = row + 1;
        m_lastCol = 3;
        // Storing the cell's own text again runs the checks of StoreCellText. If the field was
        // just blank, StoreCellText may not have run and the message is still 0, which is then
        // shown as the mandatory message.
        int message = 0, converted = 0;
        const int kind = m_rows[static_cast<size_t>(row)].kind;
        const bool ok = kind == TDBMBaseRefFieldType::kKindRefLabel ? !GetRefIdText().empty()
                                                                    : HasVisible(GetCellText(row));
        if (!ok ||
            (kind != TDBMBaseRefFieldType::kKindRefLabel && kind != TDBMBaseRefFieldType::kKindRefType &&
             kind != TDBMBaseRefFieldType::kKindReprint &&
             !StoreCellText(row, 3, GetCellText(row), message, converted))) {
            ShowMessage(message ? message : kMsgMandatory, row);
            if (m_grid)
                m_grid->MoveToCell(static_cast<ROWCOL>(row + 1), 3);
            return kCancelled;
        }
    }
    // The keyword list is kept sorted when the person asked for it.
    const int keywordRow = FindRow(kFieldKeywords) - 1;
    // Without a keyword row keywordRow equals m_rowCount, so the range test must stand before the
    // look into m_rows. A list the person did not change keeps its stored order.
    if (m_settings.sortKeywords && keywordRow < m_rowCount && m_rows[static_cast<size_t>(keywordRow)].changed)
        if (auto *keywords = dynamic_cast<TDBMRepeatingSimpKeyType *>(m_working.GetField(kFieldKeywords)))
            keywords->SortTerms();
    // 2. The Ref ID may have been stored by another editor since it was assigned.
    if (RecheckRefIdBeforeWrite() != 0)
        return kCancelled;
    // This copy and the comparisons below must be made before the write: afterwards m_original
    // equals m_working, and neither the old texts nor the differences could be found.
    const TDBMReference before = m_original;
    const bool wasNew = m_new != 0;
    const bool primaryChanged = wasNew || IsChangedFromOriginal(3, kFieldAuthors) ||
                                IsChangedFromOriginal(6, kFieldDate) || IsChangedFromOriginal(5, kFieldTitle);
    // 3. The write; nothing outside the database has happened yet.
    const int code = m_record != 0 ? UpdateRecord() : AddRecord();
    // After a failed write m_modified and the change marks stay set, so the person can correct the
    // reference and save again.
    if (code != 0) {
        ShowErrorMessage(code);
        return kCancelled;
    }
    // 4. Side effects, only now that the reference is stored.
    ReleaseRefId();
    if (primaryChanged && Notice())
        Notice()(before, m_working);
    ApplyAttachmentFileChanges();
    if (wasNew) {
        const auto *reprint = dynamic_cast<const TDBMReprintType *>(m_working.GetField(kFieldReprint));
        SaveLastTypeAndStatus(m_working.GetRefType(), reprint ? reprint->GetStatus() : 0);
    }
    m_modified = false;
    SetModifiedFlag(FALSE);
    ClearChangeMarks();
    if (m_grid)
        m_grid->RefreshLabels();
    SetTitleFromReference();
    if (m_settings.checkDuplicates && DupSearch() && DupSearch()(m_working, *m_db) &&
        UiMessageBox("Possible duplicates of this reference were found. Do you want to see them?",
                     MB_YESNO | MB_ICONQUESTION) == IDYES)
        return kCancelled; // saved; the editor stays so that the duplicates can be looked at
    return kSaved;
}

int CRefEditDoc::UpdateRecord() {
    // The number of the loaded record is set again, so the update goes to that record whatever the
    // working copy carried.
    m_working.GetRecNum() = m_record;
    const int code = m_db->UpdateReference(m_working);
    if (code != 0)
        return code;
    // Reached after a successful write alone, so m_original keeps matching the database.
    m_original = m_working;
    BuildRefIdBase(m_currentBase, 0);
    m_originalBase = m_currentBase;
    return 0;
}

int CRefEditDoc::AddRecord() {
    TDBMRecNum rec;
    const int code = m_db->AddReference(rec, m_working);
    if (code != 0)
        return code;
    // AddReference returned the new number in `rec`. With m_record no longer 0, the next save
    // updates this record instead of adding a second one.
    m_record = rec.Get();
    m_working.GetRecNum() = rec;
    m_original = m_working;
    m_currentBase.reserved = 0;
    BuildRefIdBase(m_currentBase, 0);
    m_originalBase = m_currentBase;
    return 0;
}

void CRefEditDoc::DiscardEdits(bool discard) {
    // With true the stored values come back, and the attachment list is reset from them so that it
    // agrees with the field. With false the flags alone are cleared.
    if (discard && m_modified) {
        m_working = m_original;
        ClearChangeMarks();
        m_attachments.SetFileList(Plain(TermText(m_working.GetField(kFieldAttachments))));
    }
    m_modified = false;
    SetModifiedFlag(FALSE);
}

bool CRefEditDoc::MergeStoredReference() {
    // Starts from the reference as it is stored now and lays the person's changed rows over it. If
    // the person changed the title and another editor the keywords, the result has both; where
    // both changed the same field, the person's value wins.
    TDBMReference copy;
    if (m_new) {
        copy = m_working;
    } else {
        TDBMRecNum rec(m_record);
        // On a failed read the function returns before m_working is touched, so the edits stay.
        if (m_db->ReadWholeReference(rec, copy) != 0)
            return false;
        copy.GetRecNum() = m_record;
    }
    for (int i = 0; i < m_rowCount; ++i) {
        const EditorRow &r = m_rows[static_cast<size_t>(i)];
        if (!r.changed)
            continue;
        const TDBMBaseRefFieldType *mine = m_working.GetField(r.field);
        // A field the person emptied is removed from the copy; skipping it would bring the stored
        // value back.
        if (!mine || mine->IsEmpty())
            copy.RemoveField(r.field);
        else if (r.kind == TDBMBaseRefFieldType::kKindRefType)
            copy.SetRefType(m_working.GetRefType());
        else
            copy.SetField(r.field, mine->Clone());
    }
    m_working = copy;
    // The original becomes the state now stored, so later comparisons show the person's changes
    // and not those made elsewhere.
    if (!m_new) {
        TDBMRecNum rec(m_record);
        m_db->ReadWholeReference(rec, m_original);
        m_original.GetRecNum() = m_record;
    }
    // The merged reference may have another type or other filled fields. The rebuild keeps the
    // marks by field, so the person's changes are still known as unsaved.
    RebuildRows();
    return true;
}

// ---- attachments ----

void CRefEditDoc::ApplyAttachmentFileChanges() {
    // The reference is already written, so failed files are listed for the person and do not undo
    // the save.
    const std::vector<std::string> failed = m_attachments.ApplyFileChanges();
    if (failed.empty())
        return;
    std::string list;
    for (const std::string &f : failed)
        list += "\n" + f;
    UiMessageBox("The reference was saved, but these attachment files could not be copied or deleted:" + list,
                 MB_OK | MB_ICONEXCLAMATION);
}

void CRefEditDoc::StoreAttachmentsRow() {
    // Without an attachment row the result is m_rowCount, and the field is left alone. Otherwise
    // the text of the attachment list replaces the field value, the reverse of what UpdateEntries
    // does with typed text.
    const int row = FindRow(kFieldAttachments) - 1;
    if (row >= m_rowCount)
        return;
    m_working.SetField(kFieldAttachments,
                       std::make_unique<TDBMStrFieldType>(TDBMString(m_attachments.GetText())));
    SetRowChanged(row);
    SetModified(true);
}

// Finds the editor from either kind of view: one that shows the editor document itself, or one of
// a list document with an editor docked in it. Null comes back for any other view, for a null view
// and for a list without a docked editor, so callers must test the result.
CRefEditDoc *GetEditorDocument(CView *view) {
    if (!view)
        return nullptr;
    if (auto *doc = DynamicDowncast<CRefEditDoc>(view->GetDocument()))
        return doc;
    if (auto *list = DynamicDowncast<CZorlDoc>(view->GetDocument()))
        return dynamic_cast<CRefEditDoc *>(list->GetDockedEditor());
    return nullptr;
}
