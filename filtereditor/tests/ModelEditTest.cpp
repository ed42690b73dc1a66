// Tests of the filter model's editing operations: removal with relinking,
// appends after removals, reordering, deep copies within and between filters,
// and the entry rule of common-tag entries. Every case ends with the model's
// invariants checked.
#include <gtest/gtest.h>

#include "CapModel.h"
#include "CapModelEdit.h"
#include "CapParseOptions.h"

namespace {

// The tests build small filters in memory, edit them through the model's functions and check that
// entries stay linked to their definitions. Definitions are held by pointer in a filter's
// fCommonTags or a reference type's fTags, and each type keeps matching lists of entries,
// fCommonInfos and fTagInfos, whose indices run parallel to them. Removing, moving or copying a
// definition therefore has to treat the entries alike. The fixture makes a new filter for each
// test, and its TearDown checks the invariants after the test body.
CCapBuffer Text(const char *s) {
    CCapBuffer b;
    b.Assign(s);
    return b;
}

// A filter with `commons` common tags ("C0", "C1", ...) and one database of
// two reference types, each with one own tag.
std::unique_ptr<CCapService> MakeFilter(int commons) {
    auto s = std::make_unique<CCapService>();
    for (int i = 0; i < commons; ++i) {
        AddCommonTag(*s);
        s->fCommonTags.back()->fTag = Text(("C" + std::to_string(i)).c_str());
    }
    s->AddDatabase();
    for (int r = 0; r < 2; ++r) {
        // AddRefType needs the filter because a new type gets one entry for each common tag, so
        // the common tags are made first.
        s->fDatabases[0]->AddRefType(*s);
        auto &type = *s->fDatabases[0]->fRefTypes.back();
        // The types are numbered 1 and 2, which lets a test recognise them after a move.
        type.fRefType = r + 1;
        type.AddTag();
        type.fTags.back()->fTag = Text(("T" + std::to_string(r)).c_str());
    }
    return s;
}

class ModelEdit : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(CheckFilterInvariants(*s), ""); }
    std::unique_ptr<CCapService> s = MakeFilter(3);
    // Looks the type up by its present position, so after a move or removal the same index may
    // give another type.
    CCapRefTypeDefinition &Type(int r) { return *s->fDatabases[0]->fRefTypes[static_cast<size_t>(r)]; }
};

TEST_F(ModelEdit, RemovingCommonTagShiftsEveryReferenceTypesEntries) {
    // The override marks entry 1. Once common tag 0 is gone it must be found at index 0, and the
    // entry behind it must read C2 through its definition.
    Type(0).fCommonInfos[1].fTagOverride = Text("own1");
    RemoveCommonTag(*s, 0);
    ASSERT_EQ(s->CommonTagCount(), 2);
    EXPECT_EQ(s->fCommonTags[0]->fTag.View(), "C1");
    for (int r = 0; r < 2; ++r)
        ASSERT_EQ(Type(r).fCommonInfos.size(), 2u);
    EXPECT_EQ(Type(0).fCommonInfos[0].GetTag().View(), "own1");
    EXPECT_EQ(Type(0).fCommonInfos[1].GetTag().View(), "C2");
}

TEST_F(ModelEdit, RemoveThenAddCommonTagGivesEveryTypeAnEntryForIt) {
    RemoveCommonTag(*s, 1);
    // The 1 reports success, not a position or a count: two tags remain before this call, and
    // AddTag returns 1 for an empty list too.
    ASSERT_EQ(AddCommonTag(*s), 1);
    s->fCommonTags.back()->fTag = Text("NEW");
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(Type(r).fCommonInfos.size(), 3u);
        EXPECT_EQ(Type(r).fCommonInfos[2].GetTag().View(), "NEW");
    }
}

TEST_F(ModelEdit, RemovingTheOnlyTagThenAddingLinksTheNewEntry) {
    RemoveTag(Type(0), 0);
    EXPECT_TRUE(Type(0).fTags.empty());
    EXPECT_TRUE(Type(0).fTagInfos.empty());
    ASSERT_EQ(Type(0).AddTag(), 1);
    // The new entry must link to the new definition, not to the one that was just removed.
    EXPECT_EQ(Type(0).fTagInfos[0].fDefinition, Type(0).fTags[0].get());
}

TEST_F(ModelEdit, OutOfRangeRemovalsChangeNothing) {
    std::string before = std::to_string(s->CommonTagCount()) + std::to_string(Type(0).TagCount());
    // The indices are one past the end, negative or far beyond it, and the last two calls work on
    // empty lists.
    RemoveCommonTag(*s, 3);
    RemoveCommonTag(*s, -1);
    RemoveTag(Type(0), 1);
    RemoveDatabase(*s, 5);
    RemoveRefType(*s->fDatabases[0], 2);
    CCapReplaceList empty;
    RemoveAt(empty, 0);
    CCapCharRun run;
    RemoveAt(run, 0);
    EXPECT_EQ(std::to_string(s->CommonTagCount()) + std::to_string(Type(0).TagCount()), before);
    EXPECT_EQ(s->DatabaseCount(), 1);
    EXPECT_EQ(s->fDatabases[0]->RefTypeCount(), 2);
}

