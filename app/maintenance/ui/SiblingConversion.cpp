// The sibling products' conversion question and dialog (templates 14788/14789 for Tandrel,
// 7063/7410 for Quiverly).
#include "SiblingConversion.h"
#include "ui_newdlgtemplate.h"

#include "CVLDBDirectory.h"
#include "StringFormat.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"
#include "foreign/TQuiverlyDatabase.h"
#include "foreign/TTandrelDatabase.h"
#include "maintenance/DatabaseConverter.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_listctrls.h"

#include <filesystem>
#include <vector>

namespace {

// Turns a sibling product's file into a native database or opens it read-only.
// ConvertSiblingDatabase asks the question, then runs the conversion dialog, whose OnConvert wraps
// one call of Run. Run checks the paths, opens the source, creates the destination and lets
// CDatabaseConverter copy the references, while m_stop carries a halt or quit from the user
// interface into the copy. Both products share this path and differ in texts, control numbers,
// source class and the way the reprint status is applied.
constexpr int kReprintField = 8;
constexpr unsigned kBrowseHelpId = 1122;

// The texts of one product's dialogs and messages.
struct ProductTexts {
    // The two tables below fill these members by position. All are plain strings, so a text added
    // or moved in only one place still compiles but shows up in the wrong spot.
    const char *queryCaption, *createButton, *readOnlyButton, *cancelButton, *question;
    const char *convertCaption, *sourceLabel;
    // Several of these are format strings: sourceMissing, cannotOpen and cannotCreate take one
    // path, error takes an int, and halted takes two paths, the new database first and the source
    // second. The texts of both products must keep these placeholders.
    const char *emptySource, *emptyDestination, *sourceMissing, *cannotOpen, *cannotCreate, *error, *halted,
        *completed, *haltQuestion;
};

// The tables are static, so the returned reference stays valid for the whole run of the program.
const ProductTexts &TextsOf(SiblingProduct product) {
    static const ProductTexts tandrel{
        "Tandrel database - Conversion option",
        "Create &Vellicor database",
        "&Open Tandrel database in Read Only mode",
        "&Cancel",
        " Do you want to create a new Vellicor database containing references converted from the Tandrel "
        "database?\n (NOTE:  The Tandrel database will not be modified in any way.)",
        "Convert Tandrel database to Vellicor database",
        "Tandrel database to convert:",
        "Tandrel database must be specified.",
        "Vellicor database must be specified.",
        "Cannot locate specified Tandrel database %s.",
        "Cannot open Tandrel database %s. (It may be open in another application.)",
        "Cannot create Vellicor database %s.",
        "Error %d occurred during conversion.",
        "Conversion halted by user. The %s database was created, but only contains some of the references "
        "from "
        "the %s Tandrel database.",
        "Conversion to Vellicor database completed.",
        "Halt conversion of Tandrel database?"};
    static const ProductTexts quiverly{
        "Quiverly Library - Conversion option",
        "Create &Vellicor database",
        "&Open Quiverly library in Read Only mode",
        "Cancel",
        " Do you want to create a new Vellicor database containing references converted from the Quiverly "
        "library?\n (NOTE:  The Quiverly library will not be modified in any way.)",
        "Convert Quiverly library to Vellicor database",
        "Quiverly library to convert:",
        "Quiverly library must be specified.",
        "Vellicor database must be specified.",
        "Cannot locate specified Quiverly library %s.",
        "Cannot open Quiverly library %s. (It may be open in another application.)",
        "Cannot create Vellicor database %s.",
        "Error %d occurred during conversion.",
        "Conversion halted by user. The %s database was created, but only contains some of the references "
        "from "
        "the %s library.",
        "Conversion to Vellicor database completed.",
        "Halt conversion of Quiverly library?"};
    return product == SiblingProduct::Tandrel ? tandrel : quiverly;
}

// The button numbers used here must be the ones CreateId and ReadOnlyId answer, because the
// constructor maps its commands through those two.
void RegisterQueryTemplate(SiblingProduct product) {
    using Q = CSiblingConversionQueryDlg;
    const bool tandrel = product == SiblingProduct::Tandrel;
    const UINT id = tandrel ? Q::kTandrelTemplate : Q::kQuiverlyTemplate;
    const ProductTexts &t = TextsOf(product);
    RegisterDialogTemplate(id, t.queryCaption, 300, 90, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0xFFFF, t.question, 10, 8, 280, 40)
            .Add(UiControlKind::DefPushButton, tandrel ? Q::kTandrelCreate : Q::kQuiverlyCreate,
                 t.createButton, 10, 66, 90, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, tandrel ? Q::kTandrelReadOnly : Q::kQuiverlyReadOnly,
                 t.readOnlyButton, 105, 66, 130, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, t.cancelButton, 240, 66, 50, 14, WS_TABSTOP);
    });
}

