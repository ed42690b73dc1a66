// Finding or opening the source database of a copy.
#include "CopySource.h"

#include "StringFormat.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMDataBase.h"
#include "database/native/TZorlDataBase.h"
#include "ui_app.h"

// Supplies the source database of a copy, either borrowed from the open list or opened here. `db`
// is the one to read from in both cases; `opened` is set just for a database opened here, so Close
// shuts that one and leaves a borrowed one open.
CopySource::CopySource() = default;

CopySource::~CopySource() {
    Close();
}

void CopySource::Close() {
    if (opened)
        opened->Close();
    opened.reset();
    db = nullptr;
}

int OpenCopySource(const std::string &path, CDBHDatabaseList *openDatabases, bool nativeOnly,
                   const std::string &notCopied, CopySource &out) {
    TDBMDataBase *open = nullptr;
    if (openDatabases && openDatabases->FindEngineDatabaseByPath(path, open) == 0 && open &&
        (!nativeOnly || open->GetType() == TDBMDataBase::kKindNative)) {
        // Borrowed: `opened` is not touched, so the list's database outlives the copy.
        out.db = open;
        return 0;
    }
    out.opened = std::make_unique<TZorlDataBase>();
    out.opened->SetPath(path);
    if (int code = out.opened->Open(TDBMDataBase::kAccessAsAllowed); code != 0) {
        // After a failure `db` has not been set, and the caller gets the engine's code.
        out.opened.reset();
        UiMessageBox(
            StringFormat("The file %s cannot be opened.  %s%d", path.c_str(), notCopied.c_str(), code),
            MB_OK | MB_ICONERROR);
        return code;
    }
    out.db = out.opened.get();
    return 0;
}
