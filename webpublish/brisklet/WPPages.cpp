// The Web Publisher sheet's pages: templates, loading, data exchange, their handlers and
// their saves.
#include "WPPages.h"

#include "ChildProcess.h"
#include "ServerProcesses.h"
#include "WPFolders.h"
#include "WPStores.h"
#include "WebServerControl.h"

#include "ui_app.h"
#include "ui_context.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_newdlgtemplate.h"
#include "ui_richedit.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace vl::brisklet {

using namespace webpublish;

namespace {

// Builds the dialog templates of a four-page settings sheet and of a progress dialog, and runs the
// pages. The pages take their settings at construction, move them between fields and controls in
// DoDataExchange, and mark themselves modified from handlers mapped in their constructors. The
// database page works on arrays in memory until ProfileSave and SharedSave write them, except that
// a removal is also noted in the profile at once. The configure page tells the user's edits from
// its own filling by a flag, and a timer keeps its status text current.
constexpr char kLastPublished[] = "Last Published DB";
constexpr char kAccess[] = "Access Permission";
constexpr UINT kStatusTimer = 132;

// Cuts after the last slash of either kind, so "/data/refs.vld" gives "refs.vld". A path without a
// slash comes back whole, and one that ends in a slash gives an empty name.
std::string FileName(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes off one lower-case ".vld" at the very end: "refs.vld" becomes "refs". The length test
// comes first because size() - 4 would wrap round for a shorter name.
std::string WithoutVld(std::string name) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".vld") == 0)
        name.resize(name.size() - 4);
    return name;
}

// The lengths must be compared first, since std::equal reads b for as many characters as a has.
bool SameNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The data exchange helpers write through a reference to int, so a bool has to pass through a
// local int made with this.
int Flag(bool b) {
    return b ? 1 : 0;
}

} // namespace