TEST_F(ModelEdit, ReorderingKeepsLinks) {
    // Marks the second type's entry for C0, to show that the entries move along with their
    // definition.
    Type(1).fCommonInfos[0].fInclude = 0;
    MoveCommonTag(*s, 0, 2);
    EXPECT_EQ(s->fCommonTags[2]->fTag.View(), "C0");
    EXPECT_EQ(Type(1).fCommonInfos[2].fInclude, 0);
    Type(0).AddTag();
    Type(0).fTags.back()->fTag = Text("T0b");
    MoveTag(Type(0), 1, 0);
    EXPECT_EQ(Type(0).fTagInfos[0].GetTag().View(), "T0b");
    MoveRefType(*s->fDatabases[0], 0, 1);
    // Position 0 now holds the type that was second.
    EXPECT_EQ(Type(0).fRefType, 2);
}

TEST_F(ModelEdit, CopiedReferenceTypeSharesNothingWithItsSource) {
    RemoveTag(Type(0), 0);
    s->fDatabases[0]->AddRefType(*s);
    CCapRefTypeDefinition &copy = *s->fDatabases[0]->fRefTypes.back();
    ASSERT_EQ(CopyFrom(copy, Type(1), *s), 0);
    ASSERT_EQ(copy.TagCount(), 1);
    EXPECT_NE(copy.fTags[0].get(), Type(1).fTags[0].get());
    // Destroys the source's definition; a copy that shared it would now read freed memory.
    RemoveTag(Type(1), 0);
    EXPECT_EQ(copy.fTags[0]->fTag.View(), "T1");
    CCapRefTypeDefinition empty;
    // Copying an empty type over a filled one must drop the old tags. The source has no common
    // entries either, yet the copy still needs one for each common tag of the filter to pass the
    // check in TearDown.
    ASSERT_EQ(CopyFrom(copy, empty, *s), 0);
    EXPECT_EQ(copy.TagCount(), 0);
}

TEST_F(ModelEdit, SourceSubfieldsAreCopiedAndRelinked) {
    CCapTagDefinition &tag = *Type(0).fTags[0];
    ASSERT_EQ(SetTagParseMethod(tag, kParseSource), 0);
    // Choosing the source method creates options of this type. With any others the cast to a
    // reference would throw.
    auto &parse = dynamic_cast<CCapSourceParse &>(*tag.fOptions);
    AddSubfield(parse);
    AddSubfield(parse);
    parse.fSubfields[1]->fTag = Text("(");
    AddReplace(parse.fSubfields[1]->fReplaceList);
    parse.fSubfields[1]->fReplaceList.fItems[0].fFindFrom = Text("x");
    CCapTagDefinition copy;
    ASSERT_EQ(CopyFrom(copy, tag), 0);
    auto &copied = dynamic_cast<CCapSourceParse &>(*copy.fOptions);
    ASSERT_EQ(copied.fSubfields.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        // Each copied entry must point into the copy's own subfields, and the inequality below
        // shows that these are new objects.
        EXPECT_EQ(copied.fSubfieldInfos[k].fDefinition, copied.fSubfields[k].get());
        EXPECT_NE(copied.fSubfields[k].get(), parse.fSubfields[k].get());
    }
    EXPECT_EQ(copied.fSubfields[1]->fReplaceList.fItems[0].fFindFrom.View(), "x");
    // Removal has to shift the entries together with the subfields, and the source must keep both
    // of its own.
    RemoveSubfield(copied, 0);
    EXPECT_EQ(copied.fSubfieldInfos[0].fDefinition, copied.fSubfields[0].get());
    EXPECT_EQ(parse.fSubfields.size(), 2u);
}

TEST_F(ModelEdit, CommonEntryFollowsTheDefinitionWhenGivenItsText) {
    CCapTagInfo &entry = Type(0).fCommonInfos[0];
    entry.SetTag(Text("XX"), false);
    EXPECT_EQ(entry.fTagOverride.View(), "XX");
    // The entry is given its definition's text, so the override is dropped and the later change to
    // C0new shows through it.
    entry.SetTag(Text("C0"), false);
    EXPECT_TRUE(entry.fTagOverride.IsEmpty());
    s->fCommonTags[0]->fTag = Text("C0new");
    EXPECT_EQ(entry.GetTag().View(), "C0new");
    // Through an own tag's entry the definition takes the text.
    CCapTagInfo &own = Type(0).fTagInfos[0];
    // An override left on an own tag's entry would hide the definition's text, so setting the text
    // has to clear it as well.
    own.fTagOverride = Text("stale");
    own.SetTag(Text("T0x"), true);
    EXPECT_EQ(Type(0).fTags[0]->fTag.View(), "T0x");
    EXPECT_TRUE(own.fTagOverride.IsEmpty());
}

