// Tests of the filter document: a new and an opened filter, labels, the
// reference separator kinds, the tag walks, the update hints, and the save
// paths with their checks and the protection of a maker's filters.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CapModel.h"
#include "CapModelEdit.h"
#include "OstrelStrings.h"
#include "OstrelTestEnv.h"
#include "ui_types.h"

using namespace ostreltest;

namespace {

// Each test makes a COstrelCapDoc with New() or opens one from a file, changes it through the
// document's own calls, then checks the model, the hints sent to views or the file on disk. Tags
// are addressed by a CTagPosition: a default one reaches the common definitions, {false, 0, 1, 0}
// the first own tag of the second reference type, and {true, 0, 1, 0} that type's entry for the
// first common tag. Those positions count from 0, while the database and reference type numbers
// taken by the other calls count from 1. Answers to message boxes and file dialogs are queued on
// prompts before the call that raises them.
class Doc : public OstrelTest {
protected:
    std::unique_ptr<COstrelCapDoc> New() {
        auto doc = std::make_unique<COstrelCapDoc>();
        // As in MFC, a document with this flag set deletes itself when it closes or loses its last
        // view, which would clash with the unique_ptr that owns it here.
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
    // Writes a filter file that carries the maker flag (the editor never
    // writes one itself).
    std::string MakeMakerFilter(const std::string &name) {
        CCapService s;
        EXPECT_EQ(s.Load(Shipped("VUZ.cap")), 0);
        // This flag is what makes the opened document report itself as not editable and sends its
        // saves to Save As.
        s.fProperties.fReadOnly = 1;
        std::string raw = dir / "raw.bin";
        std::FILE *f = std::fopen(raw.c_str(), "wb");
        EXPECT_EQ(s.WriteModel(f), 0);
        // The stream must be closed before the compression reads the file by name, or bytes still
        // in its buffer would be missing.
        std::fclose(f);
        std::string path = dir / name;
        EXPECT_EQ(CompressFilterFile(raw, path), 0);
        return path;
    }
    // Answers a file dialog with a chosen path. A default UiFileAnswer{} stands for a cancelled
    // dialog.
    UiFileAnswer File(const std::string &path) { return UiFileAnswer{true, {path}}; }
};

TEST_F(Doc, NewFilterHasOneOfEverything) {
    auto doc = New();
    EXPECT_EQ(doc->GetDatabaseCount(), 1);
    EXPECT_EQ(doc->GetRefTypeCount(1), 1);
    std::string identifier;
    int number = 0;
    doc->GetRefType(1, 1, identifier, number);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(doc->GetTagCount(CTagPosition{}), 1);
    EXPECT_TRUE(doc->IsNew());
    EXPECT_FALSE(doc->IsModified());
    // The check returns a description of what is broken, so an empty string means that every rule
    // holds.
    EXPECT_EQ(CheckFilterInvariants(*doc->GetService()), "");
}

TEST_F(Doc, OpeningAMissingFilterTellsTheCode) {
    prompts->ExpectMessageBox("6029", IDOK);
    COstrelCapDoc doc;
    // The document lives on the stack, so it must not delete itself.
    doc.m_bAutoDelete = FALSE;
    EXPECT_FALSE(doc.OnOpenDocument(dir / "none.cap"));
    EXPECT_EQ(doc.LastError(), 6029);
}

TEST_F(Doc, Labels) {
    auto doc = New();
    std::string label;
    // The label falls back in steps: the description as it is, else the identifier in quotes, else
    // the placeholder.
    EXPECT_EQ(doc->GetDatabaseLabel(1, label), "<None specified>");
    doc->SetDatabaseIdentifier(1, "VUZ");
    EXPECT_EQ(doc->GetDatabaseLabel(1, label), "\"VUZ\"");
    doc->SetDatabaseDescription(1, "Tagged");
    EXPECT_EQ(doc->GetDatabaseLabel(1, label), "Tagged");
    EXPECT_EQ(doc->GetRefTypeLabel(1, 1, label), "Journal");
    CTagPosition own{false, 0, 0, 0};
    doc->AddTag(own);
    doc->SetTagField(own, 7);
    // A tag without text is labelled with the name of its destination field; once it has text, the
    // quoted visible form takes over.
    EXPECT_EQ(doc->GetTagLabel(own, label, 33), "Keywords");
    doc->SetTagText(own, "KW\xB7-");
    EXPECT_EQ(doc->GetTagLabel(own, label, 33), "\"KW\xB7-\"");
    int include = 0, field = 0;
    std::string text;
    doc->GetTag(own, include, text, field);
    // SetTagText takes the visible form and GetTag returns the stored one, so \xB7 has become a
    // space.
    EXPECT_EQ(text, "KW -");
}

TEST_F(Doc, ReferenceSeparatorKinds) {
    auto doc = New();
    struct Case {
        int kindSet;
        std::string text;
        int kindRead;
        // Text made only of line-end glyphs reads back as kind 2 even when it was set as kind 0.
        // Its blank lines are one fewer than its glyphs: three give 2, two give 1. The other kinds
        // report 1.
        int blankLines;
    } cases[] = {
        {2, "\xB6\xB6\xB6", 2, 2}, {1, "ER\xB7\xB7-", 1, 1}, {0, "TY\xB7\xB7-", 0, 1},
        {3, "TY", 3, 1},           {4, "ER", 4, 1},          {0, "\xB6\xB6", 2, 1},
    };
    for (const Case &c : cases) {
        doc->SetReferenceSeparator(c.kindSet, c.text);
        int kind = -1;
        std::string text;
        doc->GetReferenceSeparator(kind, text);
        EXPECT_EQ(kind, c.kindRead) << c.text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(doc->GetBlankLineCount(), c.blankLines) << c.text;
    }
}

TEST_F(Doc, WalkOverTheWholeFilter) {
    auto doc = New();
    doc->SetTagText(CTagPosition{}, "C");
    doc->AddRefType(1);
    doc->AddTag(CTagPosition{false, 0, 0, 0});
    doc->SetTagText(CTagPosition{false, 0, 0, 0}, "A");
    doc->AddTag(CTagPosition{false, 0, 1, 0});
    doc->SetTagText(CTagPosition{false, 0, 1, 0}, "B");
    // Gives the second type its own text for the common tag, so that the walk can tell this entry
    // from the first type's, which still follows the definition.
    doc->SetTagText(CTagPosition{true, 0, 1, 0}, "C1");
    CTagPosition pos;
    ASSERT_EQ(doc->FirstTagOverall(pos), 0);
    std::vector<std::string> seen;
    std::string text;
    while (doc->NextTagOverall(pos, text) == 0)
        seen.push_back(text);
    // The common definitions come first, then for each reference type its common entries and its
    // own tags: C is the definition, C and A belong to the first type, C1 and B to the second.
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "C", "A", "C1", "B"}));
    // A finished walk stays finished; another call does not start it again.
    EXPECT_EQ(doc->NextTagOverall(pos, text), -1);

    CTagPosition own{false, 0, 1, 0};
    // FirstTag only sets up the walk, and the first NextTag call delivers the first tag. Unlike
    // the overall walk, this one stays within the list of one position.
    ASSERT_EQ(doc->FirstTag(own), 0);
    int include = 0, field = 0;
    EXPECT_EQ(doc->NextTag(own, include, text, field), 0);
    EXPECT_EQ(text, "B");
    EXPECT_EQ(doc->NextTag(own, include, text, field), -1);
    CTagPosition missing{false, 0, 5, 0};
    EXPECT_EQ(doc->FirstTag(missing), -1);
}

