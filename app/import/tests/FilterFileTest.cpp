// Tests of the filter model and its compressed file: the bytes of a saved
// filter, round trips of every record, the save rules (unmodified, stars,
// read-only, failures that keep the old file) and damaged or foreign files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "CapDisplay.h"
#include "CapFolders.h"
#include "CapParseOptions.h"
#include "CapShippedFilters.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"
#include "TCompressedFile.h"

using namespace importtest;

namespace {

// Compresses raw stream bytes into a filter file.
std::string MakeFilterFile(const ImportEnv &env, const std::string &raw, const std::string &name) {
    // Each call overwrites the same raw file, so a caller gets one filter file at a time from it.
    std::string rawPath = env.Path("tmp/raw.bin");
    WriteFile(rawPath, raw);
    std::string path = env.Path(name);
    EXPECT_EQ(CompressFilterFile(rawPath, path), 0);
    return path;
}

// Returns up to n bytes from the start of the decompressed stream. The string is cut to the count
// Decode reports, so a stream that ends early gives a shorter string and fails the comparison.
std::string DecodeRaw(const std::string &path, int n) {
    TCompressedFile f;
    int bit = 0;
    EXPECT_TRUE(f.OpenForRead(path.c_str(), 384, &bit));
    // OpenForRead sets the bit position at which Decode goes on, so the same variable is passed to
    // both.
    EXPECT_EQ(bit, 4624);
    std::string out(static_cast<size_t>(n), '\0');
    int got = 0;
    f.Decode(&bit, reinterpret_cast<uint8_t *>(out.data()), n, &got);
    out.resize(static_cast<size_t>(got));
    return out;
}

class FilterFile : public ImportEnv {};

TEST_F(FilterFile, SavedBytesStartWithMarkerVersionAndOneStar) {
    CCapService s;
    s.fServiceName = "Test**";
    s.SetModified();
    std::string path = Path("test.cap");
    ASSERT_EQ(s.Save(path, false), 0);
    // 0xC9 is 201, the version a loaded filter reports, stored with its low byte first after the
    // 0xFF marker. The name follows with its ending zero. The length is given explicitly because
    // the zero bytes would otherwise end the string early.
    EXPECT_EQ(DecodeRaw(path, 8), std::string("\xFF\xC9\x00Test*\x00", 9).substr(0, 8));
    EXPECT_EQ(DecodeRaw(path, 9), std::string("\xFF\xC9\x00Test*\x00", 9));
    // Saving also changes the object: the extra star is dropped from the name in memory, and the
    // modified flag is cleared.
    EXPECT_EQ(s.fServiceName, "Test*");
    EXPECT_EQ(s.fModified, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("tmp/capdef.$$$")));

