// The access layer over the real native database: temporary databases made in the
// private temporary folder, a native database in the list of open databases and the
// all-databases view's key labels from the built-in definition.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBView.h"
#include "database/access/TransferIdxSys.h"

namespace {

// Runs handles, the database list and the combined view over native databases in a folder of their
// own. SetUp points the process-wide settings at that folder and registers the native access;
// TearDown undoes the settings before it deletes the folder.
struct NativeAccess : ::testing::Test {
    void SetUp() override {
        // The process number keeps test runs that go on at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("cdbh-native-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same number may have left; an old " Temp DB
        // 1.vld" would shift the numbering.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetTempDatabaseFolder(folder.string());
        SetDefaultAccessRightsSource([] { return 2; });
        RegisterNativeDatabaseAccess();
        GetTransferIdxSys().Clear();
        GetTransferIdxSys().SetUserDataFolder(folder.string());
    }
    void TearDown() override {
        SetNativeDatabaseCreator({});
        SetAllDBDefinitionCreator({});
        SetAllDBCollationReader({});
        SetDefaultAccessRightsSource({});
        SetTempDatabaseFolder("");
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(NativeAccess, TemporaryDatabasesAreNumberedInThePrivateFolder) {
    CDBHDatabase first, second;
    ASSERT_EQ(first.CreateTempDatabase(nullptr), 0);
    // The first database already has its file on disk, so number 1 is taken and this one gets 2.
    ASSERT_EQ(second.CreateTempDatabase(nullptr), 0);
    EXPECT_EQ(first.GetDatabase()->GetPathString(), (folder / " Temp DB 1").string());
    EXPECT_EQ(second.GetDatabase()->GetPathString(), (folder / " Temp DB 2").string());
    EXPECT_TRUE(std::filesystem::exists(folder / " Temp DB 1.vld"));
    EXPECT_EQ(first.IsOpen(), 1);
    EXPECT_EQ(first.GetType(), TDBMDataBase::kKindNative);
}

TEST_F(NativeAccess, ANativeDatabaseJoinsTheListAndTheView) {
    CDBHDatabaseList list("/opt/vellicor/");
    auto owned = std::make_unique<CDBHDatabase>();
    // Kept because AddDatabase empties owned, while the view is still to be compared with this
    // handle's engine.
    CDBHDatabase *handle = owned.get();
    ASSERT_EQ(handle->CreateTempDatabase((folder / "Library").c_str()), 0);
    WORD_ID id = CDBHDatabaseList::kNoId;
    ASSERT_EQ(list.AddDatabase(owned, id), 0);
    EXPECT_EQ(owned, nullptr) << "the list holds it now";
    EXPECT_EQ(id, 1);
    // The view finds its members by the ID the list gave out, and holds the engine itself, not the
    // handle.
    EXPECT_EQ(list.GetAllDatabasesView()->GetMember(1), handle->GetDatabase());
    EXPECT_EQ(list.GetAllDatabasesView()->GetRecordCount(), 0u);
    EXPECT_FALSE(list.GetAllDatabasesView()->GetKeyLabel(TDBMDataBase::kKeyAllAuthors).empty());
    // The name is the last part of the path, without folder or extension.
    EXPECT_EQ(list.GetDatabaseName(id, 0), "Library");
    EXPECT_EQ(list.RemoveDatabase(id), 0);
}

} // namespace