TEST_F(Doc, ChangesSendTheirHints) {
    auto doc = New();
    auto target = New();
    HintRecorder view, targetView;
    doc->AddView(&view);
    target->AddView(&targetView);
    doc->AddRefType(1);
    doc->SetDatabaseIdentifier(1, "X");
    doc->SetDatabaseDescription(1, "X");
    doc->SetRefTypeIdentifier(1, 2, "Y");
    doc->SetRefTypeNumber(1, 2, 5);
    doc->AddTag(CTagPosition{});
    doc->AddTag(CTagPosition{false, 0, 1, 0});
    doc->MoveRefType(1, 1, 2);
    doc->CopyDatabase(1, target.get());
    doc->CopyRefType(1, 1, target.get(), 2);
    // AddRefType leaves no hint here, and the two copies at the end notify the target alone.
    // Reference type hints carry the type number in the high word and the database number in the
    // low one, so type 2 of database 1 gives 2 * 65536 + 1. A change to the common tags carries
    // -1.
    EXPECT_EQ(view.hints, (std::vector<std::pair<int, int>>{{kHintDatabaseIdentifier, 1},
                                                            {kHintDatabaseDescription, 1},
                                                            {kHintRefTypeIdentifier, 2 * 65536 + 1},
                                                            {kHintRefType, 2 * 65536 + 1},
                                                            {kHintUpdateTags, -1},
                                                            {kHintUpdateTags, 1 * 65536 + 1},
                                                            {kHintRefTypeMove, 1}}));
    EXPECT_EQ(targetView.hints,
              (std::vector<std::pair<int, int>>{{kHintUpdateDatabases, 0}, {kHintUpdateRefTypes, 2}}));
    EXPECT_EQ(target->GetDatabaseCount(), 2);
    // The copied database brought its two reference types along, and CopyRefType then added a
    // third.
    EXPECT_EQ(target->GetRefTypeCount(2), 3);
    EXPECT_TRUE(target->IsModified());
    EXPECT_EQ(CheckFilterInvariants(*target->GetService()), "");
    // The recorders are declared after the documents and are destroyed before them, so they are
    // detached here to leave no document pointing at a dead view.
    doc->RemoveView(&view);
    target->RemoveView(&targetView);
}

