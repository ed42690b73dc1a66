// The import dialog: its template, opening, data exchange, the import run and its modes.
#include "CaptureDlg.h"
#include "ui_newdlgtemplate.h"

#include <cstdio>
#include <filesystem>

#include "COptionsPropSheet.h"
#include "CapEditDefDlg.h"
#include "CapFilterPreview.h"
#include "CapFolders.h"
#include "CapPrevImport.h"
#include "CapStatus.h"
#include "CapUIIds.h"
#include "CapUIProgram.h"
#include "CapUIStrings.h"
#include "OptionPages.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"
#include "ui_richedit.h"

using namespace capui;

namespace {

// One window carries two sets of controls on the same area, and `SetImportMode` shows one set and
// hides the other. `OnOK` leads the way: the data exchange checks paths and range, `SaveSettings`
// stores them and refreshes the keywords, and `RunImport` runs the engine with this dialog as the
// host of the confirmation buttons. During the run the button handlers just set flags for the
// display to read. If a log was written, the run controls stay and become the log view, where
// `m_logShown` gives No and Cancel new meanings.
const unsigned kImportModeIds[] = {kIdRefText, kIdStatus,    kIdYes,     kIdYesToAll,
                                   kIdNo,      kIdRunCancel, kIdProgress};

// `kIdDatabaseBrowse` is not listed, because `SetImportMode(false)` would show it again after
// `OnInitDialog` has hidden it. A new setup control has to be added here, or it stays visible
// during a run.
const unsigned kNormalIds[] = {kIdDatabaseLabel,
                               kIdDatabase,
                               kIdFilterLabel,
                               kIdFilter,
                               kIdFilterBrowse,
                               kIdEditFilter,
                               kIdTextLabel,
                               kIdTextFile,
                               kIdTextBrowse,
                               kIdViewText,
                               kIdRangeGroup,
                               kIdRangeAll,
                               kIdRangeSome,
                               kIdRangeFrom,
                               kIdRangeToLabel,
                               kIdRangeTo,
                               kIdReprintGroup,
                               kIdReprintLabel,
                               kIdReprint,
                               kIdDateLabel,
                               kIdDate,
                               kIdKeywordGroup,
                               kIdKeyword1,
                               kIdKeyword2,
                               kIdKeyword3,
                               kIdKeyword4,
                               kIdKeyword5,
                               kIdFontButton,
                               kIdGreekButton,
                               kIdSymbolButton,
                               IDOK,
                               IDCANCEL,
                               kIdOptions,
                               kIdHelp};

// The position is the stored setting and the value of `m_reprintIndex`; the engine's status is one
// higher. Index 2, "On Request", is the one that uses the date, so a changed order would break
// saved settings and those tests.
const char *const kReprintNames[] = {"In File", "Not in File", "On Request"};

// Where the import log stands and how much of it the log view shows.
constexpr long kLogShownLimit = 16383;

bool BeginsWithNoCase(const std::string &text, const std::string &prefix) {
    if (prefix.size() > text.size())
        return false;
    // The casts to `unsigned char` matter: `std::tolower` is undefined for negative values, which
    // a plain `char` above 127 can give.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The first item that begins with `text` (without regard to case), else the first.
void SelectRemembered(CComboBox &box, const std::string &text) {
    // Index 0 is the fallback when nothing matches or the remembered text is empty. An empty
    // prefix would match any item, hence the test in the loop. An empty box is left without a
    // selection.
    int chosen = 0;
    for (int i = 0; i < box.GetCount(); ++i)
        if (!text.empty() && BeginsWithNoCase(box.GetLBText(i), text)) {
            chosen = i;
            break;
        }
    if (box.GetCount() > 0)
        box.SetCurSel(chosen);
}

} // namespace

void CCaptureDlg::RegisterTemplate() {
    using K = UiControlKind;
    // The constructor calls this for each dialog it builds; when no template object comes back,
    // there is nothing to fill and nothing is registered.
    std::optional<UiDlgTemplate> t = NewDialogTemplate(kDlgCapture, "Import Text File", 330, 260);
    if (!t)
        return;
    // Setup and run controls overlap: the reference text covers 7,7 to 323,197, over most of the
    // setup fields, and the run buttons lie on the Import row. The two range buttons form one
    // radio group, which `WS_GROUP` on the first one starts, and their ids must stay consecutive
    // for `CheckRadioButton`.
    t->Add(K::Static, kIdDatabaseLabel, "&Database:", 7, 9, 45, 8)
        .Add(K::ComboBox, kIdDatabase, "", 55, 7, 200, 100, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL)
        .Add(K::PushButton, kIdDatabaseBrowse, "...", 258, 7, 14, 13, WS_TABSTOP)
        .Add(K::Static, kIdFilterLabel, "Filter:", 7, 27, 45, 8)
        .Add(K::ComboBox, kIdFilter, "", 55, 25, 200, 100, CBS_DROPDOWN | WS_TABSTOP | WS_VSCROLL)
        .Add(K::PushButton, kIdFilterBrowse, "...", 258, 25, 14, 13, WS_TABSTOP)
        .Add(K::PushButton, kIdEditFilter, "&Edit Filter...", 275, 25, 48, 13, WS_TABSTOP)
        .Add(K::Static, kIdTextLabel, "Te&xt file:", 7, 45, 45, 8)
        .Add(K::ComboBox, kIdTextFile, "", 55, 43, 200, 100, CBS_DROPDOWN | WS_TABSTOP | WS_VSCROLL)
        .Add(K::PushButton, kIdTextBrowse, "...", 258, 43, 14, 13, WS_TABSTOP)
        .Add(K::PushButton, kIdViewText, "View Text File...", 275, 43, 48, 13, WS_TABSTOP)
        .Add(K::GroupBox, kIdRangeGroup, "Reference range", 7, 62, 150, 42)
        .Add(K::RadioButton, kIdRangeAll, "A&ll", 14, 74, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
        .Add(K::RadioButton, kIdRangeSome, "Fro&m:", 14, 88, 32, 10, BS_AUTORADIOBUTTON)
        .Add(K::Edit, kIdRangeFrom, "", 48, 86, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .Add(K::Static, kIdRangeToLabel, "&To:", 92, 88, 14, 8)
        .Add(K::Edit, kIdRangeTo, "", 108, 86, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .Add(K::GroupBox, kIdReprintGroup, "Default reprint status", 165, 62, 158, 42)
        .Add(K::Static, kIdReprintLabel, "Status:", 172, 75, 30, 8)
        .Add(K::ComboBox, kIdReprint, "", 205, 73, 110, 60, CBS_DROPDOWNLIST | WS_TABSTOP)
        .Add(K::Static, kIdDateLabel, "Date:", 172, 89, 30, 8)
        .Add(K::DateTime, kIdDate, "", 205, 87, 110, 12, WS_TABSTOP)
        .Add(K::GroupBox, kIdKeywordGroup, "Additional &keywords", 7, 108, 316, 96)
        .Add(K::RichEdit, kIdKeyword1, "", 14, 120, 240, 13, WS_TABSTOP | WS_BORDER)
        .Add(K::RichEdit, kIdKeyword2, "", 14, 136, 240, 13, WS_TABSTOP | WS_BORDER)
        .Add(K::RichEdit, kIdKeyword3, "", 14, 152, 240, 13, WS_TABSTOP | WS_BORDER)
        .Add(K::RichEdit, kIdKeyword4, "", 14, 168, 240, 13, WS_TABSTOP | WS_BORDER)
        .Add(K::RichEdit, kIdKeyword5, "", 14, 184, 240, 13, WS_TABSTOP | WS_BORDER)
        .Add(K::PushButton, kIdFontButton, "FONT", 262, 120, 50, 14, WS_DISABLED)
        .Add(K::PushButton, kIdGreekButton, "GREEK", 262, 137, 50, 14, WS_DISABLED)
        .Add(K::PushButton, kIdSymbolButton, "SYMBOL", 262, 154, 50, 14, WS_DISABLED)
        .Add(K::DefPushButton, IDOK, "Import", 7, 212, 50, 14, WS_TABSTOP)
        .Add(K::PushButton, IDCANCEL, "Close", 62, 212, 50, 14, WS_TABSTOP)
        .Add(K::PushButton, kIdOptions, "&Options...", 117, 212, 50, 14, WS_TABSTOP)
        .Add(K::PushButton, kIdHelp, "Help", 172, 212, 50, 14, WS_TABSTOP)
        .Add(K::Edit, kIdRefText, "", 7, 7, 316, 190,
             ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP)
        .Add(K::Static, kIdStatus, "Loading reference...", 7, 203, 150, 8)
        .Add(K::PushButton, kIdYes, "&Yes", 7, 214, 50, 14, WS_TABSTOP)
        .Add(K::PushButton, kIdYesToAll, "Yes to &All", 62, 214, 50, 14, WS_TABSTOP)
        .Add(K::PushButton, kIdNo, "&No", 117, 214, 50, 14, WS_TABSTOP)
        .Add(K::PushButton, kIdRunCancel, "&Cancel", 172, 214, 50, 14, WS_TABSTOP)
        .Add(K::Progress, kIdProgress, "", 7, 234, 316, 10);
    UiDialogTemplates::Instance().Register(std::move(*t));
}

CCaptureDlg::CCaptureDlg(CWnd *parent, IShellServices *app)
    : CDialog(kDlgCapture, parent), m_app(app), m_filterHistory(kValFilterHistory), m_textHistory(kValTextHistory) {
    // The template must be registered before the dialog is created, and the strings must be in the
    // table before `LoadSettings`, which asks for values by string id.
    RegisterTemplate();
    LoadImportUIStrings();
    LoadSettings();
    MapCommand(kIdFilterBrowse, [this] { OnChooseFilter(); });
    MapCommand(kIdTextBrowse, [this] { OnChooseTextFile(); });
    MapCommand(kIdEditFilter, [this] { OnEditFilter(); });
    MapCommand(kIdViewText, [this] { OnViewTextFile(); });
    MapCommand(kIdRangeAll, [this] { OnRangeMode(); });
    MapCommand(kIdRangeSome, [this] { OnRangeMode(); });
    MapCommand(kIdYes, [this] { OnYes(); });
    MapCommand(kIdYesToAll, [this] { OnYesToAll(); });
    MapCommand(kIdNo, [this] { OnNo(); });
    MapCommand(kIdRunCancel, [this] { OnRunCancel(); });
    MapCommand(kIdOptions, [this] {
        COptionsPropSheet sheet(this, m_app);
        sheet.DoModalWithPage(VL_RUNTIME_CLASS(CCapturePage));
    });
    MapCommand(kIdHelp, [] {});
    MapNotify(kIdReprint, CBN_SELCHANGE, [this] { OnReprintChange(); });
    MapNotify(kIdDatabase, CBN_SELCHANGE, [this] { PointBrowserAtDatabase(); });
    // Takes the box's text, but the selected item's text when the edit part is empty. With item 2
    // selected and nothing in the edit part, item 2 is used; with no selection and no text, the
    // path becomes empty.
    auto copyText = [this](unsigned id, std::string &into) {
        if (auto *box = dynamic_cast<CComboBox *>(GetDlgItem(id))) {
            const int at = box->GetCurSel();
            into = at >= 0 && !box->IsDropDownList() && box->GetWindowText().empty() ? box->GetLBText(at)
                                                                                     : box->GetWindowText();
            if (at >= 0 && into.empty())
                into = box->GetLBText(at);
        }
    };
    MapNotify(kIdFilter, CBN_EDITCHANGE, [this, copyText] { copyText(kIdFilter, m_filterPath); });
    // The path is read from the list item, because with this Windows notification the edit part
    // may not show the new choice yet.
    MapNotify(kIdFilter, CBN_SELCHANGE, [this] {
        auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdFilter));
        if (box && box->GetCurSel() >= 0)
            m_filterPath = box->GetLBText(box->GetCurSel());
    });
    MapNotify(kIdTextFile, CBN_EDITCHANGE, [this, copyText] { copyText(kIdTextFile, m_textPath); });
    MapNotify(kIdTextFile, CBN_SELCHANGE, [this] {
        auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdTextFile));
        if (box && box->GetCurSel() >= 0)
            m_textPath = box->GetLBText(box->GetCurSel());
    });
}