// The source edit is read-only and only displays the path; Run works from m_sourcePath and reads
// back just the destination.
void RegisterConvertTemplate(SiblingProduct product) {
    using D = CSiblingConvertDlg;
    const bool tandrel = product == SiblingProduct::Tandrel;
    const UINT id = tandrel ? D::kTandrelTemplate : D::kQuiverlyTemplate;
    const ProductTexts &t = TextsOf(product);
    const D::Ids ids = D::IdsOf(product);
    RegisterDialogTemplate(id, t.convertCaption, 300, 150, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::GroupBox, 0xFFFF, t.sourceLabel, 7, 4, 286, 26)
            .Add(UiControlKind::Edit, ids.source, "", 14, 14, 272, 12, ES_AUTOHSCROLL | ES_READONLY)
            .Add(UiControlKind::GroupBox, 0xFFFF, "Vellicor database to create:", 7, 34, 286, 26)
            .Add(UiControlKind::Edit, ids.destination, "", 14, 44, 245, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::PushButton, ids.browse, "...", 264, 44, 22, 12, WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Reprint status:", 7, 68, 60, 10)
            .Add(UiControlKind::ComboBox, D::kReprintList, "", 70, 66, 90, 60, CBS_DROPDOWNLIST | WS_TABSTOP);
        // Only the Tandrel dialog has this box, so code shared by both products has to cope with
        // GetDlgItem finding nothing for it.
        if (tandrel)
            tpl.Add(UiControlKind::CheckBox, D::kRecordNumberKeyword,
                    "Include Tandrel Record Number as a Vellicor keyword.", 7, 84, 280, 10,
                    BS_AUTOCHECKBOX | WS_TABSTOP);
        tpl.Add(UiControlKind::Progress, ids.progress, "", 7, 100, 286, 12)
            .Add(UiControlKind::DefPushButton, ids.convert, "Convert", 80, 128, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 135, 128, 50, 14, WS_TABSTOP);
    });
}

} // namespace

// ---- the question ----

CSiblingConversionQueryDlg::CSiblingConversionQueryDlg(SiblingProduct product, CWnd *parent)
    : CDialog(product == SiblingProduct::Tandrel ? kTandrelTemplate : kQuiverlyTemplate, parent),
      m_product(product) {
    RegisterQueryTemplate(product);
    MapCommand(CreateId(), [this] { EndDialog(int(CreateId())); });
    MapCommand(ReadOnlyId(), [this] { EndDialog(int(ReadOnlyId())); });
}

// Serves both as the number of the button and as the dialog's answer, so ConvertSiblingDatabase
// can compare without knowing the product's numbers.
UINT CSiblingConversionQueryDlg::CreateId() const {
    return m_product == SiblingProduct::Tandrel ? kTandrelCreate : kQuiverlyCreate;
}

UINT CSiblingConversionQueryDlg::ReadOnlyId() const {
    return m_product == SiblingProduct::Tandrel ? kTandrelReadOnly : kQuiverlyReadOnly;
}

// ---- the conversion dialog ----

