// Commands of the reference list grid that change databases or write them out: Delete
// with its dialog, Save As of a temporary list, Export, and the conversion of attachment
// links into repository links.
#include <filesystem>

#include "CMainFrame.h"
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "CZorlSettings.h"
#include "RefBatch.h"
#include "RefLinks.h"
#include "RefListContext.h"
#include "RefListIds.h"
#include "RefListSaveAs.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMFieldValues.h"
#include "maintenance/ui/CDlgTempDBWarning.h"
#include "maintenance/ui/CExportDlg.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_newdlgtemplate.h"
#include "ui_prompt.h"
#include "ui_strings.h"

namespace {

// Carries out the list commands that change references or write them out. Grid rows count from 1
// while list positions count from 0, so row-based handlers subtract one before ListRecordAt turns
// a position into a record number and the member database that holds it. Attachment links live in
// one text field, which is read, rebuilt as text and written back through UpdateReference.
// MayCloseDatabase hands over to OnSaveAs, and the result of the save decides whether the
// temporary list may close. Missing services, databases or rows end a handler quietly before
// anything is changed.
constexpr unsigned kValRepositoryEnabled = 2230;
constexpr unsigned kValRepositoryPath = 2231;
// Number of the reference field that holds the attachment links; dropping files and converting
// links both read and replace this field.
constexpr int kAttachmentsField = 34;

// Returns a std::string copy, so the name outlives the local TDBMString that GetDisplayName fills.
std::string DisplayName(CDBHDatabase &db) {
    TDBMString name;
    db.GetDisplayName(name);
    return name.GetString();
}

// The repository folder, empty when the repository is off or has no path.
std::string RepositoryFolder() {
    // The settings calls below take numeric ids, so the value names must be in the string table
    // before the first lookup. Both are added together, which is why testing for the first one is
    // enough on later calls.
    CStringTable &t = CStringTable::Instance();
    if (!t.Contains(kValRepositoryEnabled)) {
        t.Add(kValRepositoryEnabled, "RepositoryEnabled");
        t.Add(kValRepositoryPath, "RepositoryPath");
    }
    CZorlSettings *s = GetAppSettings();
    int enabled = 0;
    std::string path;
    if (!s)
        return {};
    s->GetProfileInt(shellstr::kSecGeneral, kValRepositoryEnabled, enabled);
    s->GetProfileString(shellstr::kSecGeneral, kValRepositoryPath, path);
    // A stored path counts only while the switch is on: with enabled at 0 the result is empty even
    // when a path is set. Callers therefore test just for an empty string.
    return enabled ? path : std::string();
}

} // namespace

// The list frame that holds the view (the commands here and in the other command files
// reach its tabs and docked views).
CRefListGridFrame *CRefListGridView::GetListFrame() const {
    // Starts at the parent and climbs until a window of the frame's type turns up, however many
    // splitters or panes lie between. A view hosted outside a list frame gets null, so callers
    // must test the result.
    for (CWnd *w = GetParent(); w; w = w->GetParent())
        if (auto *frame = DynamicDowncast<CRefListGridFrame>(w))
            return frame;
    return nullptr;
}

// The Delete dialog: which references of the list go.
class CDlgDeleteRefs : public CDialog {
public:
    static constexpr UINT kTemplateId = 1101;
    // The four ids must stay consecutive: CheckRadioButton and GetCheckedRadioButton work on the
    // range from kHighlighted to kAll, and RefChoiceOfButton maps the checked id to a choice.
    static constexpr UINT kHighlighted = kRefChoiceFirstButton, kMarked = kHighlighted + 1,
                          kUnmarked = kHighlighted + 2, kAll = kHighlighted + 3;