CCaptureDlg::~CCaptureDlg() = default;

// Lists name and id of the open databases that can take an import, leaving out null handles and
// read-only ones; the walk ends at the first nonzero code. Without a database list the result is
// empty, and `DoModal` then refuses to open.
std::vector<std::pair<std::string, uint16_t>> CCaptureDlg::WritableDatabases() {
    std::vector<std::pair<std::string, uint16_t>> out;
    CDBHDatabaseList *list = CapDatabases();
    if (!list)
        return out;
    list->BeginEnum(0);
    uint16_t id = 0;
    CDBHDatabase *h = nullptr;
    while (list->GetNext(id, h) == 0)
        if (h && !h->IsReadOnly())
            out.emplace_back(list->GetDatabaseName(id, 0), id);
    return out;
}

std::intptr_t CCaptureDlg::DoModal() {
    // Checked before any window exists. The same message appears when no database is open, since
    // the list is empty then too.
    if (WritableDatabases().empty()) {
        CapMessageBox(CapUIText(kTxtReadOnlyDbs), MB_OK | MB_ICONEXCLAMATION, "Import Text File");
        return IDCANCEL;
    }
    return CDialog::DoModal();
}

void CCaptureDlg::LoadSettings() {
    const unsigned sec = shellstr::kSecCapture;
    // Any stored value other than 1 counts as the whole file.
    m_rangeMode = CapReadInt(sec, kValRange, 0) == 1 ? 1 : 0;
    m_rangeFrom = CapReadInt(sec, kValRangeFrom, 0);
    m_rangeTo = CapReadInt(sec, kValRangeTo, 0);
    for (int i = 0; i < 5; ++i)
        m_keywords[i] = CapReadString(sec, kValKeyword1 + i);
    m_reprintIndex = CapReadInt(sec, kValReprint, 1);
    // The index is used in the box and in `kReprintNames`, so a stored value outside 0 to 2 falls
    // back to 1, "Not in File".
    if (m_reprintIndex < 0 || m_reprintIndex > 2)
        m_reprintIndex = 1;
    // Today is set first so that it can supply missing parts: with just a month stored, day and
    // year come from today. For the other two statuses the stored date is not read.
    m_requestDate.SetToday();
    if (m_reprintIndex == 2)
        m_requestDate.SetDate(
            static_cast<int16_t>(CapReadInt(sec, kValRequestDay, m_requestDate.GetDay())),
            static_cast<int16_t>(CapReadInt(sec, kValRequestMonth, m_requestDate.GetMonth())),
            static_cast<int16_t>(CapReadInt(sec, kValRequestYear, m_requestDate.GetYear())));
}

