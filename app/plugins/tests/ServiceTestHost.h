// The program as the service tests see it: the automation test host with native databases
// made in a scratch folder, opened into the program's list the way the program opens them
// (with the opened event), and closed by id.
#pragma once

#include "AutomationTestHost.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMEvents.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "plugins/DatabaseService.h"
#include "plugins/KWServiceRef.h"
#include "plugins/ServiceXml.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Holds one reference to a service object and releases it at the end of the scope.
template <class T> using Held = KWServices::Ref<T>;

// The texts of a string list, in its order.
inline std::vector<std::string> TextsOf(KWServices::IStringList &list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts.push_back(list.Get(i));
    return texts;
}

class ServiceTestHost : public AutomationTestHost {
public:
    ServiceTestHost() {
        RegisterNativeDatabaseAccess();
        SetDatabaseSharingMode(1);
        stylesFolder = VL_SHIPPED_STYLES "/";
        SetAutomationHost(this);
        KWServices::SetServiceDatabaseCloser([this](uint16_t id) {
            closedIds.push_back(id);
            GetDatabaseList()->RemoveDatabase(id);
        });
    }
    ~ServiceTestHost() override {
        KWServices::SetServiceDatabaseCloser({});
        GetDatabaseList()->RemoveAllDatabases();
        SetAutomationHost(nullptr);
    }

    // A new native database `name` in the scratch folder holding the references; its path
    // without extension.
    std::string MakeDatabase(const std::string &name, const std::vector<RefBuilder> &refs) {
        std::string path = scratch.Path(name);
        std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
        db->SetPath(TDBMString(path));
        EXPECT_EQ(db->Create(TDBMDataBase::kReadWriteExclusive), 0);
        {
            TDBMWriteBracket write(*db);
            std::vector<uint32_t> &numbers = recordNumbers[name];
            for (RefBuilder r : refs) {
                TDBMRecNum rec;
                EXPECT_EQ(db->AddReference(rec, r.ref), 0);
                numbers.push_back(rec.Get());
            }
        }
        db->Close();
        return path;
    }

    // Opens the database in the program's list, as the program does.
    int OpenDatabaseFile(const std::string &path, int kind) override {
        ++programOpens;
        std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(kind);
        if (!db || !db->Exists(TDBMString(path)))
            return 3;
        db->SetPath(TDBMString(path));
        if (db->Open(TDBMDataBase::kAccessAsAllowed) != 0)
            return 3;
        WORD_ID id = CDBHDatabaseList::kNoId;
        if (GetDatabaseList()->AddEngineDatabase(db, id) != 0)
            return 6;
        CDBHDatabase *handle = nullptr;
        GetDatabaseList()->GetDatabase(id, handle);
        GetDatabaseList()->SetCurrentDatabase(id);
        if (CDatabaseEventSource *events = GetDatabaseEventSource())
            events->NotifyDatabaseOpened(handle);
        return 0;
    }

    // The record id of the i-th reference of a database made here.
    std::string Id(const std::string &name, size_t i) {
        return KWServices::MakeRecordIdXml(name, recordNumbers[name].at(i));
    }

    ZorlScratch scratch;
    std::map<std::string, std::vector<uint32_t>> recordNumbers;
    std::vector<uint16_t> closedIds;
    int programOpens = 0;
};

// Three generic references: two by Smith, one with a "cell" title and one by Jones.
inline std::vector<RefBuilder> SampleReferences() {
    std::vector<RefBuilder> refs(3);
    refs[0].Id("1").Title("Cell biology of the mouse").Authors({"Smith, J."}).Keywords({"mouse"}).Year(1999);
    refs[1].Id("2").Title("Cellular structures").Authors({"Jones, A."}).Keywords({"cell"}).Year(2000);
    refs[2].Id("3").Title("Plant growth").Authors({"Smith, J."}).Keywords({"plants"}).Year(2001);
    return refs;
}
