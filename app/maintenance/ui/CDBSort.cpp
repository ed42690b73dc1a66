// Changing the sort order and text sort of an open native database (template 14517), with the
// index backup and the rollback of a failed full rebuild.
#include "CDBSort.h"

#include "CLanguageSort.h"
#include "StringFormat.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/DBMCodes.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_listctrls.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace dbsort;

namespace {

constexpr UINT kMsgReferencesChanged = WM_APP + 0x6C;
constexpr int kNativeKind = 3;
constexpr int kExclusive = 1;
constexpr int kInternationalSort = 2;

const char *kAskFullRebuild = "Changing the text sort will require rebuilding all of the database indexes, "
                              "which will take some time for "
                              "a large database. WE STRONGLY RECOMMEND THAT YOU BACK UP YOUR DATABASE BEFORE "
                              "PROCEEDING. Do you wish to "
                              "proceed with the sort?";
const char *kNeedsExclusive =
    "Please open the database in Read/Write Exclusive mode to change the sort order";

int SortProgress(void *context, long done) {
    return static_cast<int>(
        static_cast<CDBSort *>(context)->SendMessage(CDBSort::kMsgProgress, 0, static_cast<LPARAM>(done)));
}

bool FileExists(const std::string &path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

CDBSort::CDBSort(CDBHDatabaseList &databases, CWnd *parent)
    : CDBSortGeneric(kTemplateId, parent), m_databases(databases),
      m_rebuilder(std::make_unique<TZorlDBRebuilder>()) {
    MapNotify(kDatabaseList, CBN_SELCHANGE, [this] { OnDatabaseChanged(); });
    MapCommand(kHelpId, [] {});
    MapMessage(kMsgProgress, [this](WPARAM, LPARAM l) -> LRESULT {
        UiContext::Get().PumpMessages();
        SetProgress(static_cast<int>(l));
        return 0;
    });
}

CDBSort::~CDBSort() = default;

TZorlDataBase *CDBSort::Native() const {
    return dynamic_cast<TZorlDataBase *>(m_db);
}

BOOL CDBSort::OnInitDialog() {
    BOOL r = CDBSortGeneric::OnInitDialog();
    OnDatabaseChanged();
    return r;
}

void CDBSort::FillSortFieldLists() {
    m_entries.clear();
    m_entries.push_back({"<Default settings for new databases>", nullptr});
    m_selected = 0;
    m_databases.BeginEnum(0);
    uint16_t id = 0;
    CDBHDatabase *handle = nullptr;
    while (m_databases.GetNext(id, handle) == 0) {
        if (!handle || handle->GetType() != kNativeKind || handle->GetAccessMode() != kExclusive)
            continue;
        TDBMDataBase *db = nullptr;
        if (m_databases.GetEngineDatabase(id, db) != 0 || !db)
            continue;
        if (handle == m_databases.GetCurrentDatabase())
            m_selected = static_cast<int>(m_entries.size());
        m_entries.push_back({m_databases.GetDatabaseName(id, 0), db});
    }
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kDatabaseList))) {
        list->ResetContent();
        for (const Entry &e : m_entries)
            list->AddString(e.name);
    }
    CDBSortGeneric::FillSortFieldLists();
    FillLanguageList();
}

void CDBSort::FillLanguageList() {
    CheckRadioButton(kCharacterSet, kInternational, kCharacterSet);
    auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kLanguageList));
    if (!list)
        return;
    CLanguageSort::InitStaticSorts();
    list->ResetContent();
    for (int i = 0; i < CLanguageSort::GetLanguageCount(); ++i)
        list->SetItemData(list->AddString(CLanguageSort::GetLanguageName(i)),
                          static_cast<std::uintptr_t>(CLanguageSort::GetLanguageNumber(i)));
    list->SetCurSel(0);
}

void CDBSort::ShowSortSettings() {
    if (m_selected < 0 || m_selected >= static_cast<int>(m_entries.size()))
        m_selected = 0;
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kDatabaseList)))
        list->SetCurSel(m_selected);
    m_db = m_entries.empty() ? nullptr : m_entries[m_selected].db;
    LoadSortOrder();
    CDBSortGeneric::ShowSortSettings();
    if (TZorlDataBase *db = Native())
        ShowTextSort(db->GetSetting1(), db->GetSetting2());
    else
        ShowTextSort(DatabaseSortDefaults().textSortType, DatabaseSortDefaults().language);
}