void CCaptureDlg::SaveSettings() {
    const unsigned sec = shellstr::kSecCapture;
    // The name comes from the selected item; without a box or a selection the name held so far is
    // written again.
    if (auto *db = dynamic_cast<CComboBox *>(GetDlgItem(kIdDatabase)); db && db->GetCurSel() >= 0)
        m_database = db->GetLBText(db->GetCurSel());
    CapWriteString(sec, kValDatabase, m_database);
    CapWriteString(sec, kValSelectedFilter, m_filterPath);
    CapWriteString(sec, kValSelectedText, m_textPath);
    CapWriteInt(sec, kValRange, m_rangeMode);
    // The bounds are written just for a partial range, so importing a whole file leaves the bounds
    // saved earlier in place.
    if (m_rangeMode == 1) {
        CapWriteInt(sec, kValRangeFrom, m_rangeFrom);
        CapWriteInt(sec, kValRangeTo, m_rangeTo);
    }
    // This is also where `m_keywords` takes over what was typed; the data exchange does not read
    // those edits. `RunImport` uses the array, so it has to run after this.
    for (int i = 0; i < 5; ++i) {
        if (CWnd *edit = GetDlgItem(kKeywordIds[i]))
            m_keywords[i] = edit->GetWindowText();
        CapWriteString(sec, kValKeyword1 + i, m_keywords[i]);
    }
    CapWriteInt(sec, kValReprint, m_reprintIndex);
    if (m_reprintIndex == 2) {
        CapWriteInt(sec, kValRequestDay, m_requestDate.GetDay());
        CapWriteInt(sec, kValRequestMonth, m_requestDate.GetMonth());
        CapWriteInt(sec, kValRequestYear, m_requestDate.GetYear());
    }
    m_filterHistory.SaveHistory();
    m_textHistory.SaveHistory();
}