void RegisterWebPublisherTemplates() {
    using K = UiControlKind;
    auto &templates = UiDialogTemplates::Instance();
    // Each page of the property sheet: 260 units wide, a child of the sheet.
    auto PageTemplate = [](UINT id, const char *caption, int cy) {
        return MakeDialogTemplate(id, caption, 260, cy, WS_CHILD | WS_TABSTOP);
    };
    {
        UiDlgTemplate t = PageTemplate(kDlgDatabases, "Databases", 220);
        // Texts that no handler looks up share the id 0xFFFF. Any control a page reads, fills or
        // enables needs an id of its own.
        t.Add(K::Static, 0xFFFF, "Select databases to publish to the Internet/Intranet:", 8, 8, 240, 10)
            .Add(K::ComboBox, idc::kDbCombo, "", 8, 20, 180, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL)
            .Add(K::PushButton, idc::kBrowse, "Browse", 196, 19, 56, 14)
            .Add(K::Static, 0xFFFF, "Note: Databases published must have unique names.", 8, 38, 240, 10)
            .Add(K::Static, 0xFFFF, "Published Databases (15 max.):", 8, 54, 180, 10)
            .Add(K::ListBox, idc::kPublishedList, "", 8, 66, 180, 90, LBS_EXTENDEDSEL | WS_VSCROLL)
            .Add(K::PushButton, idc::kAdd, "Add", 196, 66, 56, 14)
            .Add(K::PushButton, idc::kRemove, "Remove", 196, 84, 56, 14)
            .Add(K::Static, 0xFFFF, "Access permissions for all published databases:", 8, 164, 240, 10)
            .Add(K::RadioButton, idc::kReadOnly, "Read-only access to all published databases", 14, 178, 236,
                 10, BS_AUTORADIOBUTTON | WS_GROUP)
            .Add(K::RadioButton, idc::kReadWrite, "Read/Write access to all published databases", 14, 192,
                 236, 10, BS_AUTORADIOBUTTON);
        templates.Register(t);
    }
    {
        UiDlgTemplate t = PageTemplate(kDlgDisplay, "Display", 220);
        t.Add(K::Static, 0xFFFF, "Select a Bibliography Output Style:", 8, 8, 240, 10)
            .Add(K::ComboBox, idc::kStyle, "", 8, 20, 180, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL)
            .Add(K::Static, 0xFFFF, "Search Results list view:", 8, 38, 240, 10)
            .Add(K::RadioButton, idc::kCitesOnly, "Show Citation only", 14, 50, 236, 10,
                 BS_AUTORADIOBUTTON | WS_GROUP)
            .Add(K::RadioButton, idc::kCitesAbstract,
                 "Show Citation with partial abstract (first 250 chars.)", 14, 62, 236, 10,
                 BS_AUTORADIOBUTTON)
            .Add(K::Static, 0xFFFF, "Number of records to display on result pages:", 8, 78, 170, 10)
            .Add(K::ComboBox, idc::kPerPage, "", 180, 76, 40, 60, CBS_DROPDOWN)
            .Add(K::CheckBox, idc::kIncludeLink, "Include link to Record and Edit Views from Results", 8, 94,
                 244, 10, BS_AUTOCHECKBOX)
            .Add(K::Static, 0xFFFF, "NOTE: Removing link to Record View will prevent editing.", 20, 106, 230,
                 10);
        const char *checks[] = {"Show Abstract Field",         "Show Web/URL field",
                                "Show File Attachments field", "Show Link to Full-text field",
                                "Show Related Records field",  "Show Notes",
                                "Show Custom field(s)",        "Show empty"};
        // Lays the boxes out in two columns and four rows: i = 3 falls in column 1, row 1, so x is
        // 20 + 118 = 138 and y is 120 + 13 = 133. The texts stand in the same order as the flags
        // after includeLink in CDisplayPanel::DoDataExchange, and the two must change together.
        for (int i = 0; i < 8; ++i)
            t.Add(K::CheckBox, 1011 + i, checks[i], 20 + (i % 2) * 118, 120 + (i / 2) * 13, 116, 10,
                  BS_AUTOCHECKBOX);
        t.Add(K::RadioButton, idc::kEditOnly, "In Edit mode only", 32, 174, 100, 10,
              BS_AUTORADIOBUTTON | WS_GROUP)
            .Add(K::RadioButton, idc::kReadAndEdit, "In Read && Edit mode", 136, 174, 110, 10,
                 BS_AUTORADIOBUTTON)
            .Add(K::Static, 0xFFFF, "NOTE: Display settings apply to all published databases.", 8, 196, 244,
                 10);
        templates.Register(t);
    }
    {
        UiDlgTemplate t = PageTemplate(kDlgSetUp, "Set-Up", 220);
        t.Add(K::Static, 0xFFFF, "Website name to be displayed in titlebar of all pages:", 8, 6, 244, 10)
            .Add(K::Edit, idc::kWebName, "", 8, 17, 244, 12, ES_AUTOHSCROLL)
            .Add(K::Static, 0xFFFF,
                 "Published libraries website description (displayed on main page of the site - 350 chars. "
                 "max.):",
                 8, 33, 244, 18)
            .Add(K::Edit, idc::kDescription, "", 8, 52, 244, 34, ES_MULTILINE | WS_VSCROLL)
            .Add(K::Static, 0xFFFF,
                 "About Page text (displayed on separate About page - 2000 chars. max.):", 8, 90, 244, 10)
            .Add(K::Edit, idc::kAbout, "", 8, 101, 244, 44, ES_MULTILINE | WS_VSCROLL)
            .Add(K::Static, 0xFFFF,
                 "Choose a graphic (displayed on main page of the site - 200 px. w. X 125 px. h. max. - .jpg "
                 "or .gif):",
                 8, 149, 244, 18)
            .Add(K::ComboBox, idc::kGraphic, "", 8, 168, 180, 60, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL)
            .Add(K::PushButton, idc::kGraphicBrowse, "Browse...", 196, 167, 56, 14)
            .Add(K::Static, 0xFFFF,
                 "Link to an external website or homepage (shown in footer of all pages):", 8, 186, 244, 10)
            .Add(K::Edit, idc::kExternalLink, "", 8, 198, 244, 12, ES_AUTOHSCROLL);
        templates.Register(t);
    }
    {
        UiDlgTemplate t = PageTemplate(kDlgConfigure, "Configure", 224);
        t.Add(K::Static, 0xFFFF, "Computer IP Address:", 8, 8, 80, 10)
            .Add(K::Edit, idc::kAddress, "", 90, 6, 80, 12)
            .Add(K::Static, 0xFFFF, "Port #", 180, 8, 26, 10)
            .Add(K::Edit, idc::kPort, "", 208, 6, 44, 12)
            .Add(K::Static, 0xFFFF, "Vellicor Web Publisher:", 8, 26, 90, 10)
            .Add(K::Static, idc::kStatus, "Disabled", 100, 26, 60, 10)
            .Add(K::RadioButton, idc::kModeProgram, "Enable Web Publisher", 14, 40, 110, 10,
                 BS_AUTORADIOBUTTON | WS_GROUP)
            .Add(K::CheckBox, idc::kCloseWp, "Close Web Publisher when application closes", 26, 52, 226, 10,
                 BS_AUTOCHECKBOX)
            .Add(K::RadioButton, idc::kModeService, "Enable Web Publisher Service", 14, 66, 130, 10,
                 BS_AUTORADIOBUTTON)
            .Add(K::Static, 1042,
                 "Additional steps required to initially enable as a Windows service. Refer to Help for "
                 "details. "
                 "To confirm the service status, go to Windows Task Manager.",
                 26, 78, 226, 28)
            .Add(K::RadioButton, idc::kModeDisabled, "Disable Web Publisher", 14, 108, 110, 10,
                 BS_AUTORADIOBUTTON)
            .Add(K::Static, 0xFFFF, "Link to Vellicor published databases:", 8, 122, 244, 10)
            .Add(K::RichEdit, idc::kLink, "", 8, 133, 244, 12)
            .Add(K::Static, 0xFFFF, "For Internet access, redirect an external URL to this address.", 8, 147,
                 244, 10)
            .Add(K::Static, 0xFFFF, "Use <CTRL> + <Left Mouse Click> to Launch the above WP URL", 8, 157, 244,
                 10)
            .Add(K::GroupBox, 0xFFFF, "Authentication Access", 8, 168, 244, 50)
            .Add(K::CheckBox, idc::kAuthentication, "Enable Authentication", 14, 179, 100, 10,
                 BS_AUTOCHECKBOX)
            .Add(K::Static, 0xFFFF, "User Name:", 14, 192, 44, 10)
            .Add(K::Edit, idc::kUserName, "", 60, 190, 70, 12, ES_AUTOHSCROLL)
            .Add(K::Static, 0xFFFF, "Password:", 136, 192, 40, 10)
            .Add(K::Edit, idc::kPassword, "", 176, 190, 70, 12, ES_AUTOHSCROLL | ES_PASSWORD)
            .Add(K::Static, 0xFFFF, "NOTE: Access permissions apply to all users.", 14, 205, 230, 10);
        templates.Register(t);
    }
    {
        UiDlgTemplate t = MakeDialogTemplate(kDlgProgress, "Web Publisher", 200, 60);
        t.Add(K::Static, 11, "", 8, 8, 184, 10)
            .Add(K::Progress, 12, "", 8, 22, 184, 10)
            .Add(K::PushButton, 10, " Cancel ", 72, 40, 56, 14);
        templates.Register(t);
    }
}