    // The options are bits that OnInitDialog uses to enable the buttons. The template is
    // registered here so that it exists by the time DoModal builds the window.
    explicit CDlgDeleteRefs(int options) : CDialog(kTemplateId, nullptr), m_options(options) {
        RegisterDialogTemplate(kTemplateId, "Delete", 200, 100, [&](UiDlgTemplate &tpl) {
            tpl.Add(UiControlKind::GroupBox, 0xFFFF, "Delete options", 7, 7, 130, 80)
                .Add(UiControlKind::RadioButton, kHighlighted, "&Highlighted reference(s)", 14, 20, 116, 10,
                     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
                .Add(UiControlKind::RadioButton, kMarked, "&Marked reference(s)", 14, 34, 116, 10,
                     BS_AUTORADIOBUTTON)
                .Add(UiControlKind::RadioButton, kUnmarked, "&Unmarked reference(s)", 14, 48, 116, 10,
                     BS_AUTORADIOBUTTON)
                .Add(UiControlKind::RadioButton, kAll, "&All references in list", 14, 62, 116, 10,
                     BS_AUTORADIOBUTTON)
                .Add(UiControlKind::DefPushButton, IDOK, "OK", 143, 7, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 143, 24, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, 57670, "&Help", 143, 41, 50, 14, WS_TABSTOP);
        });
    }
    // Meaningful only after DoModal has returned IDOK; after Cancel it still gives the initial
    // Highlighted.
    RefChoice GetChoice() const { return m_choice; }

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CheckRadioButton(kHighlighted, kAll, kHighlighted);
        // Bit 0x01 enables all the choices at once; otherwise 0x04, 0x08 and 0x10 enable Marked,
        // Unmarked and All one by one. Highlighted is never disabled, so the button checked above
        // can always be used.
        const bool every = m_options & 0x01;
        if (CWnd *w = GetDlgItem(kMarked))
            w->EnableWindow(every || (m_options & 0x04));
        if (CWnd *w = GetDlgItem(kUnmarked))
            w->EnableWindow(every || (m_options & 0x08));
        if (CWnd *w = GetDlgItem(kAll))
            w->EnableWindow(every || (m_options & 0x10));
        return TRUE;
    }
    void OnOK() override {
        // The checked button is read before EndDialog, while the dialog is still running, and kept
        // in m_choice for the caller.
        m_choice = RefChoiceOfButton(GetCheckedRadioButton(kHighlighted, kAll));
        EndDialog(IDOK);
    }

private:
    int m_options;
    RefChoice m_choice = RefChoice::Highlighted;
};

// Asks which references should go, turns the choice into list positions and deletes them with list
// updates switched off. Updates are switched back on after Cancel too, and only then are the
// windows told to refresh.
void CRefListGridView::OnDelete() {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list || GetCachedRowCount() == 0)
        return;
    IShellServices *app = Services();
    CMainFrame *main = app ? app->GetMainFrame() : nullptr;
    // The returned value is handed back to EnableListUpdates afterwards, so a state set by an
    // outer caller survives. Without a main window there is nothing to switch, and the 1 is never
    // used.
    const int updates = main ? main->EnableListUpdates(0) : 1;
    // With marked references the value is 0x1E, which contains 0x04, 0x08 and 0x10, so every
    // choice is open. Without them it is 0x12, which contains 0x10 but neither 0x04 nor 0x08:
    // Marked and Unmarked are greyed, since Unmarked would then mean the same as All.
    CDlgDeleteRefs dlg(list->GetMarkedCount(GetListId(), 1) > 0 ? 0x1E : 0x12);
    RefBatchCounts counts;
    bool ran = false;
    if (dlg.DoModal() == IDOK) {
        const auto positions = ChoosePositions(*list, GetListId(), dlg.GetChoice(), GetSelectedDataRows());
        counts = DeleteReferences(*list, GetListId(), positions);
        ran = true;
    }
    if (main)
        main->EnableListUpdates(updates);
    if (ran) {
        // The windows see the list as it now is (also when some references stayed).
        if (CRefListGridFrame *frame = GetListFrame())
            frame->SendMessageToDescendants(reflist::kMsgRefChanged, 0, 0);
        else
            OnReferenceChanged(0);
    }
}