// The id is the item data that `OnInitDialog` stored with the name. With no selection the answer
// is `kNoId`, and the callers' lookups then have no database to find.
uint16_t CCaptureDlg::SelectedDatabaseId() const {
    auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdDatabase));
    const int at = box ? box->GetCurSel() : -1;
    return at >= 0 ? static_cast<uint16_t>(box->GetItemData(at)) : CDBHDatabaseList::kNoId;
}

BOOL CCaptureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect rect;
    GetWindowRect(&rect);
    // Taken once, when the size is still unset, so opening the same dialog object again keeps the
    // first measure.
    if (m_minSize.cx == 0)
        m_minSize = CSize{rect.Width(), rect.Height()};
    // A fixed-pitch font keeps columns in the reference text and in the log aligned. In Windows a
    // negative height gives the character height without the internal leading.
    if (CWnd *text = GetDlgItem(kIdRefText)) {
        UiFont font;
        font.face = "Courier New";
        font.height = -12;
        text->SetFont(font);
    }
    if (CWnd *browse = GetDlgItem(kIdDatabaseBrowse))
        browse->ShowWindow(SW_HIDE);

    auto *dbBox = dynamic_cast<CComboBox *>(GetDlgItem(kIdDatabase));
    if (!dbBox)
        return TRUE;
    dbBox->ResetContent();
    for (const auto &[name, id] : WritableDatabases()) {
        // The id goes to the position `AddString` reports, so name and id stay paired even if the
        // box orders its items itself.
        const int at = dbBox->AddString(name);
        dbBox->SetItemData(at, id);
    }
    // The database whose list is in front is the one the person means; the remembered
    // name serves when that one cannot take the import (read-only, a result list in front).
    CDBHDatabaseList *list = CapDatabases();
    const uint16_t current = list ? list->GetCurrentDatabaseId() : CDBHDatabaseList::kNoId;
    int front = -1;
    for (int i = 0; i < dbBox->GetCount() && front < 0; ++i)
        if (static_cast<uint16_t>(dbBox->GetItemData(i)) == current)
            front = i;
    if (front >= 0)
        dbBox->SetCurSel(front);
    else
        SelectRemembered(*dbBox, CapReadString(shellstr::kSecCapture, kValDatabase));

    auto *filterBox = dynamic_cast<CComboBox *>(GetDlgItem(kIdFilter));
    auto *textBox = dynamic_cast<CComboBox *>(GetDlgItem(kIdTextFile));
    // The boxes are attached before the histories are loaded, and loaded before the remembered
    // entry is looked for, because the search runs over the items in the box.
    m_filterHistory.Attach(filterBox);
    m_textHistory.Attach(textBox);
    m_filterHistory.LoadHistory();
    m_textHistory.LoadHistory();
    if (filterBox) {
        SelectRemembered(*filterBox, CapReadString(shellstr::kSecCapture, kValSelectedFilter));
        m_filterPath = filterBox->GetCurSel() >= 0 ? filterBox->GetLBText(filterBox->GetCurSel()) : "";
        // The text is written explicitly, so the edit part and `m_filterPath` start out the same,
        // both empty when there is no history.
        filterBox->SetWindowText(m_filterPath);
    }
    if (textBox) {
        SelectRemembered(*textBox, CapReadString(shellstr::kSecCapture, kValSelectedText));
        m_textPath = textBox->GetCurSel() >= 0 ? textBox->GetLBText(textBox->GetCurSel()) : "";
        textBox->SetWindowText(m_textPath);
    }
    // Ten characters are enough for 2147483647, the largest bound that `DoDataExchange` accepts.
    for (unsigned id : {kIdRangeFrom, kIdRangeTo})
        if (auto *edit = dynamic_cast<CEdit *>(GetDlgItem(id)))
            edit->LimitText(10);
    CheckRadioButton(kIdRangeAll, kIdRangeSome, m_rangeMode == 1 ? kIdRangeSome : kIdRangeAll);
    // Saved bounds are shown, greyed, even when the whole file is chosen: 5 and 20 appear, while 0
    // and 0 leave both fields blank.
    if (m_rangeMode == 1 || (m_rangeFrom > 0 && m_rangeTo > 0)) {
        SetDlgItemInt(kIdRangeFrom, m_rangeFrom);
        SetDlgItemInt(kIdRangeTo, m_rangeTo);
    }
    EnableRange();

    if (auto *reprint = dynamic_cast<CComboBox *>(GetDlgItem(kIdReprint))) {
        for (const char *name : kReprintNames)
            reprint->AddString(name);
        reprint->SetCurSel(m_reprintIndex);
    }
    if (auto *date = dynamic_cast<CDateTimeCtrl *>(GetDlgItem(kIdDate))) {
        UiDateTime when;
        when.year = m_requestDate.GetYear();
        when.month = m_requestDate.GetMonth();
        when.day = m_requestDate.GetDay();
        date->SetTime(&when);
    }
    OnReprintChange();
    SetUpKeywordEdits();
    for (int i = 0; i < 5; ++i)
        SetDlgItemText(kKeywordIds[i], m_keywords[i]);
    // Comes after the fields are filled: it hides the run controls, enables the setup controls,
    // then applies the range and date rules again and puts the focus on the database box.
    SetImportMode(false);
    return TRUE;
}

