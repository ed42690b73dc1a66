// Save As of a temporary list: rename with roll-back, reopen, and tell the transfer
// index system the new path.
#include "RefListSaveAs.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TransferIdxSys.h"

namespace {

bool Rename(const std::string &from, const std::string &to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::string StripDatabaseExtension(const std::string &path) {
    static const std::string ext = ".vld";
    if (path.size() < ext.size())
        return path;
    const std::string tail = path.substr(path.size() - ext.size());
    // Only the tail is lowered, as ext is already in lower case: "Refs.VLD" gives "Refs", and
    // ".vld" alone gives an empty base.
    for (size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i])
            return path;
    return path.substr(0, path.size() - ext.size());
}

int SaveTempListAs(CDBHDatabaseList &list, uint16_t id, const std::string &chosenPath) {
    CDBHDatabase *handle = nullptr;
    // Ids from 253 up are the pseudo lists, which have no database files of their own to rename.
    if (id >= 253 || list.GetDatabase(id, handle) != 0 || !handle)
        return kSaveAsNotTemporary;
    TDBMDataBase *engine = handle->GetDatabase();
    if (!engine || engine->GetType() != TDBMDataBase::kKindTemporary)
        return kSaveAsNotTemporary;
    const std::string oldBase = engine->GetPathString();
    const std::string newBase = StripDatabaseExtension(chosenPath);
    std::error_code ec;
    // An empty base shares the answer for a taken name. Either of the two files is enough to
    // refuse, since both will be renamed.
    if (newBase.empty() || std::filesystem::exists(newBase + ".vld", ec) ||
        std::filesystem::exists(newBase + ".vlx", ec))
        return kSaveAsExists;

    // The answer is the former kind, kept for reopenOld. A negative one ends the call while the
    // database is still open and no file has moved.
    const int oldType = ChangeTemporaryDatabaseKind(*engine, TDBMDataBase::kKindNative);
    if (oldType < 0)
        return kSaveAsNotTemporary;
    engine->Close();
    // Shared by the three failure exits. It expects the engine closed and the files back under the
    // old base, so each exit undoes its renames first.
    auto reopenOld = [&] {
        engine->SetPath(TDBMString(oldBase));
        ChangeTemporaryDatabaseKind(*engine, oldType);
        engine->Open(TDBMDataBase::kAccessAsAllowed);
        engine->SetId(id);
    };
    if (!Rename(oldBase + ".vld", newBase + ".vld")) {
        reopenOld();
        return kSaveAsRenameFailed;
    }
    // The two files belong together, so when the second cannot move the first goes back before the
    // reopening.
    if (!Rename(oldBase + ".vlx", newBase + ".vlx")) {
        Rename(newBase + ".vld", oldBase + ".vld");
        reopenOld();
        return kSaveAsRenameFailed;
    }
    engine->SetPath(TDBMString(newBase));
    if (engine->Open(TDBMDataBase::kAccessAsAllowed) != 0) {
        // The engine is closed even after a failed Open, so that the renames back run on a closed
        // database.
        engine->Close();
        Rename(newBase + ".vld", oldBase + ".vld");
        Rename(newBase + ".vlx", oldBase + ".vlx");
        reopenOld();
        return kSaveAsOpenFailed;
    }
    // The list id is set again after each reopening, here and in reopenOld, so the list entry
    // keeps its id.
    engine->SetId(id);
    // Registered last, so the transfer index system is told only of a path that has opened.
    GetTransferIdxSys().RegisterDatabase(engine);
    return kSaveAsOk;
}