// Returns true when the database may close. Only a temporary database that holds records, shown in
// a list that is not a pseudo list, brings up the warning; everything else closes without a
// question.
bool CRefListGridView::MayCloseDatabase() {
    CDBHDatabase *db = GetListDatabase();
    if (!db || reflist::IsPseudoList(GetListId()) || db->GetType() != TDBMDataBase::kKindTemporary ||
        db->GetRecordCount() == 0)
        return true;
    CDlgTempDBWarning warning;
    warning.m_text = CDlgTempDBWarning::MessageFor(DisplayName(*db));
    switch (warning.DoModal()) {
    case CDlgTempDBWarning::kSaveAs:
        // Giving up the file prompt, or a failed save, returns false here and so keeps the
        // database open with its references.
        return OnSaveAs();
    case CDlgTempDBWarning::kCloseList:
        return true;
    default:
        return false;
    }
}

// Saves the temporary list as a database file the user picks, then brings the tab and the document
// title in line with the new name. True means the save succeeded; MayCloseDatabase relies on that
// before letting the list go.
bool CRefListGridView::OnSaveAs() {
    CDBHDatabaseList *list = RefDatabases(Services());
    CDBHDatabase *db = GetListDatabase();
    if (!list || !db || GetListId() >= 253 || db->GetType() != TDBMDataBase::kKindTemporary)
        return false;
    // The old name is taken before the save, because the failure message below must name the list
    // as the user knew it.
    const std::string name = DisplayName(*db);
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    req.title = StringFormat("Save \"%s\" as", name.c_str());
    req.filter = "Vellicor Databases (*.vld)|*.vld||";
    req.defaultExt = "vld";
    const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return false;
    // Drawing is locked just for the save, and the earlier lock state is put back before any
    // message box opens, so the list can repaint behind it.
    const BOOL locked = LockUpdate(TRUE);
    const int rc = SaveTempListAs(*list, GetListId(), answer.paths.front());
    LockUpdate(locked);
    switch (rc) {
    case kSaveAsOk:
        break;
    case kSaveAsExists:
        UiMessageBox(StringFormat("A database named %s already exists. Please choose another name.",
                                  StripDatabaseExtension(answer.paths.front()).c_str()),
                     MB_OK | MB_ICONERROR);
        return false;
    default:
        UiMessageBox(StringFormat("The references of \"%s\" could not be saved under the new name; the list "
                                  "is unchanged.",
                                  name.c_str()),
                     MB_OK | MB_ICONERROR);
        return false;
    }
    // Read again from the same database object, which after a successful save reports its new
    // name.
    const std::string newName = DisplayName(*db);
    if (CRefListGridFrame *frame = GetListFrame(); frame && frame->GetTabWnd()) {
        // FindTab gives a negative number when the list has no tab in this frame; there is then no
        // text to change.
        const int at = frame->GetTabWnd()->FindTab(GetListId());
        if (at >= 0)
            frame->GetTabWnd()->Beam().SetItemText(at, newName);
    }
    if (auto *doc = DynamicDowncast<CZorlDoc>(GetDocument()))
        doc->SetDefaultTitle();
    UiMessageBox(
        StringFormat("Duplicate checking, keyword scanning, and keyword sorting were NOT performed on the "
                     "%s database when it was saved. These functions are available from the Tools menu.",
                     newName.c_str()),
        MB_OK);
    return true;
}

