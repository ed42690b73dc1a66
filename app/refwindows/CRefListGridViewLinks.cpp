// The list view's record link commands: the current reference opened in the
// citation-index service's gateway or at the OpenURL resolver, in the person's browser.
// Both build their address from the reference's tagged text; only web addresses and the
// service's own record links are ever opened.
#include "CExportLo.h"
#include "COrvidPayPerView.h"
#include "CRefListGridView.h"
#include "ExportOutput.h"
#include "RefListContext.h"
#include "RefListIds.h"
#include "ShellMenus.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"

namespace {

constexpr int kTaggedFormat = 0;

} // namespace

std::string CRefListGridView::CurrentTaggedText() {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list || m_currentRow < 1)
        return {};
    TDBMRecNum rec;
    WORD_ID member = 0;
    CDBHDatabase *db = nullptr;
    if (ListRecordAt(*list, m_id, m_currentRow - 1, rec, member) != 0 || list->GetDatabase(member, db) != 0 ||
        !db)
        return {};
    TDBMReference ref;
    TDBMRecNum number(rec.Get());
    if (db->ReadWholeReference(number, ref) != 0)
        return {};
    return TaggedTextOf(db, ref);
}

std::string TaggedTextOf(TDBMDataBase *db, TDBMReference &ref) {
    if (!db)
        return {};
    CExportMemFile out;
    CExportLo exporter;
    exporter.Init(db, &out, kTaggedFormat);
    if (!exporter.ExportReference(ref, 1) || !exporter.Finish())
        return {};
    return out.GetBytes();
}

void OpenCitationIndexRecord(const std::string &taggedText) {
    if (taggedText.empty())
        return;
    COrvidPayPerView links;
    if (int rc = links.OpenRecordFromVuzText(taggedText); rc != COrvidPayPerView::kOk) {
        std::string message;
        COrvidPayPerView::GetErrorText(rc, message);
        UiMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CRefListGridView::RegisterLinkHandlers() {
    MapCommand(kCmdCitationIndexLink, [this] { OpenCitationIndexRecord(CurrentTaggedText()); });
    MapCommand(kCmdOpenUrlLink, [this] {
        const std::string text = CurrentTaggedText();
        if (const RecordLinkOpener &open = GetRecordLinkOpener(); open && !text.empty())
            open(text);
    });
    for (UINT id : {kCmdCitationIndexLink, kCmdOpenUrlLink})
        MapUpdate(id, [this](CCmdUI *ui) { ui->Enable(m_rowCount > 0 && m_currentRow > 0); });
}