// ---- Databases -------------------------------------------------------------------------

CDatabasePanel::CDatabasePanel(PageHost host) : CPropertyPage(kDlgDatabases), m_host(std::move(host)) {
    // Each slot keeps its number from the profile, and an empty string marks a free slot, which
    // the fill functions skip.
    for (int i = 0; i < kRecentPaths; ++i)
        recent[static_cast<size_t>(i)] = ProfileString(Numbered(value::kDbCombo, i));
    for (int i = 0; i < kMaxPublished; ++i)
        published[static_cast<size_t>(i)] = ProfileString(Numbered(value::kPublishedDb, i));
    lastPublished = ProfileString(kLastPublished);
    access = static_cast<int>(ProfileNumber(kAccess));
    MapCommand(idc::kAdd, [this] { OnAdd(); });
    MapCommand(idc::kRemove, [this] { OnRemove(); });
    MapCommand(idc::kBrowse, [this] { OnBrowse(); });
    MapNotify(idc::kDbCombo, CBN_SELCHANGE, [this] { SetModified(); });
    MapCommand(idc::kReadOnly, [this] { SetModified(); });
    MapCommand(idc::kReadWrite, [this] { SetModified(); });
}

CComboBox *CDatabasePanel::Combo() {
    return DynamicDowncast<CComboBox>(GetDlgItem(idc::kDbCombo));
}

CListBox *CDatabasePanel::List() {
    return DynamicDowncast<CListBox>(GetDlgItem(idc::kPublishedList));
}

BOOL CDatabasePanel::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    return TRUE;
}

void CDatabasePanel::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Filled before the lookup below, as lastPublished can be selected only once it is in the
    // combo. FillDatabaseCombo adds missing names and never empties the combo, so repeated
    // exchanges do not double the entries.
    FillDatabaseCombo();
    FillPublishedList();
    if (CComboBox *combo = Combo()) {
        if (pDX->m_bSaveAndValidate) {
            // With nothing selected, lastPublished keeps its former value.
            if (combo->GetCurSel() >= 0)
                lastPublished = combo->GetLBText(combo->GetCurSel());
        } else if (int i = combo->FindStringExact(-1, lastPublished); i >= 0) {
            combo->SetCurSel(i);
        }
    }
    // The value is the button's place in its group: 0 for read-only, 1 for read/write.
    DDX_Radio(pDX, idc::kReadOnly, access);
}

void CDatabasePanel::FillDatabaseCombo() {
    CComboBox *combo = Combo();
    if (!combo)
        return;
    int added = 0;
    std::vector<OpenDatabase> open =
        m_host.openDatabases ? m_host.openDatabases() : std::vector<OpenDatabase>{};
    // Looks at the first 11 open databases only. One that is not of the own kind is passed over
    // but still uses up a place.
    for (size_t i = 0; i < open.size() && i < 11; ++i) {
        if (!open[i].ownKind)
            continue;
        const std::string name = FileName(open[i].path);
        if (combo->FindStringExact(-1, name) < 0) {
            combo->AddString(name);
            ++added;
        }
    }
    // The room left by the open databases limits how many recent slots are looked at, not how many
    // are added: with 4 added, i runs from 0 to 5, and an empty or repeated entry uses up its
    // turn. Index 9 is the highest ever read.
    for (int i = 0; added < 10 && i < 10 - added; ++i) {
        const std::string &path = recent[static_cast<size_t>(i)];
        if (path.empty())
            continue;
        const std::string name = WithoutVld(FileName(path));
        if (combo->FindStringExact(-1, name) < 0)
            combo->AddString(name);
    }
    // Gives OnAdd something to work on after the first fill; a selection that already exists is
    // not moved.
    if (combo->GetCurSel() < 0 && combo->GetCount() > 0)
        combo->SetCurSel(0);
}