CSiblingConvertDlg::Ids CSiblingConvertDlg::IdsOf(SiblingProduct product) {
    // The order is that of struct Ids: source, destination, browse, convert, progress. The numbers
    // do not ascend: for Tandrel convert is 14795 and progress 14794.
    if (product == SiblingProduct::Tandrel)
        return {14790, 14791, 14793, 14795, 14794};
    return {7302, 7303, 7305, 7307, 7306};
}

// Example: for Tandrel, "C:\refs\Main.tdt" with the folder "/home/db" loses ".tdt", then
// everything up to the last backslash, and gives "/home/db/Main". "Main.TDT" would keep its
// ending.
std::string CSiblingConvertDlg::ProposedDestination(SiblingProduct product, const std::string &sourcePath,
                                                    const std::string &folder) {
    std::string name = sourcePath;
    // Tandrel's extension is cut only as written in lower case; Quiverly's in either case.
    const std::vector<std::string> extensions = product == SiblingProduct::Tandrel
                                                    ? std::vector<std::string>{".tdt"}
                                                    : std::vector<std::string>{".qvl", ".QVL"};
    for (const std::string &ext : extensions)
        if (name.ends_with(ext)) {
            name.resize(name.size() - ext.size());
            // At most one extension goes: "a.QVL.qvl" becomes "a.QVL", not "a".
            break;
        }
    const size_t slash = name.find_last_of("/\\");
    // Without any slash a drive prefix is cut instead, so "c:Main.qvl" gives "Main".
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    else if (const size_t colon = name.find(':'); colon != std::string::npos)
        name = name.substr(colon + 1);
    std::string dir = folder;
    // The test for empty guards back(), which is undefined on an empty string, and keeps an empty
    // folder from turning into the root directory.
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + name;
}

CSiblingConvertDlg::CSiblingConvertDlg(SiblingProduct product, std::string sourcePath,
                                       std::string destinationPath, CWnd *parent)
    : CDialog(product == SiblingProduct::Tandrel ? kTandrelTemplate : kQuiverlyTemplate, parent),
      m_product(product), m_ids(IdsOf(product)), m_sourcePath(std::move(sourcePath)),
      m_destinationPath(std::move(destinationPath)) {
    RegisterConvertTemplate(product);
    MapCommand(m_ids.convert, [this] { OnConvert(); });
    MapCommand(m_ids.browse, [this] {
        std::string chosen;
        if (BrowseForDatabaseFile(chosen, kBrowseHelpId))
            SetDlgItemText(m_ids.destination, chosen);
    });
}

BOOL CSiblingConvertDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_running = false;
    SetDlgItemText(m_ids.source, m_sourcePath);
    SetDlgItemText(m_ids.destination, m_destinationPath);
    // The order of the entries matters: Run takes the index plus one as the reprint status, so "In
    // File" is 1, "Not in File" 2 and "On Request" 3. Index 1 preselects status 2, the same value
    // Run falls back on.
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kReprintList))) {
        for (const char *status : {"In File", "Not in File", "On Request"})
            list->AddString(status);
        list->SetCurSel(1);
    }
    if (m_product == SiblingProduct::Tandrel)
        CheckDlgButton(kRecordNumberKeyword, 1);
    return TRUE;
}

// Cancel is left out of the list on purpose of halting: it must stay enabled during a run, since
// OnCancel is how the person stops it. The null test covers the record number box, which the
// Quiverly dialog lacks.
void CSiblingConvertDlg::SetRunning(bool running) {
    m_running = running;
    for (UINT id : {m_ids.convert, m_ids.destination, m_ids.browse, kReprintList, kRecordNumberKeyword})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(running ? FALSE : TRUE);
}