void CCaptureDlg::SetUpKeywordEdits() {
    // The browser is created once and kept only if its window could be made; otherwise `m_browser`
    // stays null and the edits are linked to no browser.
    if (!m_browser) {
        auto browser = std::make_unique<CPopupBrowser>();
        if (browser->Create(this))
            m_browser = std::move(browser);
    }
    PointBrowserAtDatabase();
    for (size_t i = 0; i < m_keywordEdits.size(); ++i) {
        CCapVUZEdit &edit = m_keywordEdits[i];
        // An edit that already has a window is not subclassed a second time; the link to the
        // browser and the three style buttons is renewed either way.
        if (!edit.IsWindow())
            edit.SubclassDlgItem(kKeywordIds[i], this);
        edit.Link(m_browser.get(), {kIdFontButton, kIdGreekButton, kIdSymbolButton});
    }
}

// Runs at start and again whenever another database is chosen, so the keyword list offered is that
// of the database the import goes into. If the lookup yields none, the browser is given null.
void CCaptureDlg::PointBrowserAtDatabase() {
    if (!m_browser)
        return;
    CDBHDatabaseList *list = CapDatabases();
    TDBMDataBase *db = nullptr;
    if (list)
        list->GetEngineDatabase(SelectedDatabaseId(), db);
    m_browser->SetDatabase(db);
    constexpr int kKeywordList = 2; // the browser's term list of the keywords
    m_browser->SetListKind(kKeywordList);
    m_browser->Grid().SetMultipleSelection(false);
}

void CCaptureDlg::EnableRange() {
    // The radio buttons themselves are asked, not `m_rangeMode`, so the fields follow what is on
    // screen.
    const bool some = GetCheckedRadioButton(kIdRangeAll, kIdRangeSome) == kIdRangeSome;
    for (unsigned id : {kIdRangeFrom, kIdRangeTo, kIdRangeToLabel})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(some);
}

void CCaptureDlg::OnRangeMode() {
    m_rangeMode = GetCheckedRadioButton(kIdRangeAll, kIdRangeSome) == kIdRangeSome ? 1 : 0;
    EnableRange();
}

void CCaptureDlg::OnReprintChange() {
    // With no selection the index stays as it was. The handler also runs without a click, from
    // `OnInitDialog` and `SetImportMode`, to bring the date controls in line with the status.
    if (auto *reprint = dynamic_cast<CComboBox *>(GetDlgItem(kIdReprint));
        reprint && reprint->GetCurSel() >= 0)
        m_reprintIndex = reprint->GetCurSel();
    for (unsigned id : {kIdDateLabel, kIdDate})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(m_reprintIndex == 2);
}