void CDBSort::OnDatabaseChanged() {
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kDatabaseList)); list && list->GetCurSel() >= 0)
        m_selected = list->GetCurSel();
    ShowSortSettings();
    if (CWnd *w = GetDlgItem(IDOK))
        w->SetWindowText(m_db ? "Sort" : "Save");
}

void CDBSort::ShowTextSort(int type, int language) {
    CheckRadioButton(kCharacterSet, kInternational,
                     type == 1                    ? kSystemWord
                     : type == kInternationalSort ? kInternational
                                                  : kCharacterSet);
    auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kLanguageList));
    if (!list)
        return;
    int at = 0;
    if (type == kInternationalSort)
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemData(i) == static_cast<std::uintptr_t>(language))
                at = i;
    list->SetCurSel(at);
}

void CDBSort::ReadTextSort(int &type, int &language) {
    type = IsDlgButtonChecked(kSystemWord) ? 1 : IsDlgButtonChecked(kInternational) ? kInternationalSort : 0;
    language = 0;
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kLanguageList)); list && list->GetCurSel() >= 0)
        language = static_cast<int>(list->GetItemData(list->GetCurSel()));
}

bool CDBSort::IsTextSortChanged(int type, int language) {
    int oldType = DatabaseSortDefaults().textSortType, oldLanguage = DatabaseSortDefaults().language;
    if (TZorlDataBase *db = Native()) {
        oldType = db->GetSetting1();
        oldLanguage = db->GetSetting2();
    } else if (m_db) {
        return false; // only native databases keep a text sort
    }
    return type != oldType || (type == kInternationalSort && language != oldLanguage);
}

void CDBSort::ApplyTextSort(int type, int language) {
    TZorlDataBase *db = Native();
    if (!db || !IsTextSortChanged(type, language))
        return;
    db->SetSetting1(static_cast<int16_t>(type));
    if (type != kInternationalSort)
        return;
    db->SetSetting2(static_cast<int16_t>(language));
    if (gLanguageSort) {
        gLanguageSort->SetLanguage(language);
        db->SetSetting3(static_cast<int16_t>(gLanguageSort->GetVersion()));
    }
}

void CDBSort::SaveDefaults() {
    ReadSortSettings();
    CDBSortDefaults &defaults = DatabaseSortDefaults();
    std::copy(std::begin(m_sortOrder), std::end(m_sortOrder), defaults.order);
    int type = 0, language = 0;
    ReadTextSort(type, language);
    defaults.textSortType = static_cast<uint16_t>(type);
    defaults.language = static_cast<uint16_t>(language);
}

void CDBSort::OnDefaultButton() {
    if (m_db)
        SortDatabase();
    else
        SaveDefaults();
}

void CDBSort::EnableButtons(bool enable) {
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL), kHelpId})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(enable ? TRUE : FALSE);
}

void CDBSort::SetProgress(int pos) {
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId)))
        bar->SetPos(pos);
}

void CDBSort::Notify() {
    // The reference lists read the new order (and mark their sorted column) again.
    if (CWinApp *app = CWinApp::GetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessageToDescendants(kMsgReferencesChanged, 0, 0);
}

int CDBSort::SortDatabase() {
    if (!m_db)
        return kDBMNotSupported;
    ReadSortSettings();
    int type = 0, language = 0;
    ReadTextSort(type, language);
    const bool textChanged = IsTextSortChanged(type, language);
    if (textChanged && UiMessageBox(kAskFullRebuild, MB_OKCANCEL) != IDOK)
        return kZorlCancelled;

    m_db->GetStoredSortOrder(m_previousOrder);
    TZorlDataBase *native = Native();
    if (native) {
        m_previousText[0] = native->GetSetting1();
        m_previousText[1] = native->GetSetting2();
        m_previousText[2] = native->GetSetting3();
    }
    m_previousLanguageSort = gLanguageSort ? gLanguageSort->GetLanguage() : -1;
    m_db->SetStoredSortOrder(m_sortOrder);
    if (textChanged)
        ApplyTextSort(type, language);
    EnableButtons(false);

    int rc = 0;
    if (textChanged) {
        rc = RebuildAllIndexes();
    } else {
        const int total = static_cast<int>(m_db->GetRecordCount());
        if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId)))
            bar->SetRange(0, total);
        SetProgress(0);
        rc = native ? native->RebuildSortOrderIndex(SortProgress, this) : kDBMNotSupported;
        SetProgress(total);
        if (rc == kZorlNeedsExclusive)
            UiMessageBox(kNeedsExclusive, MB_OK);
        else if (rc == 0)
            UiMessageBox("Resort successfully completed.", MB_OK);
        else
            UiMessageBox(StringFormat("The resort could not be completed (error %d).", rc),
                         MB_OK | MB_ICONERROR);
        SetProgress(0);
    }
    EnableButtons(true);
    Notify();
    SetFocus();
    return rc;
}