// Attaches the dropped files to the current reference, not to the whole selection. The links are
// collected in memory and the reference is saved once at the end, so several files cost one
// update. Without a current row, or with a read-only member database, the drop is ignored.
void CRefListGridView::OnDropFiles(const std::vector<std::string> &paths) {
    constexpr size_t kMaxFiles = 45;
    CDBHDatabaseList *list = RefDatabases(Services());
    TDBMRecNum rec;
    WORD_ID member = 0;
    CDBHDatabase *db = nullptr;
    if (!list || GetCurrentRow() < 1 ||
        ListRecordAt(*list, GetListId(), GetCurrentRow() - 1, rec, member) != 0 ||
        list->GetDatabase(member, db) != 0 || !db || db->IsReadOnly())
        return;
    TDBMReference ref;
    if (db->ReadWholeReference(rec, ref) != 0)
        return;
    std::string field;
    if (const TDBMBaseRefFieldType *v = ref.GetField(kAttachmentsField))
        v->GetPlainText(field);
    // Existing links come first and new ones are appended, so the order already stored is kept.
    std::vector<std::string> links = SplitLinks(field);
    const std::string repository = RepositoryFolder();
    for (const std::string &path : paths) {
        // The limit counts links already present. With 44 stored, the first dropped file makes 45
        // and is accepted; the second would make 46, so the message appears and the loop ends.
        // Files accepted before that are still saved below.
        if (links.size() + 1 > kMaxFiles) {
            UiMessageBox(StringFormat("A reference can hold at most %zu attached files.", kMaxFiles),
                         MB_OK | MB_ICONEXCLAMATION);
            break;
        }
        std::error_code ec;
        // Folders and vanished paths are skipped. The error_code form reports a failed lookup as
        // false instead of throwing out of the drop handler.
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // Without a repository this link to the file's own location is what gets stored; with one,
        // the converted text replaces it.
        std::string link = "file://" + path;
        if (!repository.empty()) {
            const LinkConversion copied = ConvertLinks(link, repository, DisplayName(*db), RefIdText(ref),
                                                       [](const std::string &) { return DuplicateChoice{}; });
            if (copied.converted != 1)
                continue; // the file could not go into the repository: nothing is attached
            link = copied.field;
        }
        links.push_back(link);
    }
    const std::string joined = JoinLinks(links);
    // Equal text means there is nothing new to store, for instance when every dropped item was
    // skipped, so the database is not written.
    if (joined == field)
        return;
    auto value = std::make_unique<TDBMStrFieldType>();
    value->SetText(TDBMString(joined));
    ref.SetField(kAttachmentsField, std::move(value));
    // The record number is set to the one just read, so the update goes to that record.
    ref.GetRecNum() = rec;
    if (db->UpdateReference(ref) != 0)
        UiMessageBox("The files could not be attached: the reference could not be saved.",
                     MB_OK | MB_ICONERROR);
    m_rowRefItem = -1;
    Redraw();
}