void CDatabasePanel::FillPublishedList() {
    CListBox *list = List();
    if (!list)
        return;
    list->ResetContent();
    // Goes from the last slot to the first and inserts each name at the top, so slot 0, the latest
    // addition, ends up as the first line. Paths in different folders with the same file name
    // share one line.
    for (int i = kMaxPublished - 1; i >= 0; --i) {
        const std::string &path = published[static_cast<size_t>(i)];
        if (path.empty())
            continue;
        const std::string name = FileName(path);
        if (list->FindStringExact(-1, name) < 0)
            list->InsertString(0, name);
    }
}

// Takes a path with or without ".vld" and stores it without. The answer is false only when the
// database is open exclusively; a path that is already published counts as success and keeps its
// slot.
bool CDatabasePanel::AddPublished(const std::string &given) {
    const std::string path = WithoutVld(given);
    // Without the openDatabases callback the list is empty, and no database counts as exclusive.
    std::vector<OpenDatabase> open =
        m_host.openDatabases ? m_host.openDatabases() : std::vector<OpenDatabase>{};
    for (const OpenDatabase &db : open) {
        if (db.exclusive && SameNoCase(WithoutVld(db.path), path)) {
            UiMessageBox("The database, " + FileName(path) +
                             ".vld, cannot be setup for Web publishing access\n" +
                             "because it is currently open as read-write exclusive",
                         MB_OK);
            return false;
        }
    }
    if (std::find(published.begin(), published.end(), path) != published.end())
        return true;
    // Moves each path one slot down to free slot 0: [A, B, empty] turns into [new, A, B]. Whatever
    // was in the last slot is lost, so there must be room beforehand; OnAdd refuses when the list
    // already shows kMaxPublished lines.
    std::move_backward(published.begin(), published.end() - 1, published.end());
    published[0] = path;
    return true;
}

// The name is a line of the list, so it is compared with the file name alone. Only the first slot
// that matches is removed, and a name that matches nothing changes nothing.
void CDatabasePanel::RemovePublished(const std::string &name) {
    for (int i = 0; i < kMaxPublished; ++i) {
        if (FileName(published[static_cast<size_t>(i)]) != name)
            continue;
        // The path is added to a numbered list in the profile while its slot still holds it: with
        // a count of 2 it is written under number 2 and the count becomes 3. This takes effect at
        // once, without waiting for ProfileSave.
        const uint32_t count = ProfileNumber(value::kCensoredCount);
        WriteProfileString(Numbered(value::kCensoredDb, static_cast<int>(count)),
                           published[static_cast<size_t>(i)]);
        WriteProfileNumber(value::kCensoredCount, count + 1);
        // Closes the gap by moving the later paths one slot forward, which keeps their order. The
        // last slot must then be cleared, because a moved-from string has no defined content.
        std::move(published.begin() + i + 1, published.end(), published.begin() + i);
        published.back().clear();
        return;
    }
}

void CDatabasePanel::OnAdd() {
    CListBox *list = List();
    CComboBox *combo = Combo();
    if (!list || !combo)
        return;
    if (list->GetCount() >= kMaxPublished) {
        UiMessageBox(
            "No more than 15 databases can be published at one time. To publish an additional database "
            "remove one of the published databases.",
            MB_OK);
        return;
    }
    if (combo->GetCurSel() < 0) {
        UiMessageBox("Select a database to add.", MB_OK);
        return;
    }
    // The combo holds names only, so the full path is looked up again, first among the recent
    // paths and then among the open databases. Both sides are compared without ".vld", so
    // "/data/refs.vld" matches "refs"; the first match wins.
    const std::string wanted = WithoutVld(combo->GetLBText(combo->GetCurSel()));
    std::string match;
    for (const std::string &path : recent)
        if (!path.empty() && WithoutVld(FileName(path)) == wanted) {
            match = path;
            break;
        }
    if (match.empty() && m_host.openDatabases)
        for (const OpenDatabase &db : m_host.openDatabases())
            if (WithoutVld(FileName(db.path)) == wanted) {
                match = db.path;
                break;
            }
    // AddPublished shows its own message when it refuses, and the list then stays as it was.
    if (!match.empty() && AddPublished(match)) {
        FillPublishedList();
        const std::string shown = FileName(WithoutVld(match));
        if (int i = list->FindStringExact(-1, shown); i >= 0) {
            // Index -1 stands for every line: the old selection is cleared so that only the added
            // database ends up selected.
            list->SetSel(-1, FALSE);
            list->SetSel(i, TRUE);
        }
    }
    SetModified();
}

