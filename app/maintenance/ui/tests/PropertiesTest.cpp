// The Database Properties dialog: what it shows of a native database and when it stores the
// author and subject.
#include "MaintenanceDbFixture.h"

#include "maintenance/ui/CDBProperties.h"

namespace {

class PropertiesTest : public MaintenanceDbTest {};

TEST_F(PropertiesTest, ShowsTheDatabaseAndStoresTheEditedTexts) {
    auto db = OpenDb(base);
    prompts->ExpectDialog(CDBProperties::kTemplateId, [](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(CDBProperties::kType), "Vellicor Version 12");
        EXPECT_EQ(d.GetDlgItemText(CDBProperties::kReferences), "3");
        EXPECT_EQ(d.GetDlgItemText(CDBProperties::kAccess), "Read-Write Exclusive");
        EXPECT_EQ(d.GetDlgItemText(CDBProperties::kHighestId), "R3");
        EXPECT_EQ(d.GetDlgItemText(CDBProperties::kTextSort), "Character Set Sort (VL8 compatible)");
        EXPECT_NE(d.GetDlgItemText(CDBProperties::kSortLine).find(" + "), std::string::npos);
        d.SetDlgItemText(CDBProperties::kAuthor, "A. Librarian");
        d.SetDlgItemText(CDBProperties::kSubject, "Reading list");
        d.ClickButton(IDOK);
    });
    CDBProperties dlg(db.get());
    dlg.DoModal();
    std::string author, subject;
    EXPECT_EQ(db->GetDatabaseAuthor(author), "A. Librarian");
    EXPECT_EQ(db->GetDatabaseSubject(subject), "Reading list");
}

TEST_F(PropertiesTest, OneReferenceIdIsShownAndOneSortKeyHasNoJoin) {
    const std::string single = scratch.Path("Single");
    MakeDatabase(single, {{"Only", "Someone", 2000}});
    auto db = OpenDb(single);
    EXPECT_EQ(CDBProperties::HighestReferenceId(*db), "R1");
    const int32_t order[6] = {3, 0, 0, 1, 0, 1};
    db->SetStoredSortOrder(order);
    const std::string line = CDBProperties::SortLine(*db);
    EXPECT_EQ(line.find(" + "), std::string::npos);
    EXPECT_NE(line.find(" (descending)"), std::string::npos);
}

TEST_F(PropertiesTest, AReadOnlyDatabaseStoresNothing) {
    auto db = OpenDb(base, 3);
    prompts->ExpectDialog(CDBProperties::kTemplateId, [](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(CDBProperties::kAccess), "Read-Only");
        EXPECT_FALSE(d.GetDlgItem(CDBProperties::kAuthor)->IsWindowEnabled());
        d.SetDlgItemText(CDBProperties::kAuthor, "Changed");
        d.ClickButton(IDOK);
    });
    CDBProperties dlg(db.get());
    dlg.DoModal();
    std::string author;
    EXPECT_EQ(db->GetDatabaseAuthor(author), "");
}

} // namespace
