// Duplicates found during an import go to the duplicates database, which stays open in the
// program afterwards; when the program already has 15 databases open it is closed
// properly instead of being dropped with its files still in use.
#include "CapFolders.h"
#include "CapParse.h"
#include "ImportAutomation.h"
#include "ImportUITestEnv.h"

using namespace vlcom;
using namespace capui;

namespace {

// Finds every reference a duplicate.
class AlwaysDuplicate : public ICapDuplicateCheck {
public:
    int Setup(TDBMDataBase *) override { return 1; }
    int CheckRecord(const TDBMReference &) override { return 1; }
};

} // namespace

class DuplicatesTest : public ImportUITest {
protected:
    // After the program's start, which installs its own duplicate test.
    void FindEveryReferenceDuplicate() {
        SetCapDuplicateCheckFactory([] { return std::make_unique<AlwaysDuplicate>(); });
    }
    void TearDown() override {
        SetCapDuplicateCheckFactory({});
        ImportUITest::TearDown();
    }
};

TEST_F(DuplicatesTest, DuplicatesDatabaseStaysOpenOrIsClosedWhenTheListIsFull) {
    struct Case {
        int others; // databases open besides the target
        bool keptOpen;
    };
    for (const Case c : {Case{0, true}, Case{CDBHDatabaseList::kMaxOpen - 1, false}}) {
        SCOPED_TRACE(c.others);
        ASSERT_TRUE(Start());
        FindEveryReferenceDuplicate();
        const std::string db = OpenNewDatabase("Target");
        for (int i = 0; i < c.others; ++i)
            OpenNewDatabase("Other" + std::to_string(i));
        const std::string dups = root + "/dbs/Dups";
        CapWriteString(shellstr::kSecCapture, kValDuplicateDatabase, dups);
        SetCapture(kValDuplicateReference, CCapParse::kDuplicatesDatabase);
        CapWriteInt(shellstr::kSecReferenceEdit, kValCheckDupRef, 1);
        const int openBefore = app->GetDatabaseList()->GetCount();
        {
            IDispatch *obj = new CBaseObject<CImportTaggedReference>();
            obj->AddRef();
            CDispatchDriver d;
            d.Attach(obj);
            EXPECT_TRUE(d.Call("SetTargetDatabase", {Variant::Str(db)}).GetBool());
            EXPECT_TRUE(d.Call("SetImportFormat", {Variant::Str(GetImportFolder() + "VUZ.cap")}).GetBool());
            ASSERT_TRUE(d.Call("BeginImport").GetBool());
            EXPECT_TRUE(d.Call("ProcessReference", {Variant::Str("TY  - JOUR\r\nT1  - Twice\r\nER  - \r\n")})
                            .GetBool());
            d.Call("EndImport");
        }
        EXPECT_EQ(Titles(db).size(), 0u); // the duplicate went to the duplicates database
        EXPECT_EQ(app->GetDatabaseList()->IsDatabaseOpen(dups, TDBMDataBase::kKindNative),
                  c.keptOpen ? 1 : 0);
        EXPECT_EQ(app->GetDatabaseList()->GetCount(), openBefore + (c.keptOpen ? 1 : 0));
        if (!c.keptOpen) {
            // Closed properly: it opens exclusively and holds the duplicate.
            std::unique_ptr<TDBMDataBase> again = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
            again->SetPath(TDBMString(dups));
            ASSERT_EQ(again->Open(TDBMDataBase::kReadWriteExclusive), 0);
            EXPECT_EQ(again->GetRecordCount(), 1u);
            again->Close();
        } else {
            EXPECT_EQ(Titles(dups), std::vector<std::string>{"Twice"});
        }
        StopApp();
        std::filesystem::remove_all(root + "/dbs");
        std::filesystem::create_directories(root + "/dbs");
    }
}