void CDatabasePanel::OnRemove() {
    CListBox *list = List();
    if (!list)
        return;
    std::vector<int> selected = list->GetSelItems();
    std::sort(selected.begin(), selected.end());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::string name = list->GetText(*it);
        list->DeleteString(*it);
        RemovePublished(name);
    }
    SetModified();
}

void CDatabasePanel::OnBrowse() {
    UiFileRequest request;
    request.kind = UiFileRequest::Open;
    request.defaultExt = ".vld";
    request.filter = "Vellicor Databases (*.vld)|*.vld||";
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(request);
    if (!answer.ok || answer.paths.empty())
        return;
    // The chosen path goes to the front and the oldest one drops off the end. It must be stored
    // before the combo is filled, and OnAdd later finds the full path here.
    std::move_backward(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = answer.paths[0];
    FillDatabaseCombo();
    if (CComboBox *combo = Combo())
        if (int i = combo->FindStringExact(-1, WithoutVld(FileName(answer.paths[0]))); i >= 0)
            combo->SetCurSel(i);
    SetModified();
}

void CDatabasePanel::ProfileSave() const {
    for (int i = 0; i < kRecentPaths; ++i)
        WriteProfileString(Numbered(value::kDbCombo, i), recent[static_cast<size_t>(i)]);
    // Free slots are written as well, so that the old value of a removed database is overwritten
    // and does not come back at the next load.
    for (int i = 0; i < kMaxPublished; ++i)
        WriteProfileString(Numbered(value::kPublishedDb, i), published[static_cast<size_t>(i)]);
    WriteProfileString(kLastPublished, lastPublished);
    WriteProfileNumber(kAccess, static_cast<uint32_t>(access));
}

// Copies just the published paths and the access permission; the recent paths and the last
// selection are written by ProfileSave alone.
void CDatabasePanel::SharedSave() const {
    for (int i = 0; i < kMaxPublished; ++i)
        WriteSharedString(Numbered(value::kPublishedDb, i), published[static_cast<size_t>(i)]);
    WriteSharedNumber(kAccess, static_cast<uint32_t>(access));
}

// ---- Display ---------------------------------------------------------------------------

CDisplayPanel::CDisplayPanel(PageHost host, CWPSiteSettings &site)
    : CPropertyPage(kDlgDisplay), m_host(std::move(host)), m_site(site) {
    // kShowEmpty is left out because its own handler below also has to refresh which controls are
    // enabled.
    for (UINT id = 1011; id <= 1020; ++id)
        if (id != idc::kShowEmpty)
            MapCommand(id, [this] { SetModified(); });
    MapCommand(idc::kIncludeLink, [this] {
        SetModified();
        UpdateFieldChecks();
    });
    MapCommand(idc::kShowEmpty, [this] {
        SetModified();
        UpdateFieldChecks();
    });
    MapCommand(idc::kCitesOnly, [this] { SetModified(); });
    MapCommand(idc::kCitesAbstract, [this] { SetModified(); });
    MapNotify(idc::kStyle, CBN_SELCHANGE, [this] { SetModified(); });
    MapNotify(idc::kPerPage, CBN_SELCHANGE, [this] { SetModified(); });
}

BOOL CDisplayPanel::OnInitDialog() {
    // The choices go in ahead of the base call, which runs the first data exchange, so that
    // recordsPerPage finds its entry there.
    if (auto *perPage = DynamicDowncast<CComboBox>(GetDlgItem(idc::kPerPage)))
        for (const char *n : {"10", "20", "50", "100"})
            perPage->AddString(n);
    CPropertyPage::OnInitDialog();
    // Filling the controls is no change of the user's.
    SetModified(FALSE);
    return TRUE;
}

void CDisplayPanel::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Flag i belongs to the control kIncludeLink + i, so this array must follow the order of the
    // control ids. On a load DDX_Check only reads v, and writing it back leaves the flag as it
    // was.
    bool *flags[] = {&m_site.includeLink, &m_site.showAbstract, &m_site.showWebUrl,
                     &m_site.showPdfUrl,  &m_site.showFullText, &m_site.showRelated,
                     &m_site.showNotes,   &m_site.showCustom,   &m_site.showEmpty};
    for (int i = 0; i < 9; ++i) {
        int v = Flag(*flags[i]);
        DDX_Check(pDX, idc::kIncludeLink + static_cast<UINT>(i), v);
        *flags[i] = v != 0;
    }
    // In both groups 0 is the first button and 1 the second: cites = 1 means partial abstracts,
    // editOnly = 1 means read and edit mode. The tests for 1 below make any other value read as
    // false.
    int cites = Flag(m_site.partialAbstract), editOnly = Flag(m_site.emptyInAllModes);
    DDX_Radio(pDX, idc::kCitesOnly, cites);
    DDX_Radio(pDX, idc::kEditOnly, editOnly);
    m_site.partialAbstract = cites == 1;
    m_site.emptyInAllModes = editOnly == 1;
    DDX_CBString(pDX, idc::kPerPage, m_site.recordsPerPage);
    if (auto *styles = DynamicDowncast<CComboBox>(GetDlgItem(idc::kStyle))) {
        // Styles are added by name only when missing, as this runs at every exchange, and before
        // the selection is looked up.
        if (m_host.outputStyles)
            for (const std::string &s : m_host.outputStyles())
                if (styles->FindStringExact(-1, s) < 0)
                    styles->AddString(s);
        // A stored style that is not in the list is simply not selected, and a save without a
        // selection leaves outputStyle alone, so the setting survives.
        if (pDX->m_bSaveAndValidate) {
            if (styles->GetCurSel() >= 0)
                m_site.outputStyle = styles->GetLBText(styles->GetCurSel());
        } else if (int i = styles->FindStringExact(-1, m_site.outputStyle); i >= 0) {
            styles->SetCurSel(i);
        }
    }
    // Must follow the exchange of the check boxes, whose state it reads.
    UpdateFieldChecks();
}