// Copying a reference type into a filter with fewer or more common tags
// matches the common-tag entries by index, drops the extra ones and gives the
// missing ones default entries.
TEST_F(ModelEdit, CopyBetweenFiltersWithDifferentCommonTagCounts) {
    // The source has three common tags, so one target has fewer and the other more.
    for (int targetCommons : {1, 5}) {
        auto target = MakeFilter(targetCommons);
        Type(0).fCommonInfos[0].fInclude = 0;
        Type(0).fCommonInfos[2].fTagOverride = Text("own2");
        target->fDatabases[0]->AddRefType(*target);
        CCapRefTypeDefinition &copy = *target->fDatabases[0]->fRefTypes.back();
        ASSERT_EQ(CopyFrom(copy, Type(0), *target), 0);
        EXPECT_EQ(CheckFilterInvariants(*target), "");
        ASSERT_EQ(copy.fCommonInfos.size(), static_cast<size_t>(targetCommons));
        EXPECT_EQ(copy.fCommonInfos[0].fInclude, 0);
        if (targetCommons == 5) {
            EXPECT_EQ(copy.fCommonInfos[2].fTagOverride.View(), "own2");
            // Entries 3 and 4 have no counterpart in the source: they start out included and take
            // their text from the target's definitions.
            EXPECT_EQ(copy.fCommonInfos[3].fInclude, 1);
            EXPECT_EQ(copy.fCommonInfos[4].GetTag().View(), "C4");
        }
        ASSERT_EQ(target->fDatabases[0]->AddRefType(*target), 1);
        CCapDatabase dbCopy;
        // The new database is not part of the target yet, so the filter passed in decides how many
        // common entries its types get.
        ASSERT_EQ(CopyFrom(dbCopy, *s->fDatabases[0], *target), 0);
        for (const auto &type : dbCopy.fRefTypes)
            EXPECT_EQ(type->fCommonInfos.size(), static_cast<size_t>(targetCommons));
    }
}

TEST_F(ModelEdit, DefaultsFollowTheirElements) {
    CCapDatabase &db = *s->fDatabases[0];
    for (int r = 0; r < 3; ++r) {
        db.AddRefType(*s);
        db.fRefTypes.back()->fRefType = 10 + r;
    }
    auto defaultNumber = [&] { return db.GetDefaultRefType() ? db.GetDefaultRefType()->fRefType : -1; };
    // The types are now numbered 1, 2, 10, 11, 12. Moving index 3 to 0 gives 11, 1, 2, 10, 12, and
    // moving 1 to 4 gives 11, 2, 10, 12, 1, so the default index has to go from 3 to 0 and stay
    // there.
    db.fDefaultRefType = 3; // number 11
    MoveRefType(db, 3, 0);
    EXPECT_EQ(defaultNumber(), 11);
    MoveRefType(db, 1, 4);
    EXPECT_EQ(defaultNumber(), 11);
    RemoveRefType(db, 4);
    EXPECT_EQ(defaultNumber(), 11);
    // Removes the default type itself, after which the default falls back to index 0.
    RemoveRefType(db, 0);
    EXPECT_EQ(db.fDefaultRefType, 0);
    s->AddDatabase();
    s->fDefaultDatabase = 1;
    RemoveDatabase(*s, 0);
    EXPECT_EQ(s->fDefaultDatabase, 0);
    // With no database left the default index is still 0, so it alone does not prove that a
    // database exists.
    RemoveDatabase(*s, 0);
    EXPECT_EQ(s->fDefaultDatabase, 0);
}

TEST_F(ModelEdit, ResetsGiveDefaults) {
    CCapTagDefinition &tag = *Type(0).fTags[0];
    SetTagParseMethod(tag, kParseAuthor);
    tag.fDestination = 4;
    Reset(tag);
    EXPECT_EQ(tag.fParseMethod, 0);
    EXPECT_EQ(tag.fOptions, nullptr);
    EXPECT_EQ(tag.fRemoveTag, 1);
    EXPECT_TRUE(tag.fTag.IsEmpty());
    CCapReplace item;
    item.fForward = 2;
    item.fNumberToReplace = 3;
    Reset(item);
    EXPECT_EQ(item.fForward, 1);
    EXPECT_EQ(item.fNumberToReplace, 0);
    // A copy of the entry: resetting it clears its link, while the one in the filter stays linked
    // and passes the check in TearDown.
    CCapTagInfo info = Type(0).fTagInfos[0];
    info.fInclude = 0;
    Reset(info);
    EXPECT_EQ(info.fInclude, 1);
    EXPECT_EQ(info.fDefinition, nullptr);
}

} // namespace