// Converts the links of the selected references one reference at a time, after a warning that it
// cannot be undone. It needs a repository folder and a list database that can be written;
// otherwise it returns without asking.
void CRefListGridView::OnConvertLinks() {
    CDBHDatabaseList *list = RefDatabases(Services());
    CDBHDatabase *listDb = GetListDatabase();
    const std::string repository = RepositoryFolder();
    if (!list || !listDb || listDb->IsReadOnly() || repository.empty())
        return;
    const std::vector<int> rows = GetSelectedDataRows();
    if (rows.empty())
        return;
    const std::string question = "In the " + std::to_string(rows.size()) +
                                 (rows.size() == 1 ? " reference selected in the database "
                                                   : " references selected in the database ") +
                                 DisplayName(*listDb) + ".vld" + "\n\n" +
                                 "Convert all links to relative links? \n\n" +
                                 "The operation cannot be undone. It is recommended that \n your database is "
                                 "backed up before you make "
                                 "changes.";
    if (UiMessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    CDelRefProgressDlg progress(1);
    progress.Create(nullptr, 0);
    progress.SetRange(0, static_cast<int>(rows.size()));
    int converted = 0, failed = 0;
    for (int row : rows) {
        // Cancel is noticed between two references. Those already written stay converted, and the
        // summary still appears.
        if (progress.IsClosedByCancel())
            break;
        TDBMRecNum rec;
        WORD_ID member = 0;
        CDBHDatabase *db = nullptr;
        // The member database is looked up again for every row, because rows of one list may come
        // from different databases.
        if (ListRecordAt(*list, GetListId(), row - 1, rec, member) != 0 ||
            list->GetDatabase(member, db) != 0 || !db)
            continue;
        TDBMReference ref;
        // Only the bits inside kRecordMask form the record number that is passed to the database.
        TDBMRecNum n(rec.Get() & reflist::kRecordMask);
        if (db->ReadWholeReference(n, ref) != 0)
            continue;
        std::string field;
        if (const TDBMBaseRefFieldType *v = ref.GetField(kAttachmentsField))
            v->GetPlainText(field);
        if (field.empty()) {
            progress.StepIt();
            continue;
        }
        const LinkConversion done =
            ConvertLinks(field, repository, DisplayName(*db), RefIdText(ref), [](const std::string &file) {
                // Yes gives back the same file name, so the existing file is replaced; No gives an
                // empty name.
                return DuplicateChoice{
                    UiMessageBox(StringFormat("The reference already contains a file named %s. "
                                              "Replace the existing file with this new file?",
                                              file.c_str()),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES
                        ? file
                        : std::string(),
                    true};
            });
        converted += done.converted;
        failed += done.failed;
        // A reference whose text came back unchanged is not written.
        if (done.field != field) {
            auto value = std::make_unique<TDBMStrFieldType>();
            value->SetText(TDBMString(done.field));
            ref.SetField(kAttachmentsField, std::move(value));
            // When the save fails, the links just counted as converted become failures. A
            // reference with 3 converted and 1 failed link then adds 0 to converted and 4 to
            // failed.
            if (db->UpdateReference(ref) != 0)
                failed += done.converted, converted -= done.converted;
        }
        progress.StepIt();
    }
    progress.DestroyWindow();
    if (converted == 0 && failed == 0)
        UiMessageBox("No links were converted", MB_OK);
    else
        UiMessageBox(std::to_string(converted) + (converted == 1 ? " link" : " links") + " in " +
                         std::to_string(rows.size()) + (rows.size() == 1 ? " reference" : " references") +
                         " were converted to relative" +
                         (failed ? ", " + std::to_string(failed) + (failed == 1 ? " link" : " links") +
                                       " failed to convert."
                                 : std::string(".")),
                     MB_OK);
}

// Export: the database the tab shows (for a result list, the database behind it) with
// the selected rows as the highlighted references.
void CRefListGridView::OnExport() {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list || reflist::IsPseudoList(m_id) || !GetListDatabase())
        return;
    // The dialog expects 0-based positions: selected rows 1 and 4 become 0 and 3. An empty
    // selection gives an empty list, and the dialog still opens.
    std::vector<int> highlighted;
    for (int row : GetSelectedDataRows())
        highlighted.push_back(row - 1);
    CExportHooks hooks;
    // The dialog reaches the settings only through these two hooks. Without a settings object,
    // read returns the defaults of CExportSettings and write does nothing.
    hooks.read = [] {
        CExportSettings s;
        if (CZorlSettings *settings = GetAppSettings()) {
            settings->GetProfileString(shellstr::kSecReferenceList, shellstr::kValExportFileName, s.fileName);
            settings->GetProfileInt(shellstr::kSecReferenceList, shellstr::kValExportFormat, s.format);
            // The write hook stores these same three values under the same keys; a value added to
            // one hook must be added to the other to be remembered.
            settings->GetProfileInt(shellstr::kSecReferenceList, shellstr::kValExportReferences,
                                    s.referenceOption);
        }
        return s;
    };
    hooks.write = [](const CExportSettings &s) {
        if (CZorlSettings *settings = GetAppSettings()) {
            settings->WriteProfileString(shellstr::kSecReferenceList, shellstr::kValExportFileName,
                                         s.fileName.c_str());
            settings->WriteProfileInt(shellstr::kSecReferenceList, shellstr::kValExportFormat, s.format);
            settings->WriteProfileInt(shellstr::kSecReferenceList, shellstr::kValExportReferences,
                                      s.referenceOption);
        }
    };
    CExportDlg dlg(*list, m_id, std::move(highlighted), std::move(hooks), this);
    dlg.DoModal();
}