void CSiblingConvertDlg::OnConvert() {
    // Enter also arrives here through OnOK. A second run must not start inside the first, as both
    // would share m_stop, the counters and m_destinationPath.
    if (m_running)
        return;
    std::string message;
    bool endWithOk = false;
    m_stop.Start();
    SetRunning(true);
    m_lastResult = Run(message, endWithOk);
    SetRunning(false);
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(m_ids.progress)))
        bar->SetPos(0);
    // When the program is quitting, the message of the run is dropped and no box is opened; the
    // quit is handed on and the dialog closes as cancelled.
    if (m_stop.QuitCaught()) {
        m_stop.HandOnQuit();
        EndDialog(IDCANCEL);
        return;
    }
    if (!message.empty())
        UiMessageBox(message, MB_OK);
    // Otherwise the dialog stays open with its controls enabled again, so the person can correct
    // the destination and press Convert once more.
    if (endWithOk)
        EndDialog(IDOK);
}

// Does one whole conversion and shows nothing itself: the text to show goes out in `message`, and
// `endWithOk` says whether the dialog may close. The cheap checks come first, and the destination
// is created only once the source is open, so a source that cannot be opened leaves no empty
// database behind.
int CSiblingConvertDlg::Run(std::string &message, bool &endWithOk) {
    const ProductTexts &t = TextsOf(m_product);
    const bool tandrel = m_product == SiblingProduct::Tandrel;
    // Reset before the first early return, so a refused run does not report the counts of the one
    // before.
    m_added = m_readFailures = 0;
    m_destinationPath = GetDlgItemText(m_ids.destination);
    if (m_sourcePath.empty()) {
        message = t.emptySource;
        return kDBMNotSupported;
    }
    if (m_destinationPath.empty()) {
        message = t.emptyDestination;
        return kDBMNotSupported;
    }
    std::error_code ec;
    if (std::filesystem::exists(m_destinationPath, ec)) {
        message =
            StringFormat("The database %s already exists and cannot be overwritten.  Please enter a new "
                         "database name.",
                         m_destinationPath.c_str());
        return kZorlIDExists;
    }
    // The error_code form does not throw; a source path that cannot be examined is reported as
    // missing.
    if (!std::filesystem::exists(m_sourcePath, ec)) {
        message = StringFormat(t.sourceMissing, m_sourcePath.c_str());
        return kDBMNotSupported;
    }

    // Status 2 stands when the list is missing or has no selection (index below 0).
    int reprint = 2;
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kReprintList)); list && list->GetCurSel() >= 0)
        reprint = list->GetCurSel() + 1;
    std::unique_ptr<TDBMDataBase> source;
    // `source` holds only the base type, but the summary comments need the Tandrel class. This
    // pointer does not own the object and is valid as long as `source` is.
    TTandrelDatabase *tandrelSource = nullptr;
    if (tandrel) {
        // A Tandrel source gets the reprint status and the keyword choice through its constructor;
        // for Quiverly a transform on the converter sets the status.
        auto db =
            std::make_unique<TTandrelDatabase>(reprint, IsDlgButtonChecked(kRecordNumberKeyword) ? 1 : 0);
        tandrelSource = db.get();
        source = std::move(db);
    } else {
        source = std::make_unique<TQuiverlyDatabase>();
    }
    source->SetPath(m_sourcePath);
    if (source->Open(TDBMDataBase::kReadOnly) != 0) {
        message = StringFormat(t.cannotOpen, m_sourcePath.c_str());
        return kDBMNotSupported;
    }
    std::string base = m_destinationPath;
    if (const size_t vld = base.find(".vld"); vld != std::string::npos)
        base.resize(vld);
    TZorlDataBase destination;
    destination.SetPath(base);
    if (int rc = destination.Create(TDBMDataBase::kReadWriteExclusive); rc != 0) {
        source->Close();
        message = StringFormat(t.cannotCreate, m_destinationPath.c_str());
        return rc;
    }
    // Has to wait until the source is open and the destination created, since it reads from one
    // and writes into the other.
    if (tandrelSource)
        destination.SetDatabaseSubject(tandrelSource->Reader().File().SummaryComments());

    auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(m_ids.progress));
    if (bar)
        bar->SetRange(0, static_cast<int>(source->GetRecordCount()));
    CDatabaseConverter converter;
    if (!tandrel)
        converter.SetTransform([reprint](TDBMReference &ref) {
            // The cast gives null when the reference has no such field or one of another type;
            // that reference is then copied without a status being set.
            if (auto *status = dynamic_cast<TDBMReprintType *>(ref.GetField(kReprintField)))
                status->SetStatus(reprint);
        });
    // Called during the copy: moves the bar and answers with Pump, whose false means stop.
    converter.SetProgress([&](long done, long) {
        if (bar)
            bar->SetPos(static_cast<int>(done));
        return m_stop.Pump();
    });
    // Pump is asked once before the copy as well, so a halt that is already pending yields
    // kZorlCancelled without copying a reference.
    const int rc = m_stop.Pump() ? converter.CopyReferences(*source, destination) : kZorlCancelled;
    m_added = converter.Counts().added;
    m_readFailures = converter.Counts().readFailures;
    // The code of closing the destination is kept, because a copy that went well still counts as
    // failed when the close fails: rc 0 and closed 5 give 5.
    const int closed = destination.Close();
    source->Close();

    // Tested ahead of the result codes, so a halt is told as a halt and not as "Error %d".
    if (m_stop.Cancelled() || m_stop.QuitCaught()) {
        message = StringFormat(t.halted, base.c_str(), m_sourcePath.c_str());
        // A halted Tandrel conversion opens what was converted; a Quiverly one stays here.
        endWithOk = tandrel && !m_stop.QuitCaught();
        // The path is replaced by the base path only when the dialog will end with OK. After a
        // halted Tandrel run the caller therefore sees IDOK, although LastResult is
        // kZorlCancelled.
        if (endWithOk)
            m_destinationPath = base;
        return kZorlCancelled;
    }
    const int result = rc != 0 ? rc : closed;
    if (result != 0) {
        message = StringFormat(t.error, result);
        return result;
    }
    message = t.completed;
    // Unreadable references do not fail the run: their number is added to the success message and
    // the result stays 0.
    if (m_readFailures > 0)
        message += StringFormat("\n\n%ld reference(s) could not be read and are not in the new database.",
                                m_readFailures);
    m_destinationPath = base;
    endWithOk = true;
    return 0;
}