void CDisplayPanel::UpdateFieldChecks() {
    // Asks the controls and not m_site, because a click reaches the settings only at the next save
    // exchange.
    const bool link = IsDlgButtonChecked(idc::kIncludeLink) != 0;
    const bool empty = IsDlgButtonChecked(idc::kShowEmpty) != 0;
    // Disabling a box does not clear it, so the choices are still there when the link is switched
    // on again.
    for (UINT id = 1011; id <= 1018; ++id)
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(link);
    // The choice of mode needs both boxes: with the link off it stays disabled even when empty
    // fields are to be shown.
    for (UINT id : {idc::kEditOnly, idc::kReadAndEdit})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(link && empty);
}

// ---- Set-Up ----------------------------------------------------------------------------

namespace {
// Must stay within the 350 characters that DoDataExchange allows, or a page the user never touched
// would fail its check.
constexpr char kDefaultDescription[] =
    "The Vellicor Web Publisher includes features and a built-in Web server to quickly publish up to 15 VL "
    "databases to an intranet or the World Wide Web with a few simple clicks. With this, you can easily "
    "share "
    "research and bibliographic information with colleagues and students through a remote connection.";
// Holds HTML paragraphs, whose tags count towards the limit of 2000 characters.
constexpr char kDefaultAbout[] =
    "<p>The Vellicor Web Publisher puts your Vellicor databases on the web. Publish up to fifteen "
    "databases, read-only or with read/write permission, and choose which fields and linked files the site "
    "shows.</p><p>Visitors search the published databases, read and export records and, where you allow it, "
    "edit them from their browser.</p>";
} // namespace

CSetUpPanel::CSetUpPanel(CWPSiteSettings &site) : CPropertyPage(kDlgSetUp), m_site(site) {
    // The default goes into m_site itself, so it appears in the field like typed text. A field the
    // user empties gets the default again when a page is next built on those settings.
    if (m_site.description.empty())
        m_site.description = kDefaultDescription;
    if (m_site.aboutText.empty())
        m_site.aboutText = kDefaultAbout;
    for (UINT id : {idc::kWebName, idc::kDescription, idc::kAbout, idc::kExternalLink})
        MapNotify(id, EN_CHANGE, [this] { SetModified(); });
    MapNotify(idc::kGraphic, CBN_SELCHANGE, [this] { SetModified(); });
    MapCommand(idc::kGraphicBrowse, [this] { OnBrowse(); });
}

BOOL CSetUpPanel::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    return TRUE;
}

void CSetUpPanel::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, idc::kWebName, m_site.siteName);
    DDX_Text(pDX, idc::kDescription, m_site.description);
    // Has to come straight after the exchange of its text, because a failed check refers to the
    // control exchanged last.
    DDV_MaxChars(pDX, m_site.description, 350);
    DDX_Text(pDX, idc::kAbout, m_site.aboutText);
    DDV_MaxChars(pDX, m_site.aboutText, 2000);
    DDX_Text(pDX, idc::kExternalLink, m_site.externalLink);
    // Filled before the exchange below, so that the stored file name can be found among the
    // entries.
    FillGraphicCombo();
    DDX_CBString(pDX, idc::kGraphic, m_site.graphicFile);
}

void CSetUpPanel::FillGraphicCombo() {
    auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(idc::kGraphic));
    const std::string images = UserTreeSub(kImages);
    if (!combo || images.empty())
        return;
    std::error_code ec;
    // With an error code the iterator does not throw for a folder that is missing or cannot be
    // opened; the loop then has nothing to visit.
    for (const auto &entry : std::filesystem::directory_iterator(images, ec)) {
        const std::string name = entry.path().filename().string();
        // Looks at the last three characters, in lower case only: "logo.gif" and "logo.jpg" are
        // taken, "logo.jpeg" is not. The size test keeps the subtraction from wrapping round.
        const bool picture = name.size() > 3 && (name.compare(name.size() - 3, 3, "jpg") == 0 ||
                                                 name.compare(name.size() - 3, 3, "gif") == 0);
        if (picture && combo->FindStringExact(-1, name) < 0)
            combo->AddString(name);
    }
}