    // Unmodified and not as new: nothing is written.
    std::filesystem::remove(path);
    // The save above cleared the flag, so this call returns 0 without creating the file just
    // removed.
    EXPECT_EQ(s.Save(path, false), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FilterFile, SaveRefusals) {
    CCapService stars;
    stars.fServiceName = "***";
    stars.SetModified();
    // A name made of stars alone counts as no name, so the save is refused before a file appears.
    EXPECT_EQ(stars.Save(Path("stars.cap"), false), kCapNoFilter);
    EXPECT_FALSE(std::filesystem::exists(Path("stars.cap")));

    CCapService readOnly;
    readOnly.fServiceName = "Maker";
    readOnly.fProperties.fReadOnly = 1;
    readOnly.SetModified();
    // Asking to save as new does not get round the read-only property.
    EXPECT_EQ(readOnly.Save(Path("ro.cap"), true), kCapReadOnlyFilter);
    EXPECT_FALSE(std::filesystem::exists(Path("ro.cap")));

    CCapService fresh;
    // Nothing was set on this filter. Saving as new passes over the shortcut for unmodified
    // filters, so the missing name is reported instead of 0.
    EXPECT_EQ(fresh.Save(Path("new.cap"), true), kCapNoFilter);
}

TEST_F(FilterFile, FailedSaveKeepsTheOldFilter) {
    CCapService s;
    BuildVuzFilter(s);
    std::string path = Path("keep.cap");
    ASSERT_EQ(s.Save(path, true), 0);
    std::string before = ReadFile(path);
    // The raw stream cannot be written: the temporary folder is gone.
    std::filesystem::remove_all(Path("tmp"));
    s.SetModified();
    EXPECT_EQ(s.Save(path, false), kCapTempCreateError);
    // The flag stays set after a failed save. If it were cleared, the next save would take the
    // filter for unmodified and skip it, losing the changes.
    EXPECT_EQ(s.fModified, 1);
    EXPECT_EQ(ReadFile(path), before);
    // Put back so that the next failure comes from the target path and not from the raw stream.
    std::filesystem::create_directories(Path("tmp"));
    // The target cannot be created: the old file stays whole as well.
    s.SetModified();
    EXPECT_EQ(s.Save(Path("nofolder/keep.cap"), false), kCapFilterCreateError);
    // The raw stream could be written this time, and it has to be removed even though the save
    // failed afterwards.
    EXPECT_FALSE(std::filesystem::exists(Path("tmp/capdef.$$$")));
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(FilterFile, RoundTripKeepsTheWholeTree) {
    CCapService s;
    BuildVuzFilter(s);
    s.fTextStyle.fAttributes[CCapTextStyle::kItalic].fStart.Assign("<i>");
    s.fTextStyle.fAttributes[CCapTextStyle::kItalic].fStop.Assign("</i>");
    // A reprint tag with status off and a source tag with two subfields.
    s.AddCommonTag();
    // The reference stays valid when AddCommonTag is called again below: the list holds pointers,
    // so its growth does not move the tag itself.
    CCapTagDefinition &rp = *s.fCommonTags.back();
    rp.fParseMethod = kParseReprint;
    rp.CreateParseOptions(kParseReprint);
    auto *opt = dynamic_cast<CCapReprintParse *>(rp.fOptions.get());
    // With the status off the reprint texts are not saved. "changed" is therefore expected to be
    // lost, and the loaded object shows its default text.
    opt->fStatus = 0;
    opt->fNotInFile.Assign("changed");
    s.AddCommonTag();
    CCapTagDefinition &src = *s.fCommonTags.back();
    src.fParseMethod = kParseSource;
    // A source tag has no field of its own here; its two subfields carry the parts.
    src.fDestination = -1;
    src.CreateParseOptions(kParseSource);
    auto *so = dynamic_cast<CCapSourceParse *>(src.fOptions.get());
    so->AddSubfield();
    so->fSubfields.back()->fTag.Assign("vol.");
    so->AddSubfield();
    so->fSubfields.back()->fTag.Assign("p.");
    so->fInOrder = 0;
    CCapReplace r;
    r.fForward = 0;
    r.fFindFrom.Assign("a");
    r.fNumberToReplace = 3;
    src.fReplaceList.fItems.push_back(r);
    // The last info belongs to the source tag just added, whose own destination is -1. After
    // loading, the override of 12 must win over it.
    s.fDatabases[0]->fRefTypes[0]->fCommonInfos.back().fDestinationOverride = 12;
    s.fDatabases[0]->fRefTypes[0]->AddTag();
    s.fDatabases[0]->fRefTypes[0]->fTags.back()->fTag.Assign("XX  -");

    std::string path = Path("round.cap");
    ASSERT_EQ(s.Save(path, true), 0);
    CCapService t;
    ASSERT_EQ(t.Load(path), 0);
    EXPECT_EQ(t.fServiceName, "VUZ Tagged Format*");
    EXPECT_EQ(t.fHeader.fVersion, 201);
    EXPECT_EQ(t.fPath, path);
    EXPECT_EQ(t.fProperties.fDescription, s.fProperties.fDescription);
    EXPECT_EQ(t.fProperties.fCreated, s.fProperties.fCreated);
    EXPECT_EQ(t.fTextStyle.fAttributes[1].fStop.ToText(), "</i>");
    ASSERT_EQ(t.CommonTagCount(), s.CommonTagCount());
    ASSERT_EQ(t.fTagFormat.fSets.size(), 4u);
    EXPECT_EQ(t.fTagFormat.fSets[1].fChars.ToText(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(t.fTagFormat.fSets[2].fChars.ToText(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // The reprint tag was added before the source tag, so it is the last but one. The cast gives
    // null if loading created options of another class, and the ASSERT stops the test before they
    // are used.
    auto *rp2 = dynamic_cast<CCapReprintParse *>(t.fCommonTags[t.fCommonTags.size() - 2]->fOptions.get());
    ASSERT_TRUE(rp2);
    EXPECT_EQ(rp2->fStatus, 0);
    EXPECT_EQ(rp2->fNotInFile.ToText(), "Not In File"); // not written while the status is off
    auto *so2 = dynamic_cast<CCapSourceParse *>(t.fCommonTags.back()->fOptions.get());
    ASSERT_TRUE(so2);
    ASSERT_EQ(so2->fSubfields.size(), 2u);
    EXPECT_EQ(so2->fSubfieldInfos[1].GetTag().ToText(), "p.");
    EXPECT_EQ(so2->fInOrder, 0);
    EXPECT_EQ(t.fCommonTags.back()->fReplaceList.fItems[0].fNumberToReplace, 3);
    const CCapDatabase &db = *t.fDatabases[0];
    EXPECT_EQ(db.RefTypeCount(), s.fDatabases[0]->RefTypeCount());
    const CCapRefTypeDefinition &rt = *db.fRefTypes[0];
    ASSERT_EQ(rt.fCommonInfos.size(), static_cast<size_t>(t.CommonTagCount()));
    // Each info must point at a tag of the loaded filter, in the same order as the common tags. A
    // pointer to the tags of s would break as soon as s is gone.
    for (size_t i = 0; i < rt.fCommonInfos.size(); ++i)
        EXPECT_EQ(rt.fCommonInfos[i].fDefinition, t.fCommonTags[i].get());
    EXPECT_EQ(rt.fCommonInfos.back().GetDestination(), 12);
    // The type's own tags (those it keeps in the notes) and the one added here, last.
    ASSERT_EQ(rt.TagCount(), s.fDatabases[0]->fRefTypes[0]->TagCount());
    EXPECT_EQ(rt.fTagInfos.back().GetTag().ToText(), "XX  -");
    EXPECT_EQ(db.GetDefaultRefType()->fRefType, 33);
}

// Tries the versions on both sides of 201, 0xC8 and 0xCA, and a stream that stops inside the name
// before its ending zero.
TEST_F(FilterFile, VersionsAndDamage) {
    struct Case {
        const char *what;
        std::string raw;
        int status;
    } cases[] = {
        {"version 200", std::string("\xFF\xC8\x00", 3), kCapBadVersion},
        {"version 202", std::string("\xFF\xCA\x00", 3), kCapBadVersion},
        {"cut in the name", std::string("\xFF\xC9\x00Na", 5), kCapFilterReadError},
    };
    for (const Case &c : cases) {
        std::string path = MakeFilterFile(*this, c.raw, "v.cap");
        CCapService s;
        // The database is there to be cleared: a count of 0 after the failed load shows that the
        // old contents do not survive it.
        s.AddDatabase();
        EXPECT_EQ(s.Load(path), c.status) << c.what;
        EXPECT_EQ(s.DatabaseCount(), 0) << c.what;
        EXPECT_EQ(s.fPath, "") << c.what;
    }
    CCapService s;
    EXPECT_EQ(s.Load(Path("none.cap")), kCapFilterNotFound);
    WriteFile(Path("junk.cap"), "not a filter");
    // The file exists but is not a compressed filter, which gives a different status from a
    // missing file.
    EXPECT_EQ(s.Load(Path("junk.cap")), kCapFilterOpenError);
}

TEST_F(FilterFile, TruncatedFileIsRefusedAndClears) {
    CCapService s;
    BuildMedlineFilter(s);
    ASSERT_EQ(s.Save(Path("m.cap"), true), 0);
    // Cut the raw stream at every length; no cut may load or crash.
    const std::string raw = importtest::RawStream(Path("m.cap"));
    ASSERT_GT(raw.size(), 100u);
    // The cuts run from the empty stream in steps of seven and stay below the full length, so each
    // file lacks at least one byte.
    for (size_t cut = 0; cut < raw.size(); cut += 7) {
        std::string path = MakeFilterFile(*this, raw.substr(0, cut), "cut.cap");
        CCapService t;
        int rc = t.Load(path);
        // Which status comes back depends on where the cut falls, so three are accepted. What
        // matters is that none is 0 and that no database is left behind.
        EXPECT_TRUE(rc == kCapFilterReadError || rc == kCapNoMemory || rc == kCapFilterOpenError)
            << cut << " " << rc;
        EXPECT_EQ(t.DatabaseCount(), 0);
    }
    // The uncut stream goes through the same compression and must load. This shows that the
    // refusals above come from the cuts and not from the way the files are made.
    std::string path = MakeFilterFile(*this, raw, "whole.cap");
    CCapService whole;
    EXPECT_EQ(whole.Load(path), 0);
}

TEST(FilterModel, TagInfoOverridesFollowTheDefinition) {
    CCapService s;
    for (int i = 0; i < 3; ++i)
        s.AddCommonTag();
    s.AddDatabase();
    ASSERT_EQ(s.fDatabases[0]->AddRefType(s), 1);
    CCapRefTypeDefinition &rt = *s.fDatabases[0]->fRefTypes[0];
    ASSERT_EQ(rt.fCommonInfos.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rt.fCommonInfos[i].fDefinition, s.fCommonTags[i].get());
    // The first index picks the database and the second the reference type. Either one out of
    // range gives null instead of reading beyond the list.
    EXPECT_EQ(s.GetRefType(1, 0), nullptr);
    EXPECT_EQ(s.GetRefType(0, 1), nullptr);
    EXPECT_EQ(s.GetRefType(0, 0), &rt);

    CCapTagInfo &info = rt.fCommonInfos[0];
    s.fCommonTags[0]->fTag.Assign("AU");
    CCapBuffer other;
    other.Assign("A1");
    info.SetTag(other, false);
    EXPECT_EQ(info.GetTag().ToText(), "A1");
    CCapBuffer same;
    same.Assign("AU");
    // Setting the value the definition already has removes the override. The info then follows the
    // definition again, as the change from "AU" to "AX" shows.
    info.SetTag(same, false);
    EXPECT_TRUE(info.fTagOverride.IsEmpty());
    s.fCommonTags[0]->fTag.Assign("AX");
    EXPECT_EQ(info.GetTag().ToText(), "AX");
    info.SetDestination(4, false);
    EXPECT_EQ(info.GetDestination(), 4);
    s.fCommonTags[0]->fDestination = 4;
    // The same rule for destinations: once the definition says 4 as well, setting 4 drops the
    // override, and 0 stands for having none.
    info.SetDestination(4, false);
    EXPECT_EQ(info.fDestinationOverride, 0);

    // Tags added to a reference type keep their infos aimed at them.
    for (int i = 0; i < 40; ++i)
        rt.AddTag();
    // Forty additions make the lists grow several times. The infos must still point at their tags
    // afterwards, which holds as long as the tags are kept through pointers and do not move.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(rt.fTagInfos[static_cast<size_t>(i)].fDefinition, rt.fTags[static_cast<size_t>(i)].get());

    s.fTagFormat.SetLiteral("x");
    s.fRefFormat.fSeparator.SetLiteral("y");
    // Clear must also reset the tag format and the reference separator, or a filter loaded into
    // the same object could inherit them.
    s.Clear();
    EXPECT_EQ(s.DatabaseCount(), 0);
    EXPECT_TRUE(s.fTagFormat.IsEmpty());
    EXPECT_TRUE(s.fRefFormat.fSeparator.IsEmpty());
    EXPECT_EQ(s.fRefFormat.fSeparatorBegins, 1);
}

} // namespace

namespace {

TEST_F(FilterFile, TemporaryFilesAreMadeAfreshNeverThroughWhatStandsThere) {
    // A link and a file planted in the temporary folder under the names of
    // the raw stream and the log: each is replaced by a file of our own.
    importtest::WriteFile(Path("victim.txt"), "keep me");
    // Opening this name for writing would follow the link and overwrite victim.txt. Its unchanged
    // text shows that the link itself was replaced.
    std::filesystem::create_symlink(Path("victim.txt"), Path("tmp/capdef.$$$"));
    CCapService s;
    s.fServiceName = "Linked";
    s.SetModified();
    EXPECT_EQ(s.Save(Path("linked.cap"), false), 0);
    EXPECT_EQ(importtest::ReadFile(Path("victim.txt")), "keep me");
    CCapService back;
    // Loading the result back shows that the filter was built from the new raw stream.
    EXPECT_EQ(back.Load(Path("linked.cap")), 0);

    std::filesystem::create_symlink(Path("victim.txt"), Path("tmp/import.log"));
    {
        CCapLogFile log;
        log.Begin();
        EXPECT_TRUE(log.IsOpen());
        log.Close();
    }
    EXPECT_EQ(importtest::ReadFile(Path("victim.txt")), "keep me");
    // The log was opened and closed normally, yet the name is no longer a link, so the log is a
    // file made in its place.
    EXPECT_FALSE(std::filesystem::is_symlink(Path("tmp/import.log")));
}

TEST_F(FilterFile, WithNoTemporaryFolderSetAPrivateOneIsUsed) {
    // A tool that sets no temporary folder: the shared one is never written.
    const char *saved = std::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may not survive the setenv below. The
    // pointer itself is later used just to tell whether the variable was set.
    std::string savedValue = saved ? saved : "";
    std::filesystem::create_directories(Path("shared"));
    ::setenv("TMPDIR", Path("shared").c_str(), 1);
    importtest::WriteFile(Path("shared/capdef.$$$"), "planted");
    // An empty path 0 means that no temporary folder is set, which is the state under test.
    cZorlSysInfo::Get().SetPath(0, "");
    CCapService s;
    s.fServiceName = "Private";
    s.SetModified();
    EXPECT_EQ(s.Save(Path("private.cap"), false), 0);
    // Asked for while TMPDIR still points at the shared folder. The variable is then restored
    // before the checks, because a failing ASSERT leaves the test at once and would pass the
    // change on to later tests.
    std::string folder = GetTempFolder();
    if (saved)
        ::setenv("TMPDIR", savedValue.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(importtest::ReadFile(Path("shared/capdef.$$$")), "planted");
    EXPECT_NE(folder, Path("shared") + "/");
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
    // The mask drops the file type bits. 0700 leaves the folder open to its owner alone, so other
    // users cannot plant files in it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    CCapService back;
    EXPECT_EQ(back.Load(Path("private.cap")), 0);
}

// Copying a tag's parse options carries every setting of an object of the same class; from
// an object of another class only the settings the two share by their base.
TEST(ParseOptions, AssignCopiesEverySettingOfTheSameClass) {
    CCapMultiKeyParse multi;
    multi.fCase = kCaseUpper;
    multi.fKeySeparator.Assign("|");
    multi.fSpaceChar.Assign("_");
    CCapMultiKeyParse multiCopy;
    multiCopy.Assign(multi);
    EXPECT_EQ(multiCopy.fCase, kCaseUpper);
    // Joining the two texts checks both at once and would also show them swapped.
    EXPECT_EQ(multiCopy.fKeySeparator.ToText() + multiCopy.fSpaceChar.ToText(), "|_");

    CCapPeriodicalParse periodical;
    periodical.fCase = kCaseTitle;
    periodical.fSynonymType = 0;
    periodical.fSpaceChar.Assign("-");
    periodical.fPeriodChar.Assign(",");
    CCapPeriodicalParse periodicalCopy;
    periodicalCopy.Assign(periodical);
    EXPECT_EQ(periodicalCopy.fCase, kCaseTitle);
    EXPECT_EQ(periodicalCopy.fSynonymType, 0);
    EXPECT_EQ(periodicalCopy.fSpaceChar.ToText() + periodicalCopy.fPeriodChar.ToText(), "-,");

    CCapReprintParse reprint;
    reprint.fStatus = 0;
    reprint.fRequestDate = 0;
    reprint.fNotInFile.Assign("a");
    reprint.fInFile.Assign("b");
    reprint.fOnRequest.Assign("c");
    reprint.fDateBegins.Assign("d");
    reprint.fDateEnds.Assign("e");
    CCapReprintParse reprintCopy;
    reprintCopy.Assign(reprint);
    EXPECT_EQ(reprintCopy.fStatus, 0);
    EXPECT_EQ(reprintCopy.fRequestDate, 0);
    // Each text is a different letter, so a setting that is missed or copied into the wrong member
    // changes the joined string.
    EXPECT_EQ(reprintCopy.fNotInFile.ToText() + reprintCopy.fInFile.ToText() +
                  reprintCopy.fOnRequest.ToText() + reprintCopy.fDateBegins.ToText() +
                  reprintCopy.fDateEnds.ToText(),
              "abcde");

    // A multi-key object given periodical options takes the case only.
    CCapMultiKeyParse mixed;
    // Both classes have a space character, but it is not part of the shared base. The "-" of the
    // periodical options is therefore not taken over, and the multi-key object keeps its default
    // semicolon and blank.
    mixed.Assign(periodical);
    EXPECT_EQ(mixed.fCase, kCaseTitle);
    EXPECT_EQ(mixed.fKeySeparator.ToText() + mixed.fSpaceChar.ToText(), "; ");
    // Options of an unrelated class change nothing.
    CCapReprintParse untouched;
    // The source has changed settings, so a copy made by mistake would have something to carry.
    // The reprint object must still show its defaults.
    untouched.Assign(multi);
    EXPECT_EQ(untouched.fStatus, 1);
    EXPECT_EQ(untouched.fNotInFile.ToText(), "Not In File");
}

} // namespace
