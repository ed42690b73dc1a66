// The Database Properties dialog: what it shows of a native database and when it stores the
// author and subject.
#include "MaintenanceDbFixture.h"

#include "maintenance/ui/CDBProperties.h"
#include "ui_listctrls.h"

#include <set>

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

TEST_F(PropertiesTest, TheCharacterListFollowsTheTextSort) {
    auto db = OpenDb(base);
    int lineOfA = -1;
    const std::vector<std::string> lines = CDBProperties::CharacterLines(*db, lineOfA);
    ASSERT_GT(lineOfA, 0);
    ASSERT_LT(size_t(lineOfA), lines.size());
    // Upper and lower case sort together, the capital first.
    EXPECT_EQ(lines[size_t(lineOfA)].substr(0, 2), "Aa");
    std::string all;
    for (const std::string &line : lines) {
        EXPECT_LE(line.size(), 32u);
        all += line;
    }
    EXPECT_LT(all.find('9'), all.find('A'));
    std::set<unsigned char> seen(all.begin(), all.end());
    EXPECT_EQ(seen.size(), all.size()) << "each character once";
    for (int code : {1, 31, 127, 128, 141, 158})
        EXPECT_EQ(seen.count(static_cast<unsigned char>(code)), 0u) << code;
    for (int code : {int(' '), int('z'), 200, 255})
        EXPECT_EQ(seen.count(static_cast<unsigned char>(code)), 1u) << code;

    prompts->ExpectDialog(CDBProperties::kTemplateId, [&](CDialog &d) {
        auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(CDBProperties::kCharacters));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), int(lines.size()));
        EXPECT_EQ(list->GetText(static_cast<CDBProperties &>(d).GetLineOfA()).substr(0, 1), "A");
        d.ClickButton(IDCANCEL);
    });
    CDBProperties dlg(db.get());
    dlg.DoModal();
}

} // namespace