void CSetUpPanel::OnBrowse() {
    SetModified();
    UiFileRequest request;
    request.kind = UiFileRequest::Open;
    request.defaultExt = ".jpg";
    request.filter = "Graphics Interchange Format(GIF) (*.gif)|*.gif|Joint Photographic Experts Group(JPEG) "
                     "(*.jpg)|*.jpg||";
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(request);
    if (!answer.ok || answer.paths.empty())
        return;
    const std::string images = UserTreeSub(kImages);
    // The folder may not exist yet, and copy_file does not create one.
    if (images.empty() || !CreateFolderPath(images))
        return;
    const std::filesystem::path from(answer.paths[0]);
    std::error_code ec;
    // A picture of the same name is replaced. The error code keeps a failed copy from throwing out
    // of the handler; the combo gets its entry from the scan of the folder, not from the chosen
    // path.
    std::filesystem::copy_file(from, images + "/" + from.filename().string(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    FillGraphicCombo();
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(idc::kGraphic)))
        if (int i = combo->FindStringExact(-1, from.filename().string()); i >= 0)
            combo->SetCurSel(i);
}

// ---- Configure -------------------------------------------------------------------------

CConfigPanel::CConfigPanel() : CPropertyPage(kDlgConfigure) {
    LoadSettings();
    MapCommand(idc::kAuthentication, [this] {
        // Goes before UpdateAuthFields only by habit of the other handlers; the two do not depend
        // on each other, as UpdateAuthFields reads the check box directly.
        Changed(true);
        UpdateAuthFields();
    });
    for (UINT id : {idc::kModeProgram, idc::kModeService, idc::kModeDisabled})
        MapCommand(id, [this] { Changed(true); });
    // Marks the page modified but leaves serverSettingsChanged alone, unlike the other fields of
    // this page.
    MapCommand(idc::kCloseWp, [this] { Changed(false); });
    for (UINT id : {idc::kAddress, idc::kPort})
        MapNotify(id, EN_CHANGE, [this] {
            Changed(true);
            UpdateLink();
        });
    for (UINT id : {idc::kUserName, idc::kPassword, idc::kLink})
        MapNotify(id, EN_CHANGE, [this] { Changed(true); });
}

void OpenInBrowser(const std::string &url) {
    StartDetached({"xdg-open", url});
}

void CURLEdit::ShowAsLink() {
    // Only the properties named in dwMask are applied, so font and size stay as they are.
    CHARFORMAT cf;
    cf.dwMask = CFM_COLOR | CFM_UNDERLINE;
    cf.dwEffects = CFE_UNDERLINE;
    cf.crTextColor = MakeRgb(0, 0, 255);
    SetDefaultCharFormat(cf);
    // A rich edit control reports EN_CHANGE only when its event mask asks for it; without this the
    // handler for kLink would not run.
    SetEventMask(ENM_CHANGE);
}

void CURLEdit::Launch() {
    // Uses the text as it stands in the control, saved or not. When m_open is null or points to an
    // empty function, nothing happens.
    const std::string url = GetWindowText();
    // Only a web address is handed to the browser, never a file or another scheme.
    if ((url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && m_open && *m_open)
        (*m_open)(url);
}

void CURLEdit::OnLButtonUp(UINT flags, CPoint pt) {
    // The base class goes first so that the click has set the selection before it is read below.
    CRichEditCtrl::OnLButtonUp(flags, pt);
    LONG start = 0, end = 0;
    GetSel(start, end);
    // Equal ends mean a plain click; dragging with Ctrl held selects text and does not launch.
    if ((flags & MK_CONTROL) && start == end)
        Launch();
}

void CURLEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // Enter is used up here and never reaches the base class, so it does not edit the text.
    if (vk == VK_RETURN) {
        Launch();
        return;
    }
    CRichEditCtrl::OnKeyDown(vk, repeat, flags);
}

CConfigPanel::~CConfigPanel() = default;

void CConfigPanel::OnDestroy() {
    // The timer's callback holds a pointer to this page, so it must be stopped before the window
    // goes.
    if (m_timer)
        KillTimer(m_timer);
    m_timer = 0;
    CPropertyPage::OnDestroy();
}

void CConfigPanel::LoadSettings() {
    config.port = ProfileString(value::kPort);
    config.link = ProfileString(value::kLink);
    config.authentication = ProfileNumber(value::kAuthentication) != 0;
    config.userName = ProfileString(value::kUserName);
    config.password = ReadUserPassword();
    config.closeWp = ProfileNumber(value::kCloseWp) != 0;
    config.ipAddress = ProfileNumber(value::kIpAddress);
    config.mode = EffectiveServerMode();
    config.newServiceId = NewServiceId();
    // Keeps the port as loaded, to compare with after config.port has been edited; it must follow
    // the reading of the port.
    config.earlierPort = config.port;
    addressText = DottedAddress(config.ipAddress);
}