TEST_F(Doc, CommonEntryGivenTheCommonTextFollowsIt) {
    auto doc = New();
    doc->SetTagText(CTagPosition{}, "TI\xB7-");
    CTagPosition entry{true, 0, 0, 0};
    doc->SetTagText(entry, "T1\xB7-");
    EXPECT_EQ(doc->GetTagObject(entry).fEntry->fTagOverride.View(), "T1 -");
    // Giving an entry the very text of its definition removes the override instead of storing an
    // equal one, so the entry follows later changes of the definition again.
    doc->SetTagText(entry, "TI\xB7-");
    EXPECT_TRUE(doc->GetTagObject(entry).fEntry->fTagOverride.IsEmpty());
    doc->SetTagInclude(CTagPosition{}, 0); // a common definition has no include flag
    int include = 0, field = 0;
    std::string text;
    doc->GetTag(CTagPosition{}, include, text, field);
    EXPECT_EQ(include, 1);
}

TEST_F(Doc, CopyTagBetweenDocumentsCopiesItsDefinition) {
    auto doc = New();
    auto target = New();
    CTagPosition own{false, 0, 0, 0};
    doc->AddTag(own);
    doc->SetTagText(own, "AU");
    doc->SetTagField(own, 4);
    doc->SetTagInclude(own, 0);
    doc->CopyTag(own, target.get(), CTagPosition{false, 0, 0, 0});
    COstrelTagObject copied = target->GetTagObject(CTagPosition{false, 0, 0, 0});
    ASSERT_TRUE(copied);
    // The copied entry must point at the definition made in the target. A link to the source's
    // definition would dangle once that document is gone.
    EXPECT_EQ(copied.fEntry->fDefinition, copied.fDefinition);
    EXPECT_EQ(copied.fDefinition->fTag.View(), "AU");
    EXPECT_EQ(copied.fEntry->fInclude, 0);
    EXPECT_NE(copied.fDefinition, doc->GetTagObject(own).fDefinition);
    // Copying an own tag to the common position appends it as a further common definition, so the
    // count goes from 1 to 2.
    doc->CopyTag(own, target.get(), CTagPosition{});
    EXPECT_EQ(target->GetTagCount(CTagPosition{}), 2);
    EXPECT_EQ(CheckFilterInvariants(*target->GetService()), "");
}

