// The definition copy of the type and field editor, its generic-label lookup and the checks
// of its edits and of the copy's two databases.
#include "MaintenanceDbFixture.h"

#include "database/model/TDBMDefinition.h"
#include "maintenance/ui/FieldTypeEdit.h"

#include <filesystem>

namespace {

using namespace fieldtypeedit;

// Fixture with two views of a definition: Dump turns it into text so that two definitions can be
// compared in one check, and ListsEachFieldOnce looks for a field listed twice within a type.
class FieldTypeEditTest : public MaintenanceDbTest {
protected:
    // Every type in type order with its name, flag and fields in field order.
    static std::string Dump(const TDBMDatabaseDef &def) {
        std::string out;
        int t = 0;
        // The call moves t on to the next defined type and returns 0 at the end, which is why t
        // starts at 0 and names the type inside the loop.
        while (def.GetNextRefType(t) != 0) {
            const TDBMRefDefType *type = def.GetRefType(t);
            out += std::to_string(t) + " " + type->GetLabel() + (type->GetInUse() ? " +" : " -") + ":";
            // A position that holds 0 ends the field list. For type 1 below, a line starts with "1
            // Paper +:" and contains " 5=Published" followed by the marks for in use and required.
            for (int pos = 1; pos <= kFields && type->GetFieldAt(pos); ++pos) {
                const int f = type->GetFieldAt(pos);
                const TDBMFieldDefType *field = type->GetField(f);
                out += " " + std::to_string(f) + "=" + field->GetLabel() + (field->GetInUse() ? "+" : "-") +
                       (field->GetIsRequired() ? "!" : "");
            }
            out += "\n";
        }
        return out;
    }
    static bool ListsEachFieldOnce(const TDBMDatabaseDef &def) {
        for (int t = 1; t <= kTypes; ++t) {
            const TDBMRefDefType *type = def.GetRefType(t);
            // A fresh set for every type, since the same field number may appear in different
            // types. Positions holding 0 are skipped and would otherwise count as repeats.
            std::set<int> seen;
            for (int pos = 1; type && pos <= kFields; ++pos)
                if (int f = type->GetFieldAt(pos); f && !seen.insert(f).second)
                    return false;
        }
        return true;
    }
};

TEST_F(FieldTypeEditTest, ADefinitionCopiedFromOneDatabaseToAnotherDumpsEqual) {
    const std::string other = scratch.Path("Other");
    MakeDatabase(other, {{"T", "A", 2000}});
    auto a = OpenDb(base);
    TDBMDatabaseDef &def = *a->GetDatabaseDef();
    TDBMRefDefType *journal = def.GetRefType(1);
    journal->SetLabel("Paper");
    def.GetRefType(2)->SetInUse(0);
    journal->GetField(5)->SetLabel("Published");
    journal->GetField(5)->SetIsRequired(1);
    // Field 5 moves up to third place: the other database lists it further down.
    std::vector<int> order;
    // Collects the present order without field 5, which is put back below at index 2, the third
    // place. Field positions count from 1 and the vector from 0.
    for (int pos = 1; pos <= kFields && journal->GetFieldAt(pos); ++pos)
        if (journal->GetFieldAt(pos) != 5)
            order.push_back(journal->GetFieldAt(pos));
    order.insert(order.begin() + 2, 5);
    // The whole order is written again, because moving one field shifts those behind it.
    // SetFieldAt takes the field first and the position second: index 2 puts field 5 at position
    // 3.
    for (size_t i = 0; i < order.size(); ++i)
        journal->SetFieldAt(order[i], int(i + 1));
    ASSERT_EQ(def.Save(), 0);

    auto b = OpenDb(other);
    EXPECT_EQ(CopyDatabaseDefinition(*a, *b), 0);
    // Copying a database onto itself is not done and is told apart by the result 1.
    EXPECT_EQ(CopyDatabaseDefinition(*a, *a), 1);
    // The target is reopened so that the comparison uses what the copy stored in its files.
    ASSERT_EQ(b->Close(), 0);
    b = OpenDb(other);
    EXPECT_EQ(Dump(*b->GetDatabaseDef()), Dump(def));
    EXPECT_TRUE(ListsEachFieldOnce(*b->GetDatabaseDef()));
}

TEST_F(FieldTypeEditTest, GenericLabelsAreFoundInTheirDisplayForm) {
    auto db = OpenDb(base);
    const TDBMDatabaseDef &def = *db->GetDatabaseDef();
    const std::string title = def.GetRefType(kGenericType)->GetField(3)->GetLabel();
    const std::string attachments = def.GetRefType(kGenericType)->GetField(34)->GetLabel();
    // The numbered form pads the field number to two digits, so field 3 becomes "[03] ".
    EXPECT_EQ(FieldDisplayLabel(3, title, true), "[03] " + title);
    EXPECT_EQ(FieldDisplayLabel(34, attachments, true), "[34] " + attachments);
    EXPECT_EQ(FindFieldByGenericLabel(def, "[03] " + title, true), 3);
    EXPECT_EQ(FindFieldByGenericLabel(def, title, false), 3);
    // The flag must match the form of the text. A plain title looked up as a numbered label is not
    // found, and the answer is 0.
    EXPECT_EQ(FindFieldByGenericLabel(def, title, true), 0);
}

TEST(FieldTypeEditChecks, NamesAndLabelsMustBeSizedAndUnique) {
    const std::vector<std::string> others{"Journal Article", "Book"};
    EXPECT_EQ(CheckTypeName("Thesis", others), "");
    // A failed check answers with the message to show and a passed one with an empty text, so the
    // failures are tested by searching for part of the message.
    EXPECT_NE(CheckTypeName("", others).find("at least one character"), std::string::npos);
    // 256 characters are one more than the longest name allowed.
    EXPECT_NE(CheckTypeName(std::string(256, 'x'), others).find("no greater than 255"), std::string::npos);
    // The comparison ignores case, and the message quotes the name as it was typed.
    EXPECT_NE(CheckTypeName("BOOK", others).find("\"BOOK\" is already in use"), std::string::npos);
    EXPECT_EQ(CheckFieldLabel("Volume", {"Pages"}), "");
    EXPECT_NE(CheckFieldLabel("pages", {"Pages"}).find("Field Label \"pages\""), std::string::npos);
}

TEST_F(FieldTypeEditTest, TheCopysDatabasesMustExistAndDiffer) {
    const std::string other = scratch.Path("Other");
    MakeDatabase(other, {{"T", "A", 2000}});
    const std::string folder = std::filesystem::path(base).parent_path().string();
    struct Case {
        std::string source, target;
        const char *message; // "" when the pair passes
    } cases[] = {
        {"", other, "Neither the Source database nor the Target"},
        {base, scratch.Path("Missing"), "does not exist"},
        {base, folder + "/./Refs.vld", "must not be the same"},
        {"Refs", other, ""},
    };
    // The reference is not const because the check may rewrite both paths. In the last case "Refs"
    // is completed with the folder and comes back equal to base.
    for (Case &c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.target);
        const std::string message = CheckCopyDefinitionPaths(c.source, c.target, folder);
        if (*c.message == 0) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(c.source, base);
            EXPECT_EQ(c.target, other);
        } else {
            // In the third case the target differs from base by "/./" and by the ".vld" ending,
            // yet it must be recognized as the same database.
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

} // namespace