// During a run this only sets the stop request after a yes. The dialog must not end here, because
// Run is still working with its controls; the next Pump answers false and Run returns in its own
// way.
void CSiblingConvertDlg::OnCancel() {
    if (!m_running) {
        CDialog::OnCancel();
        return;
    }
    if (UiMessageBox(TextsOf(m_product).haltQuestion, MB_YESNO) == IDYES)
        m_stop.Cancel();
}

// ---- the open path's entry ----

std::unique_ptr<TDBMDataBase> ConvertSiblingDatabase(SiblingProduct product, std::string &path,
                                                     const std::string &destinationFolder, CWnd *parent) {
    CSiblingConversionQueryDlg question(product, parent);
    const std::intptr_t answer = question.DoModal();
    // The kind matters only for the read-only answer; a finished conversion always yields the
    // native kind.
    const int kind =
        product == SiblingProduct::Tandrel ? TDBMDataBase::kKindTandrel : TDBMDataBase::kKindQuiverly;
    if (answer == std::intptr_t(question.ReadOnlyId()))
        return CreateDatabaseOfKind(kind);
    if (answer != std::intptr_t(question.CreateId()))
        return nullptr;
    CSiblingConvertDlg convert(
        product, path, CSiblingConvertDlg::ProposedDestination(product, path, destinationFolder), parent);
    if (convert.DoModal() != IDOK)
        return nullptr;
    // Reached only after OK, so a cancelled question or dialog leaves the caller's path as it was.
    path = convert.GetDestinationPath();
    return CreateDatabaseOfKind(TDBMDataBase::kKindNative);
}