TEST_F(Doc, CopyTagIntoItsOwnListKeepsTheSource) {
    auto doc = New();
    CTagPosition own{false, 0, 0, 0};
    doc->AddTag(own);
    doc->SetTagText(own, "AU");
    doc->SetTagInclude(own, 0);
    CTagPosition entry{true, 0, 0, 0};
    doc->SetTagText(entry, "OWN");
    // Source and target share their lists here, and repeated copies make those lists grow. Growth
    // can move the entries in memory, so a copy that kept a reference to its source entry across
    // the append would read freed storage.
    for (int i = 0; i < 20; ++i) {
        doc->CopyTag(own, doc.get(), own);
        doc->CopyTag(entry, doc.get(), CTagPosition{});
    }
    // One original and twenty copies. The common list ends at 21 as well, since a new filter
    // starts with one common tag.
    ASSERT_EQ(doc->GetTagCount(own), 21);
    for (own.fTag = 0; own.fTag < 21; ++own.fTag) {
        COstrelTagObject tag = doc->GetTagObject(own);
        EXPECT_EQ(tag.fDefinition->fTag.View(), "AU");
        EXPECT_EQ(tag.fEntry->fInclude, 0);
    }
    EXPECT_EQ(doc->GetTagCount(CTagPosition{}), 21);
    EXPECT_EQ(CheckFilterInvariants(*doc->GetService()), "");
}

TEST_F(Doc, UntitledFilterAsksForAFileAndStampsTheUser) {
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Root::CurrentUser,
                                        "Software\\Orvid Kestrelwood\\Vellicor 11.0 User Info", key),
              0);
    // The name has to be in the settings before the save, which stamps it into the file as both
    // creator and last modifier.
    ASSERT_EQ(key.SetString("User Name", "Ada Quill"), 0);
    auto doc = New();
    HintRecorder view;
    doc->AddView(&view);
    doc->SetServiceName("Mine", "");
    // With a service name, a tag format and a reference separator all set, the save has nothing to
    // complain about and goes straight to the file question.
    doc->SetTagFormat("\\u\\u\xB7-");
    doc->SetReferenceSeparator(0, "TY");
    std::string path = dir / "mine.cap";
    prompts->ExpectFile(File(path));
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsNew());
    // The first change to a clean document announces that it can be saved, and the completed save
    // sends the last hint.
    EXPECT_EQ(view.hints.front().first, kHintCanSave);
    EXPECT_EQ(view.hints.back().first, kHintFileSave);
    doc->RemoveView(&view);
    auto again = Open(path);
    std::string name, description;
    again->GetServiceName(name, description);
    // The name reads back from the file with an asterisk that SetServiceName was not given.
    EXPECT_EQ(name, "Mine*");
    int64_t time;
    int version, revision;
    again->GetCreated(name, time, version, revision);
    EXPECT_EQ(name, "Ada Quill");
    again->GetModified(name, time, version, revision);
    EXPECT_EQ(name, "Ada Quill");
}