int CDBSort::RunIndexRebuild(const std::string &basePath) {
    m_rebuilder->SetMessagePump([] { UiContext::Get().PumpMessages(); });
    return m_rebuilder->Rebuild(basePath);
}

int CDBSort::ReopenDatabase(TZorlDataBase &db, const std::string &basePath, int mode) {
    db.SetPath(basePath);
    return db.Open(mode);
}

void CDBSort::OnTimer(UINT id) {
    if (id == kRebuildTimer)
        SetProgress(m_rebuilder->GetProgressPercent());
}

int CDBSort::RebuildAllIndexes() {
    TZorlDataBase *db = Native();
    if (!db)
        return kDBMNotSupported;
    const std::string base = db->GetPathString();
    const std::string index = base + ".vlx";
    const std::string backup = base + ".bkx";
    const int mode = db->GetAccessMode();
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId)))
        bar->SetRange(0, 100);
    SetProgress(0);

    int rc = 0;
    std::string message;
    bool rebuilt = false;
    if ((rc = db->FlushAndReopen()) != 0) {
        message = StringFormat("The database could not be written before the sort (error %d). Nothing was "
                               "changed.",
                               rc);
    } else if ((rc = db->Close()) != 0) {
        message = StringFormat(
            "The database could not be closed for the sort (error %d). Nothing was changed.", rc);
    } else if (FileExists(backup) || std::rename(index.c_str(), backup.c_str()) != 0) {
        // An old backup is never overwritten: it may be the only good copy of the indexes.
        rc = kZorlNoWriteRoom;
        message = StringFormat("The index file could not be set aside as \"%s\". Nothing was changed.",
                               backup.c_str());
    } else {
        SetTimer(kRebuildTimer, kRebuildTimerMs);
        rc = RunIndexRebuild(base);
        KillTimer(kRebuildTimer);
        SetProgress(m_rebuilder->GetProgressPercent());
        if (rc != 0) {
            std::remove(index.c_str());
            if (std::rename(backup.c_str(), index.c_str()) != 0)
                message =
                    StringFormat("Sort failed (error %d). The original indexes are kept in \"%s\": rename "
                                 "it to \"%s\" before opening the database.",
                                 rc, backup.c_str(), index.c_str());
            else
                message = "Sort failed!! Original indexes restored.";
        } else {
            std::remove(backup.c_str());
            rebuilt = true;
            message = "Sort successfully completed.";
        }
    }

    int reopen = 0;
    if (!db->IsOpen())
        reopen = ReopenDatabase(*db, base, mode);
    if (!rebuilt && reopen == 0) {
        // The previous indexes are back: the header must describe them again.
        db->SetStoredSortOrder(m_previousOrder);
        db->SetSetting1(m_previousText[0]);
        db->SetSetting2(m_previousText[1]);
        db->SetSetting3(m_previousText[2]);
        if (gLanguageSort && m_previousLanguageSort >= 0)
            gLanguageSort->SetLanguage(m_previousLanguageSort);
        if (int restored = db->FlushAndReopen(); restored != 0)
            message +=
                StringFormat("\nThe previous sort settings could not be written back (error %d).", restored);
    }
    if (reopen != 0) {
        message += StringFormat("\nThe database could not be opened again (error %d).", reopen);
        if (rc == 0)
            rc = reopen;
    }
    Notify();
    UiMessageBox(message, rebuilt && reopen == 0 ? MB_OK : MB_OK | MB_ICONERROR);
    SetProgress(0);
    return rc;
}