// Passing false never takes back an earlier true: the flag is raised here and reset in
// OnInitDialog.
void CConfigPanel::Changed(bool serverSetting) {
    if (m_filling)
        return;
    SetModified();
    if (serverSetting)
        serverSettingsChanged = true;
}

BOOL CConfigPanel::OnInitDialog() {
    // Attached before the base call fills the control, so that its clicks and keys reach CURLEdit.
    if (m_link.SubclassDlgItem(idc::kLink, this))
        m_link.ShowAsLink();
    CPropertyPage::OnInitDialog();
    UpdateAuthFields();
    // Runs every two seconds. Until the first tick the status shows the "Disabled" of the
    // template.
    m_timer = SetTimer(kStatusTimer, 2000, [this](unsigned long, unsigned, unsigned long) { OnTimer(); });
    // The loaded values are the bound values: filling the fields is no change of the user.
    serverSettingsChanged = false;
    SetModified(FALSE);
    return TRUE;
}

void CConfigPanel::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Filling the fields is not a person's change: their notifications are ignored.
    struct Filling {
        // The flag is raised for a load and keeps its value for a save, so a save inside a load
        // does not lower it. The destructor restores the old value on every way out, an exception
        // included.
        bool &flag;
        bool old;
        ~Filling() { flag = old; }
    } filling{m_filling, std::exchange(m_filling, m_filling || !pDX->m_bSaveAndValidate)};
    DDX_Text(pDX, idc::kAddress, addressText);
    DDX_Text(pDX, idc::kPort, config.port);
    int mode = config.mode;
    // The radio group runs Enable (0), Enable Service (1), Disable (2) in the template's
    // order of the three buttons: 1007, 1019, 1008.
    if (pDX->m_bSaveAndValidate) {
        // A check box and a text stand between these radio buttons, so they are read one by one.
        // With neither of the two checked the mode is 0.
        mode = IsDlgButtonChecked(idc::kModeService) ? 1 : IsDlgButtonChecked(idc::kModeDisabled) ? 2 : 0;
    } else {
        // Each button is set on its own, so the ones that do not match are cleared.
        CheckDlgButton(idc::kModeProgram, mode == 0);
        CheckDlgButton(idc::kModeService, mode == 1);
        CheckDlgButton(idc::kModeDisabled, mode == 2);
    }
    config.mode = mode;
    DDX_Text(pDX, idc::kLink, config.link);
    int auth = Flag(config.authentication), closeWp = Flag(config.closeWp);
    DDX_Check(pDX, idc::kAuthentication, auth);
    DDX_Check(pDX, idc::kCloseWp, closeWp);
    config.authentication = auth != 0;
    config.closeWp = closeWp != 0;
    DDX_Text(pDX, idc::kUserName, config.userName);
    DDX_Text(pDX, idc::kPassword, config.password);
    if (pDX->m_bSaveAndValidate) {
        // An address that does not read as four numbers keeps the one loaded.
        unsigned a = 0, b = 0, c = 0, d = 0;
        char tail = 0;
        if (std::sscanf(addressText.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a < 256 &&
            b < 256 && c < 256 && d < 256)
            config.ipAddress = (a << 24) | (b << 16) | (c << 8) | d;
    }
}

void CConfigPanel::UpdateAuthFields() {
    // Reads the box itself, so the fields follow a click before anything is saved.
    const bool on = IsDlgButtonChecked(idc::kAuthentication) != 0;
    for (UINT id : {idc::kUserName, idc::kPassword})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(on);
}

void CConfigPanel::UpdateLink() {
    // While the fields are being filled, a save from here would write half-filled controls back
    // into config.
    if (m_filling)
        return;
    // Brings the whole page into config, so the link is built from what is typed now. An
    // unfinished address such as "1.2." leaves the former number, and the link shows that one.
    UpdateData(TRUE);
    config.link = SiteUrl(config.ipAddress, config.port);
    // Raises a change of kLink, whose handler calls only Changed, so this does not come back here.
    SetDlgItemText(idc::kLink, config.link);
}

void CConfigPanel::OnTimer() {
    CWnd *status = GetDlgItem(idc::kStatus);
    // No server is looked for while the page is hidden.
    if (!status || !status->IsWindowVisible())
        return;
    bool enabled = IsUserWebServerRunning();
    // The shared server counts only for the owner of the service; anyone else sees the state of
    // their own server.
    if (IsServiceOwner() && IsSharedWebServerRunning())
        enabled = true;
    status->SetWindowText(enabled ? "Enabled" : "Disabled");
}

} // namespace vl::brisklet