TEST_F(Doc, SaveChecks) {
    auto doc = New();
    // A missing name ends the save at once. Missing formats are only a question: No stops the
    // save, and Yes goes on to the file dialog, which is cancelled here.
    prompts->ExpectMessageBox("Must specify a service name.", IDOK);
    EXPECT_FALSE(doc->DoFileSave());
    doc->SetServiceName("Mine", "");
    prompts->ExpectMessageBox("Must specify reference and tag formats.", IDNO);
    EXPECT_FALSE(doc->DoFileSave());
    prompts->ExpectMessageBox("Must specify reference and tag formats.", IDYES);
    prompts->ExpectFile(UiFileAnswer{});
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Doc, MakersFilterIsNeverOverwritten) {
    std::string maker = MakeMakerFilter("maker.cap");
    std::string other = MakeMakerFilter("other-maker.cap");
    // Taken before any attempt to save, for the comparison after both refusals.
    std::string bytes = ReadWholeFile(maker);
    auto doc = Open(maker);
    EXPECT_FALSE(doc->IsEditable());
    EXPECT_EQ(doc->GetAccessStringId(), kStrAccessMaker);
    // The document still accepts changes in memory; the protection applies when it is saved.
    doc->SetTagText(CTagPosition{}, "XX");
    // Save turns into Save As, which refuses the filter's own file...
    prompts->ExpectMessageBox("Cannot save modifications to a Tamsell import filter.", IDOK);
    prompts->ExpectFile(File(maker));
    prompts->ExpectMessageBox("Cannot replace a Tamsell import filter.", IDOK);
    EXPECT_FALSE(doc->DoFileSave());
    // ...and any other maker's filter.
    prompts->ExpectFile(File(other));
    prompts->ExpectMessageBox("Cannot replace a Tamsell import filter.", IDOK);
    // An empty path asks for a file directly, so the message about saving modifications does not
    // come first.
    EXPECT_FALSE(doc->DoSave({}));
    EXPECT_EQ(ReadWholeFile(maker), bytes);
    EXPECT_TRUE(doc->IsModified());
    // A copy under a new name is the user's own.
    std::string copy = dir / "copy.cap";
    prompts->ExpectMessageBox("Tamsell", IDOK);
    prompts->ExpectFile(File(copy));
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(doc->GetPathName(), copy);
    auto reopened = Open(copy);
    // The saved copy no longer carries the maker flag, so the last save below needs no queued
    // answers.
    EXPECT_TRUE(reopened->IsEditable());
    reopened->SetTagText(CTagPosition{}, "YY");
    EXPECT_TRUE(reopened->DoFileSave());
}

TEST_F(Doc, ReadOnlyFileGoesToSaveAs) {
    std::string path = CopyShipped("VUZ.cap");
    auto doc = Open(path);
    // The mode changes after the file was opened, so the document has to notice the file's present
    // state, not the one it had when it was loaded.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(doc->GetAccessStringId(), kStrAccessReadOnly);
    prompts->ExpectMessageBox("READ-ONLY", IDOK);
    prompts->ExpectFile(UiFileAnswer{});
    EXPECT_FALSE(doc->DoFileSave());
    ::chmod(path.c_str(), 0644);
}

TEST_F(Doc, SaveAsWritesAnUnchangedFilter) {
    auto doc = Open(CopyShipped("VUZ.cap"));
    std::string copy = dir / "unchanged.cap";
    prompts->ExpectFile(File(copy));
    // Save As must write the file even though nothing was modified, because the target does not
    // exist yet.
    EXPECT_TRUE(doc->DoSave({}));
    EXPECT_TRUE(std::filesystem::exists(copy));
}

TEST_F(Doc, FailedSaveKeepsTheDocumentModified) {
    auto doc = Open(CopyShipped("VUZ.cap"));
    doc->SetTagText(CTagPosition{}, "XX");
    prompts->ExpectMessageBox("Error 6076 occurred saving import filter.", IDOK);
    EXPECT_FALSE(doc->DoSave(dir / "missing/folder/x.cap"));
    // The document and the model each keep a modified flag, and a failed save must clear neither,
    // or the unsaved changes would pass for stored ones.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetService()->fModified);
}

} // namespace
