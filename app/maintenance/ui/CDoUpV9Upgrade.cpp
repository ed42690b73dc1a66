// The upgrade of a native database of the previous generation (template 14515): word index,
// definition, and a full rebuild when the indexes need it.
#include "CDoUpV9Upgrade.h"

#include "StringFormat.h"
#include "database/model/DBMCodes.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_newdlgtemplate.h"

namespace {

constexpr int kStringKind = 4;
constexpr int kLastOlderField = 32; // string fields up to here take the free-text attributes

void RegisterTemplate() {
    RegisterDialogTemplate(
        CDoUpV9Upgrade::kTemplateId, "Upgrading to Version 12", 260, 110, [&](UiDlgTemplate &tpl) {
            tpl.Add(UiControlKind::Static, CDoUpV9Upgrade::kNoteId, "", 7, 7, 246, 40)
                .Add(UiControlKind::Static, CDoUpV9Upgrade::kDoneId, "0", 7, 52, 50, 10)
                .Add(UiControlKind::Static, CDoUpV9Upgrade::kOfId, "of", 60, 52, 12, 10)
                .Add(UiControlKind::Static, CDoUpV9Upgrade::kTotalId, "0", 75, 52, 50, 10)
                .Add(UiControlKind::Progress, CDoUpV9Upgrade::kProgressId, "", 7, 66, 246, 12)
                .Add(UiControlKind::DefPushButton, IDOK, "Upgrade", 70, 88, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 140, 88, 50, 14, WS_TABSTOP);
        });
}

std::string NameOf(TDBMDataBase &db) {
    TDBMString name;
    db.GetDisplayName(name);
    return name.GetString().empty() ? db.GetPathString() : name.GetString();
}

int WordIndexProgress(void *context, long done) {
    return static_cast<int>(static_cast<CDoUpV9Upgrade *>(context)->SendMessage(
        CDoUpV9Upgrade::kMsgProgress, 0, static_cast<LPARAM>(done)));
}

} // namespace

CDoUpV9Upgrade::CDoUpV9Upgrade(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapMessage(kMsgProgress,
               [this](WPARAM, LPARAM l) -> LRESULT { return OnProgress(static_cast<long>(l)); });
}

int CDoUpV9Upgrade::RunUpgrade(TDBMDataBase &db, const std::string &path) {
    m_db = &db;
    m_path = path;
    m_result = kNotUpgraded;
    m_running = m_cancel = m_rebuilt = false;
    m_rebuildResult = 0;
    DoModal();
    m_db = nullptr;
    return m_result;
}

BOOL CDoUpV9Upgrade::OnInitDialog() {
    CDialog::OnInitDialog();
    SetText(kNoteId, StringFormat("NOTE: Upgrading a large database can be a lengthy process. We strongly "
                                  "recommend that you backup your database before proceeding.\n\nUpgrade "
                                  "database %s?",
                                  m_db ? NameOf(*m_db).c_str() : ""));
    for (UINT id : {kDoneId, kOfId, kTotalId})
        if (CWnd *w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    return TRUE;
}

void CDoUpV9Upgrade::SetText(UINT id, const std::string &text) {
    if (CWnd *w = GetDlgItem(id))
        w->SetWindowText(text);
}

bool CDoUpV9Upgrade::UpgradeDefinition(TDBMDatabaseDef &def) {
    // The attributes the built-in definition gives a free-text field (the primary title).
    TDBMFieldDefType freeText;
    const TDBMRefDefType *generic = GetDefaultDatabaseDef()->GetRefType(TDBMDataBase::kGenericType);
    if (const TDBMFieldDefType *title = generic ? generic->GetField(3) : nullptr)
        freeText.CopyFrom(*title);
    else
        MakeDefaultFieldDef(&freeText, 3);
    bool attributes = false;
    for (int t = 1; t <= TDBMDatabaseDef::kTypes; ++t) {
        TDBMRefDefType *type = def.GetRefType(t);
        if (!type)
            continue;
        for (int f = 1; f <= TDBMRefDefType::kFields; ++f) {
            TDBMFieldDefType *field = type->GetField(f);
            if (!field)
                continue;
            if (field->GetValueKind() == kStringKind && f <= kLastOlderField &&
                (field->GetMaxLength() != freeText.GetMaxLength() ||
                 field->GetCheckChars() != freeText.GetCheckChars() ||
                 field->GetSpare() != freeText.GetSpare() || field->GetCharSet() != freeText.GetCharSet())) {
                field->SetMaxLength(freeText.GetMaxLength());
                field->SetCheckChars(freeText.GetCheckChars());
                field->SetSpare(freeText.GetSpare());
                field->SetCharSet(freeText.GetCharSet());
                attributes = true;
            }
            SetFileAttachmentsLabel(field, f);
        }
    }
    return attributes;
}

void CDoUpV9Upgrade::OnUpgrade() {
    if (m_running || !m_db)
        return;
    m_running = true;
    m_cancel = false;
    TDBMDataBase &db = *m_db;
    SetText(kNoteId, StringFormat("Upgrading %s to the current version...", NameOf(db).c_str()));
    for (UINT id : {kDoneId, kOfId, kTotalId})
        if (CWnd *w = GetDlgItem(id))
            w->ShowWindow(SW_SHOW);
    if (CWnd *w = GetDlgItem(IDOK))
        w->EnableWindow(FALSE);
    const uint32_t total = db.GetRecordCount();
    SetText(kTotalId, std::to_string(total));
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId))) {
        bar->SetRange(0, static_cast<int>(total));
        bar->SetPos(0);
    }

    auto *native = dynamic_cast<TZorlDataBase *>(&db);
    int rc = native ? native->RebuildWordIndex(WordIndexProgress, this) : kDBMNotSupported;
    if (rc == kZorlNeedsExclusive) {
        // Nothing was touched: the database stays as it was, open, for the caller.
        m_result = rc;
        m_running = false;
        EndDialog(IDOK);
        return;
    }
    bool needRebuild = rc != 0; // a word index stopped halfway is no index
    if (rc == 0) {
        TDBMDatabaseDef *def = db.GetDatabaseDef();
        if (!def) {
            rc = kDBMNotSupported;
        } else {
            needRebuild = UpgradeDefinition(*def);
            rc = def->Save();
        }
    }
    m_result = rc;
    db.Close();
    if (needRebuild) {
        TZorlDBRebuilder rebuilder;
        rebuilder.SetMessagePump([] { UiContext::Get().PumpMessages(); });
        m_rebuildResult = rebuilder.Rebuild(m_path);
        m_rebuilt = true;
        // A rebuild that finished with report lines still leaves a usable database.
        if (m_result == 0 && m_rebuildResult != 0 && m_rebuildResult != kZorlRebuildWithLosses)
            m_result = m_rebuildResult;
    }
    m_running = false;
    EndDialog(IDOK);
}

LRESULT CDoUpV9Upgrade::OnProgress(long done) {
    UiContext::Get().PumpMessages();
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId)))
        bar->SetPos(static_cast<int>(done));
    SetText(kDoneId, std::to_string(done));
    return m_cancel ? 1 : 0;
}

void CDoUpV9Upgrade::OnCancel() {
    if (m_cancel)
        return;
    if (m_running) {
        if (UiMessageBox("Are you sure you want to cancel Database Conversion?", MB_YESNO) == IDYES)
            m_cancel = true;
        return;
    }
    m_cancel = true;
    EndDialog(IDCANCEL);
}
