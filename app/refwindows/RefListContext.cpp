// The list of open databases that the reference list window works on.
#include "RefListContext.h"

#include "ProcessHook.h"
#include "ShellServices.h"
#include "database/access/CDBHDatabaseList.h"

namespace {
CDBHDatabaseList *gList = nullptr;
}

CDBHDatabaseList *RefDatabases(const IShellServices *app) {
    // A list set by SetRefDatabases wins, and app is then not consulted, so it may be null.
    if (gList)
        return gList;
    return app ? app->GetDatabaseList() : nullptr;
}

void SetRefDatabases(CDBHDatabaseList *list) {
    gList = list;
}

int ListRecordAt(CDBHDatabaseList &list, uint16_t id, int position, TDBMRecNum &rec, uint16_t &member) {
    // On a non-zero code the function leaves at once and member keeps whatever the caller had in
    // it.
    const int code = list.GetRecNumAt(id, position, rec, 1);
    if (code != 0)
        return code;
    const uint32_t n = rec.Get();
    // The top 4 bits are taken before the record is stripped of them: 0x30000005 gives member 3
    // and record 5.
    const uint16_t bits = static_cast<uint16_t>(n >> 28);
    rec = TDBMRecNum(n & 0x0FFFFFFFu);
    switch (id) {
    case CDBHDatabaseList::kAllDatabases:
        member = bits;
        break;
    case CDBHDatabaseList::kDupCheckId:
    case CDBHDatabaseList::kRetrievalId: {
        CDBHRetrieval *rs =
            id == CDBHDatabaseList::kDupCheckId ? list.GetDupCheckResults() : list.GetRetrievalResults();
        // Bits of 0 mean the entry names no member, so the database the results belong to answers
        // instead, or kNoId when there is no result list.
        member = bits ? bits : (rs ? rs->GetDbId() : CDBHDatabaseList::kNoId);
        break;
    }
    case CDBHDatabaseList::kImportId: {
        CDBHCapDatabase *import = list.GetImportDatabase();
        // Same rule for the import list, with the id looked up from the import's own database.
        member = bits ? bits : list.GetDatabaseIdOf(import ? import->GetDatabase() : nullptr);
        break;
    }
    default:
        // For an open database the list id is the answer, and the top bits are dropped unread.
        member = id;
    }
    return 0;
}

namespace {
struct LinkOpenerTag;
using LinkOpener = ProcessHook<RecordLinkOpener, LinkOpenerTag>;
} // namespace

void SetRecordLinkOpener(RecordLinkOpener opener) {
    LinkOpener::Set(std::move(opener));
}

const RecordLinkOpener &GetRecordLinkOpener() {
    return LinkOpener::Get();
}
