// Plugs the native database into the access layer: temporary databases of the handles
// are native databases, the all-databases view reads its key labels from the built-in
// native definition, and native members tell the view how they sort terms. Also what the
// program asks of databases by kind (CDBHDatabaseKinds.h).
#include <algorithm>

#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/TAllDBView.h"
#include "database/access/TVL6DataBase.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCacheBudget.h"
#include "foreign/TQuiverlyDatabase.h"
#include "foreign/TTandrelDatabase.h"

void RegisterNativeDatabaseAccess() {
    RegisterNativeRefIDMaker();
    SetNativeDatabaseCreator([] { return CreateDatabaseOfKind(TDBMDataBase::kKindNative); });
    SetAllDBDefinitionCreator([]() -> TDBMDatabaseDef * {
        auto *def = new TZorlDBMDbDef(nullptr, nullptr);
        def->LoadBuiltIn();
        return def;
    });
    SetAllDBCollationReader([](TDBMDataBase *db) {
        TAllDBCollation c;
        auto *native = dynamic_cast<TZorlDataBase *>(db);
        if (!native)
            return c;
        // The header's language sort type and parameter, and its collation table.
        c.kind = native->Header().value1;
        c.language = native->Header().value2;
        for (size_t i = 0; i < c.table.size(); ++i)
            c.table[i] = native->Header().collation[i];
        return c;
    });
}

std::unique_ptr<TDBMDataBase> CreateDatabaseOfKind(int kind) {
    if (kind == TDBMDataBase::kKindNative)
        return std::make_unique<TZorlDataBase>();
    if (kind == TDBMDataBase::kKindPreviousFormat)
        return std::make_unique<TVL6DataBase>();
    if (kind == TDBMDataBase::kKindQuiverly)
        return std::make_unique<TQuiverlyDatabase>();
    if (kind == TDBMDataBase::kKindTandrel)
        return std::make_unique<TTandrelDatabase>();
    return nullptr;
}

bool IsDamagedDatabaseCode(const TDBMDataBase &db, int code) {
    return dynamic_cast<const TZorlDataBase *>(&db) && TZorlDataBase::IsDamageCode(code);
}

bool IsIndexFileMissing(const TDBMDataBase &db) {
    auto *native = dynamic_cast<const TZorlDataBase *>(&db);
    return native && native->IndexFileMissing();
}

CDBHRebuildReport RebuildNativeDatabase(const std::string &path) {
    TZorlDBRebuilder rebuilder;
    CDBHRebuildReport report;
    report.code = rebuilder.Rebuild(TDBMString(path));
    report.written = rebuilder.GetWrittenCount();
    report.recoveryFile = rebuilder.GetRecoveryFile();
    report.lostDatabase = rebuilder.GetLostDatabase();
    report.lines = rebuilder.GetReportLines();
    return report;
}

void PollSharedChanges(TDBMChangeLogMgr &log) {
    if (auto *shared = dynamic_cast<TZorlDBMChangeLogMgr *>(&log))
        shared->Poll();
}

void SetDatabaseSharingMode(int mode) {
    SetSharingMode(mode);
}

void SetNativeCacheSizeMB(int megabytes) {
    SetZorlCacheBudget(size_t(std::clamp(megabytes, 0, 1 << 16)) << 20);
}

int DefaultNativeCacheSizeMB() {
    return int(kZorlDefaultCacheMB);
}

void SetNewDatabaseSortOrder(const int32_t sortOrder[6]) {
    SetZorlDefaultSortOrder(sortOrder);
}

void FreeNativeDatabaseDefinition() {
    DeleteDefaultDatabaseDef();
}

const TDBMDatabaseDef *DefaultDatabaseDefinition() {
    return GetDefaultDatabaseDef();
}

int ChangeTemporaryDatabaseKind(TDBMDataBase &db, int kind) {
    auto *temp = dynamic_cast<TTempZorlDatabase *>(&db);
    if (!temp)
        return -1;
    temp->SetReadOnly(0);
    return temp->SetType(kind);
}