bool CCaptureDlg::ValidateFilter(CDataExchange *pDX) {
    // The Edit Filter button passes null, since no exchange is going on. In an exchange this names
    // the control that a later `Fail` refers to.
    if (pDX)
        pDX->PrepareCtrl(kIdFilter);
    if (m_filterPath.empty()) {
        CapMessageBox(CapUIText(kCapNoFilter), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // A bare name is resolved with the import folder and the ".cap" extension as defaults.
    // `m_filterPath` is replaced by the full path once the file is found; on failure it keeps what
    // was typed.
    CapResolvedPath r = ResolveFilePath(m_filterPath, GetImportFolder(), ".cap");
    // With an error code `is_regular_file` does not throw; a path that cannot be examined counts
    // as not found.
    std::error_code ec;
    if (!r.namedFile || !std::filesystem::is_regular_file(r.Full(), ec)) {
        CapMessageBox(CapUIText(kCapFilterNotFound), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_filterPath = r.Full();
    return true;
}

bool CCaptureDlg::ValidateTextFile(CDataExchange *pDX) {
    if (pDX)
        pDX->PrepareCtrl(kIdTextFile);
    if (m_textPath.empty()) {
        CapMessageBox(CapUIText(kTxtNoTextFile), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Text files get no default folder and no default extension, unlike filters.
    CapResolvedPath r = ResolveFilePath(m_textPath, {}, {});
    std::error_code ec;
    if (!r.namedFile || !std::filesystem::is_regular_file(r.Full(), ec)) {
        CapMessageBox(CapUIText(kCapTextFileNotFound), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_textPath = r.Full();
    return true;
}

void CCaptureDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    // Handles just the way from the controls to the members; `OnInitDialog` fills the controls.
    // The steps rely on `Fail` leaving the function, as in MFC, where it throws: what follows a
    // failed check must not run.
    if (!pDX->m_bSaveAndValidate)
        return;
    if (auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdFilter)))
        m_filterPath = box->GetWindowText();
    if (auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdTextFile)))
        m_textPath = box->GetWindowText();
    if (!ValidateFilter(pDX))
        pDX->Fail();
    // The history and the box receive the full path, because `ValidateFilter` has already resolved
    // it.
    m_filterHistory.AddToHistory(m_filterPath);
    if (CWnd *box = GetDlgItem(kIdFilter))
        box->SetWindowText(m_filterPath);
    if (!ValidateTextFile(pDX))
        pDX->Fail();
    m_textHistory.AddToHistory(m_textPath);
    if (CWnd *box = GetDlgItem(kIdTextFile))
        box->SetWindowText(m_textPath);
    m_rangeMode = GetCheckedRadioButton(kIdRangeAll, kIdRangeSome) == kIdRangeSome ? 1 : 0;
    // Each limit check follows the exchange of its own field, since in MFC a failed check puts the
    // focus on the field prepared last. Bounds start at 1; 5 to 5 is accepted, 5 to 4 is refused.
    if (m_rangeMode == 1) {
        DDX_Text(pDX, kIdRangeFrom, m_rangeFrom);
        DDV_MinMaxInt(pDX, m_rangeFrom, 1, 2147483647);
        DDX_Text(pDX, kIdRangeTo, m_rangeTo);
        DDV_MinMaxInt(pDX, m_rangeTo, 1, 2147483647);
        if (m_rangeTo < m_rangeFrom) {
            CapMessageBox(CapUIText(kTxtInvalidRange), MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    if (m_reprintIndex == 2)
        if (auto *date = dynamic_cast<CDateTimeCtrl *>(GetDlgItem(kIdDate))) {
            UiDateTime when;
            // If the control holds no valid date, the previous request date stays, which is today
            // or the stored one.
            if (date->GetTime(when) == GDT_VALID)
                m_requestDate.SetDate(static_cast<int16_t>(when.day), static_cast<int16_t>(when.month),
                                      static_cast<int16_t>(when.year));
        }
}

void CCaptureDlg::SetStatusText(const std::string &text) {
    SetDlgItemText(kIdStatus, text);
}

void CCaptureDlg::EnableAnswerButtons(bool on) {
    for (unsigned id : {kIdYes, kIdYesToAll, kIdNo})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(on);
}

void CCaptureDlg::SetImportMode(bool on) {
    m_importMode = on;
    // A click left over from an earlier run must not cancel the next one.
    m_cancelClicked = false;
    // The loops enable everything in the set they show; the exceptions are put back afterwards, so
    // those steps must stay below the loops.
    for (unsigned id : kNormalIds)
        if (CWnd *w = GetDlgItem(id)) {
            w->ShowWindow(on ? SW_HIDE : SW_SHOW);
            w->EnableWindow(!on);
        }
    for (unsigned id : kImportModeIds)
        if (CWnd *w = GetDlgItem(id)) {
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
            w->EnableWindow(on);
        }
    if (on) {
        // The answer buttons stay off until a question waits; the Cancel button remains enabled
        // for the whole run.
        EnableAnswerButtons(false);
        SetDlgItemText(kIdRefText, "");
        SetDlgItemText(kIdStatus, CapUIText(kTxtLoadingRef));
        if (CWnd *yes = GetDlgItem(kIdYes))
            yes->SetFocus();
    } else {
        // The loop above enabled these three along with the rest, but they start disabled, as in
        // the template. The two calls that follow grey the date and range fields again where the
        // choices require it.
        for (unsigned id : {kIdFontButton, kIdGreekButton, kIdSymbolButton})
            if (CWnd *w = GetDlgItem(id))
                w->EnableWindow(FALSE);
        OnReprintChange();
        EnableRange();
        if (CWnd *db = GetDlgItem(kIdDatabase))
            db->SetFocus();
    }
}

// Answers 0, an engine status or one of the dialog's own text ids; `ShowResult` can turn any of
// them into text through `CapUIText`. Returns before `SetImportMode(true)` leave the setup
// controls on screen, so the person can correct the input and try again.
int CCaptureDlg::RunImport(bool &logWritten) {
    logWritten = false;
    CDBHDatabaseList *list = CapDatabases();
    CDBHDatabase *handle = nullptr;
    if (!list || list->GetDatabase(SelectedDatabaseId(), handle) != 0 || !handle || !handle->GetDatabase())
        return kTxtDbAccessError;
    const std::string path = handle->GetPathString();
    // Asked before `PrepareImportDatabase`, which readies the import database for this target; a
    // refusal ends here, and `ShowResult` shows no message for it.
    if (!ConfirmPreviousImport(path))
        return kCapStoppedSilently;
    CDBHCapDatabase *import = nullptr;
    list->PrepareImportDatabase(path, import);
    if (!import || !import->GetDatabase())
        return kTxtDbAccessError;

    auto filter = std::make_unique<CCapService>();
    // The engine gets plain pointers to the log and the display; this function owns them, so they
    // last for the whole run.
    auto parse = std::make_unique<CCapUIParse>();
    auto log = std::make_unique<CCapUILogFile>();
    auto display = std::make_unique<CCapUIDisplay>(
        this, dynamic_cast<CProgressCtrl *>(GetDlgItem(kIdProgress)), GetDlgItem(kIdRunCancel),
        dynamic_cast<CEdit *>(GetDlgItem(kIdRefText)));
    // The filter is loaded before the screen changes, so an unreadable filter is reported over the
    // setup controls.
    if (int rc = filter->Load(m_filterPath))
        return rc;
    SetImportMode(true);
    parse->SetDisplay(display.get());
    parse->SetLog(log.get());
    // The answer decides whether the import database records duplicate-check hits; when it does
    // not, it is given no result list either.
    const bool recordHits = parse->ApplyProgramSettings();
    import->SetDupCheck(recordHits ? 1 : 0);
    import->SetDupCheckResults(recordHits ? list->GetDupCheckResults() : nullptr);
    if (m_rangeMode == 1)
        parse->SetRange(true, m_rangeFrom, m_rangeTo);
    // Turns the box index into a status: "In File" 0 becomes 1 and "On Request" 2 becomes 3. The
    // date is passed each time but counts just for status 3.
    parse->SetDefaultReprintStatus(m_reprintIndex + 1, &m_requestDate);
    TDBMString keywords[5];
    for (int i = 0; i < 5; ++i)
        keywords[i] = m_keywords[i];
    parse->SetAdditionalKeywords(keywords);
    // Read afresh for each run, so a stored setting replaces the 0 that Yes to All left behind;
    // without a stored setting the current value stays.
    m_confirmEach = CapReadInt(shellstr::kSecCapture, kValConfirmImport, m_confirmEach);
    parse->SetAskForDatabase(1);

    int status;
    {
        CCapImportBatch batch(*import, *import->GetDatabase());
        // If the write bracket could not be opened, its code becomes the status and the file is
        // not imported.
        status =
            batch.BeginResult() ? batch.BeginResult() : parse->ImportFile(m_textPath, filter.get(), import);
        // `End` runs whatever the status, but its code counts just when the import itself
        // succeeded: 0 with a failed end becomes `kCapAddReferenceFailed`, while an earlier error
        // is kept.
        if (int end = batch.End(); status == 0 && end != 0)
            status = kCapAddReferenceFailed;
    }
    // Done after the batch has ended, because list updates are switched off while it is open. A
    // run that stopped halfway still shows the list if it imported something.
    m_lastImported = parse->Imported();
    if (m_lastImported > 0)
        CapShowImportedList();
    logWritten = log->Written();
    filter->Clear();
    return status;
}

void CCaptureDlg::ShowResult(int status, bool logWritten) {
    // In both cases the person ended the import, so there is nothing to report.
    if (status == kCapStoppedSilently || status == kCapCanceledByUser)
        return;
    std::string text;
    if (status == 0) {
        text = CapUIText(kCapImportCompleted);
    } else {
        // With a log, or with a status that has no text, the message opens with the canceled text,
        // followed by two spaces and the status text if there is one. Without a log a known status
        // shows its own text alone.
        const std::string own = CapUIText(static_cast<unsigned>(status));
        if (logWritten || own.empty())
            text = CapUIText(kCapCanceled) + (own.empty() ? "" : "  " + own);
        else
            text = own;
    }
    // A completed import is news, not a warning.
    CapMessageBox(text, MB_OK | (status == 0 ? MB_ICONINFORMATION : MB_ICONEXCLAMATION),
                  CapUIText(kTxtImportCaption));
}

void CCaptureDlg::OnOK() {
    // `m_importMode` stays set in the log view too, so the Enter key cannot start a second import
    // during a run or over the log.
    if (m_importMode)
        return;
    if (!UpdateData(TRUE))
        return;
    // Must come before `RunImport`, which uses the keywords this call reads from the edits.
    SaveSettings();
    bool logWritten = false;
    const int status = RunImport(logWritten);
    m_lastStatus = status;
    ShowResult(status, logWritten);
    // With a log the run controls stay and the dialog can then just be closed. Otherwise the setup
    // controls return, unless the run ended before they were hidden.
    if (logWritten)
        ShowLogView();
    else if (m_importMode)
        SetImportMode(false);
}

std::string CCaptureDlg::LogForDisplay(const std::string &path) {
    std::string text;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        const std::string note = CapUIText(kTxtTruncated);
        // Leaves room for the note and its line break. The note has 30 characters, so a log of
        // 20000 bytes is read up to 16351; with 2 for the line break and 30 for the note the
        // result is 16383, exactly the limit.
        const long take = size > kLogShownLimit ? 16381 - static_cast<long>(note.size()) : size;
        // `ftell` answers -1 on failure; the lower bound of 0 turns that into an empty text
        // instead of a huge size.
        text.resize(static_cast<size_t>(std::max(0L, take)));
        // Shrinks the text to the bytes really read, so a short read leaves no padding at the end.
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
        // A Windows edit control ends its text at the first NUL, which would hide the rest of the
        // log.
        for (char &c : text)
            if (c == '\0')
                c = '\x01';
        if (size > kLogShownLimit)
            text += "\r\n" + note;
    }
    return text;
}

void CCaptureDlg::ShowLogView() {
    // From here on No saves the log and Cancel closes the dialog; their handlers test this flag.
    m_logShown = true;
    for (unsigned id : {kIdYes, kIdYesToAll, kIdNo, kIdStatus})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(FALSE);
    if (CWnd *no = GetDlgItem(kIdNo)) {
        // No was disabled with the others just above and is enabled again, because it now serves
        // as the Save Log button.
        no->EnableWindow(TRUE);
        no->SetWindowText(CapUIText(kTxtSaveLog));
    }
    if (CWnd *close = GetDlgItem(kIdRunCancel))
        close->SetWindowText("Close");
    const std::string text = LogForDisplay(CCapLogFile::GetPath());
    SetDlgItemText(kIdRefText, text);
}

// Records the answer and nothing more; the waiting display finds it through `Answered` and
// `Answer` and clears it with `ResetAnswer` before the next question.
void CCaptureDlg::OnYes() {
    m_answer = 1;
    m_answered = true;
}

void CCaptureDlg::OnYesToAll() {
    EnableAnswerButtons(false);
    // Ends the questions for the rest of this run, while the two lines below answer yes for the
    // reference now waiting. The stored setting is not changed here.
    m_confirmEach = 0;
    m_answer = 1;
    m_answered = true;
}

void CCaptureDlg::OnNo() {
    if (!m_logShown) {
        m_answer = 0;
        m_answered = true;
        return;
    }
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    req.title = CapUIText(kTxtSaveLogAs);
    req.fileName = "imprtlog.txt";
    // The joined text reads "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".
    req.filter = CapUIText(kTxtTextFilter) + "|" + CapUIText(kTxtAllFilesFilter) + "||";
    req.owner = GetSafeHwnd();
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return;
    std::error_code ec;
    // Without `overwrite_existing` an existing target would be an error. Failures arrive in `ec`
    // instead of as an exception and are shown; the log view stays open for another try.
    std::filesystem::copy_file(CCapLogFile::GetPath(), answer.paths.front(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        CapMessageBox("The log could not be saved: " + ec.message(), MB_OK | MB_ICONEXCLAMATION);
}

void CCaptureDlg::OnRunCancel() {
    // During a run the display polls for this click; in the log view it closes the dialog.
    if (!m_logShown) {
        // Outside a run the flag stays false, so a stray click is not taken for a request to
        // cancel.
        m_cancelClicked = m_importMode;
        return;
    }
    // The log is removed just as the view closes, since Save Log copies from that same file.
    DeleteImportLog();
    EndDialog(IDCANCEL);
}

void CCaptureDlg::OnCancel() {
    // Escape during a run is ignored, because closing the window would take away the controls the
    // engine is using; the run is stopped with its Cancel button instead.
    if (m_importMode && !m_logShown)
        return;
    // Close keeps the choices made even without an import. In the log view `OnOK` has already
    // saved them before the run.
    if (!m_logShown)
        SaveSettings();
    else
        DeleteImportLog();
    EndDialog(IDCANCEL);
}

void CCaptureDlg::OnChooseFilter() {
    // What stands in the box gives the chooser its starting name and folder.
    CapResolvedPath r = ResolveFilePath(GetDlgItemText(kIdFilter), GetImportFolder(), ".cap");
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = CapUIText(kTxtSelectFilter);
    req.defaultExt = "cap";
    req.fileName = r.name;
    req.filter = CapUIText(kTxtFilterFilter) + "|" + CapUIText(kTxtAllFilesFilter) + "||";
    std::error_code ec;
    // A folder that is missing or does not exist is replaced by the import folder.
    req.initialDir =
        !r.folder.empty() && std::filesystem::is_directory(r.folder, ec) ? r.folder : GetImportFolder();
    req.owner = GetSafeHwnd();
    // The chooser shows the selected filter's name, description and history.
    req.preview = CapFilterPreviewText;
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return;
    // The chosen path is not yet checked or put into the history; both happen when Import is
    // clicked.
    m_filterPath = answer.paths.front();
    SetDlgItemText(kIdFilter, m_filterPath);
    if (CWnd *edit = GetDlgItem(kIdEditFilter))
        edit->EnableWindow(TRUE);
}

void CCaptureDlg::OnChooseTextFile() {
    // Here an empty folder is passed on as it is, leaving the starting place to the chooser.
    CapResolvedPath r = ResolveFilePath(GetDlgItemText(kIdTextFile), {}, {});
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = CapUIText(kTxtSelectText);
    req.fileName = r.name;
    req.filter = CapUIText(kTxtTextFilter) + "|" + CapUIText(kTxtAllFilesFilter) + "||";
    req.initialDir = r.folder;
    req.owner = GetSafeHwnd();
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return;
    m_textPath = answer.paths.front();
    SetDlgItemText(kIdTextFile, m_textPath);
    if (CWnd *view = GetDlgItem(kIdViewText))
        view->EnableWindow(TRUE);
}

void CCaptureDlg::OnViewTextFile() {
    // Reads the box directly, since no data exchange has run; `ValidateTextFile` then reports a
    // bad path itself and turns a good one into the full path for the viewer.
    m_textPath = GetDlgItemText(kIdTextFile);
    if (!ValidateTextFile(nullptr))
        return;
    CCapViewTextFileDlg viewer(m_textPath, this);
    viewer.DoModal();
}

void CCaptureDlg::OnEditFilter() {
    m_filterPath = GetDlgItemText(kIdFilter);
    // On success `m_filterPath` holds the full path, which `OpenFilterDefinition` hands to the
    // editor.
    if (!ValidateFilter(nullptr))
        return;
    OpenFilterDefinition();
}

void CCaptureDlg::OpenFilterDefinition() {
    CDBHDatabaseList *list = CapDatabases();
    TDBMDataBase *db = nullptr;
    // The editor receives the database chosen for the import, or null when none can be found.
    if (list)
        list->GetEngineDatabase(SelectedDatabaseId(), db);
    CCapEditDefDlg dlg(m_filterPath, db, this);
    // A definition saved under another name becomes the selected filter, so the next import uses
    // the new file; any other way of closing the editor leaves the path as it is.
    if (dlg.DoModal() == kIdSaveAs) {
        m_filterPath = dlg.GetFilterPath();
        m_filterHistory.AddToHistory(m_filterPath);
        SetDlgItemText(kIdFilter, m_filterPath);
    }
}
