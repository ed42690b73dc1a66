// Shared set-up of the import window tests: a started application (private folders, no
// bus unless asked) with the token file and the shipped VUZ filter where the program finds
// them, a native database opened in it, and helpers to read what an import stored.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "CapUIIds.h"
#include "CapUIProgram.h"
#include "CapUIStrings.h"
#include "ShellAppSupport.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMReference.h"
#include "database/testsupport/ZorlTestReferences.h"

class ImportUITest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(root + "/program/Import");
        fs::copy_file(std::string(VL_SOURCE_DIR) + "/app/import/captoken.dat",
                      root + "/program/captoken.dat");
        fs::copy_file(std::string(VL_SOURCE_DIR) + "/content/Import/VUZ.cap",
                      root + "/program/Import/VUZ.cap");
        fs::create_directories(root + "/dbs");
    }
    bool Start(bool bus = false) {
        CZorlStartOptions o = Options();
        o.connectBus = bus;
        // A single-instance name of this test process: tests running side by side on one
        // bus never take each other for a running program.
        o.guardName = "org.vellicor.Test.ImportUI.P" + std::to_string(::getpid());
        if (!StartApp(o))
            return false;
        LoadImportUIStrings();
        SetCapProgram(app.get()); // as the program's installation of the import does
        return true;
    }
    void TearDown() override {
        SetCapProgram(nullptr);
        ShellAppTest::TearDown();
    }
    // A new empty native database opened read-write shared in the program; its path.
    std::string OpenNewDatabase(const std::string &name) {
        std::string path = root + "/dbs/" + name;
        std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
        db->SetPath(TDBMString(path));
        EXPECT_EQ(db->Create(TDBMDataBase::kReadWriteShared), 0);
        db->Close();
        COpenDatabaseRequest r{path, 3, 1, 2};
        EXPECT_EQ(app->OpenDatabaseFile(r), 0);
        return path;
    }
    TDBMDataBase *Engine(const std::string &path) {
        TDBMDataBase *db = nullptr;
        app->GetDatabaseList()->FindEngineDatabaseByPath(path, db);
        return db;
    }
    // The titles (field 4) of a database's references in record order.
    std::vector<std::string> Titles(const std::string &path) {
        std::vector<std::string> out;
        TDBMDataBase *db = Engine(path);
        if (!db)
            return out;
        TDBMRecNum rec;
        for (int rc = db->GetFirstRecNum(rec, 0); rc == 0; rc = db->GetNextRecNum(rec, 0)) {
            TDBMReference ref;
            TDBMRecNum r(rec.Get());
            if (db->ReadWholeReference(r, ref) == 0)
                out.push_back(TextOf(ref, 3));
        }
        return out;
    }
    int ImportedCount() { return app->GetDatabaseList()->GetRecordCount(CDBHDatabaseList::kImportId); }
    void SetCapture(unsigned value, int n) { CapWriteInt(shellstr::kSecCapture, value, n); }
    std::string Sample(const std::string &name) const { return std::string(VL_TESTDATA) + "/import/" + name; }
};
