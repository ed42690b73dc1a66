// Tests of filters of versions 0 and 100: images written here byte by byte in
// the old layouts, read and converted into the current model.
#include <gtest/gtest.h>

#include "CapOldFilter.h"
#include "CapParseOptions.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"

using namespace importtest;

namespace {

// Writes the fixed-size fields of the old layouts.
struct OldImage {
    // The image so far. Each method appends at its end, so the order of the calls is the layout of
    // the file, and one wrong width shifts everything behind it.
    std::string b;
    // Writes a length byte, the characters and zero padding, n bytes in all: Text(11, "AU") gives
    // 2, 'A', 'U' and eight zeros. The text may have at most n - 1 characters; a longer one would
    // make the field grow and move what follows.
    void Text(int n, const std::string &t) {
        std::string field(static_cast<size_t>(n), '\0');
        field[0] = static_cast<char>(t.size());
        field.replace(1, t.size(), t);
        b += field;
    }
    // Low byte first, whatever the machine: 100 is written as 0x64 0x00.
    void Short(int v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void Byte(int v) { b.push_back(static_cast<char>(v)); }
    void Zero(int n) { b.append(static_cast<size_t>(n), '\0'); }
};

// One tag item of an old filter. The numbers in `types` become bit positions in a five-byte set,
// so they must lie between 0 and 39.
struct Item {
    std::string tag;
    int kind;
    std::vector<int> types;
};

// A version-100 filter: tag format "AU" + digits at column 4, separator item
// index `separator`, reference types 1 and 3, the given tag items.
std::string Version100(const std::string &name, const std::vector<Item> &items, int separator) {
    OldImage o;
    // The marker byte that tells this layout from version 0, which starts with the length byte of
    // its name. A 41-byte name field holds at most 40 characters, so that length is never 0xFF.
    o.Byte(0xFF);
    o.Short(100);
    o.Text(41, name);
    o.Short(static_cast<int>(items.size()));
    o.Short(0);
    o.Text(11, "AU");
    o.Short(0);
    o.Text(11, "");
    o.Short(1);
    // Eight groups of three numbers, the first one in use. Its 4 and 2 come back as two digits
    // from column 4; "AU" fills columns 0 and 1, so the conversion has to bridge columns 2 and 3
    // with two any characters.
    for (int i = 0; i < 8; ++i) {
        o.Short(i == 0 ? 4 : 0);
        o.Short(i == 0 ? 2 : 0);
        o.Short(i == 0 ? 3 : 0);
    }
    o.Zero(2 + 2 + 41);
    // Stored counting from one, because 0 means that there is no separator item: index 0 is
    // written as 1.
    o.Short(separator + 1);
    o.Byte(0);
    o.Byte((1 << 1) | (1 << 3));
    o.Zero(4);
    for (int t = 0; t < 33; ++t) {
        o.Short(t == 0 ? 2 : 0);
        o.Text(21, t == 0 ? "Journal" : "");
        o.Text(21, t == 0 ? "JOUR" : "");
        o.Zero(3 * 21);
    }
    o.Zero(32 * 12);
    o.Zero(40 * 117);
    // The table has 60 slots of 41 + 1 + 5 + 4 + 33 + 33 = 117 bytes, and unused ones are written
    // too. More than 60 items would be counted in the header but find no slot here.
    for (int i = 0; i < 60; ++i) {
        const Item *it = i < static_cast<int>(items.size()) ? &items[static_cast<size_t>(i)] : nullptr;
        o.Text(41, it ? it->tag : "");
        o.Byte(it ? it->kind : 0);
        // Type t is bit t % 8 of byte t / 8, so types 1 and 3 give 0x0A in the first byte.
        uint8_t set[5] = {};
        if (it)
            for (int t : it->types)
                set[t / 8] |= static_cast<uint8_t>(1 << (t % 8));
        o.b.append(reinterpret_cast<char *>(set), 5);
        o.Zero(4 + 33 + 33);
    }
    o.Short(0);
    o.Zero(12 * 66);
    // The options follow in item order with neither a length nor a kind of their own. The reader
    // can tell their size from the kind in the slot alone, so each case must write its exact
    // layout.
    for (const Item &it : items) {
        switch (it.kind) {
        case 0:
            o.Short(0);
            break;
        case 1: // author: remove, unused, name record (case flag set), separator flag, 8 texts, list, ends
            o.Byte(1);
            o.Byte(0);
            o.Byte(1);
            o.Zero(301);
            o.Short(1);
            o.Text(21, ";");
            o.Zero(7 * 21);
            // A count and then twelve places of 66 bytes. The one entry takes 21 + 21 + 1 + 21 + 2
            // = 66, and the eleven empty places complete the list.
            o.Short(1);
            o.Text(21, ".");
            o.Text(21, "");
            o.Byte(0);
            o.Text(21, "");
            o.Short(0);
            o.Zero(11 * 66);
            o.Text(11, "");
            break;
        case 4: // title: remove, case, list, ends
            o.Byte(1);
            o.Byte(1);
            o.Short(0);
            o.Zero(12 * 66);
            o.Text(11, "\r\n");
            break;
        default:
            ADD_FAILURE() << "no layout for kind " << it.kind;
        }
    }
    return o.b;
}

class OldFilters : public ImportEnv {
protected:
    // Answers the status of the filter's Load. A failing compression is reported by its own
    // expectation and does not stop the call.
    int Load(const std::string &raw, CCapService &s) {
        WriteFile(Path("tmp/raw"), raw);
        EXPECT_EQ(CompressFilterFile(Path("tmp/raw"), Path("old.cap")), 0);
        return s.Load(Path("old.cap"));
    }
};

TEST_F(OldFilters, Version100IsConverted) {
    CCapService s;
    ASSERT_EQ(Load(Version100("Old Medline", {{"ER", 0, {1, 3}}, {"AU", 1, {1, 3}}, {"TI", 4, {1}}}, 0), s),
              0);
    EXPECT_EQ(s.fHeader.fVersion, 100);
    EXPECT_EQ(s.fProperties.fReadOnly, 1);
    EXPECT_EQ(s.fProperties.fCreatedBy, "Orvid Kestrelwood");
    EXPECT_EQ(s.fProperties.fCreatedVersion, 100);
    // "AU" at column 0, two any characters, two digits from column 4.
    ASSERT_EQ(s.fTagFormat.fSets.size(), 3u);
    EXPECT_EQ(s.fTagFormat.fSets[0].fChars.ToText(), "AU");
    EXPECT_EQ(s.fTagFormat.fSets[1].fKind, CCapCharSet::kAny);
    EXPECT_EQ(s.fTagFormat.fSets[1].fCount, 2);
    EXPECT_EQ(s.fTagFormat.fSets[2].fKind, CCapCharSet::kDigits);
    EXPECT_EQ(s.fTagFormat.fSets[2].fCount, 2);
    // The separator item of kind 0 is the separator only.
    EXPECT_EQ(s.fRefFormat.fSeparator.fSets[0].fChars.ToText(), "ER");
    EXPECT_EQ(s.fRefFormat.fSeparatorIsTag, 0);
    EXPECT_EQ(s.fRefFormat.fSeparatorBegins, 1);
    ASSERT_EQ(s.DatabaseCount(), 1);
    const CCapDatabase &db = *s.fDatabases[0];
    ASSERT_EQ(db.RefTypeCount(), 2);
    EXPECT_EQ(db.fRefTypes[0]->fRefType, 1);
    EXPECT_EQ(db.fRefTypes[1]->fRefType, 3);
    EXPECT_EQ(db.fRefTypes[0]->fIdentifier.fSets[0].fChars.ToText(), "JOUR");
    // "ER" serves as separator only, which leaves "AU" and "TI" for type 1. "TI" names type 1
    // alone, so type 3 below has a single tag.
    ASSERT_EQ(db.fRefTypes[0]->TagCount(), 2);
    EXPECT_EQ(db.fRefTypes[1]->TagCount(), 1);
    const CCapTagDefinition &au = *db.fRefTypes[0]->fTags[0];
    EXPECT_EQ(au.fDestination, 4);
    EXPECT_EQ(au.fParseMethod, kParseAuthor);
    // The cast gives null if the conversion chose another options class, hence the check before
    // the pointer is used.
    auto *opt = dynamic_cast<const CCapMultiKeyParse *>(au.fOptions.get());
    ASSERT_TRUE(opt);
    EXPECT_EQ(opt->fKeySeparator.ToText(), ";");
    EXPECT_EQ(opt->fCase, kCaseAuthor);
    ASSERT_EQ(au.fReplaceList.fItems.size(), 1u);
    EXPECT_EQ(au.fReplaceList.fItems[0].fFindFrom.ToText(), ".");
    const CCapTagDefinition &ti = *db.fRefTypes[0]->fTags[1];
    EXPECT_EQ(ti.fDestination, 3);
    EXPECT_EQ(dynamic_cast<const CCapNormalParse *>(ti.fOptions.get())->fCase, kCaseSentence);
    EXPECT_EQ(ti.fEndsAfter.ToText(), "\r"); // line breaks normalised

    // Saving writes the current version; a name with a star stays writable.
    s.fProperties.fReadOnly = 0;
    s.SetModified();
    ASSERT_EQ(s.Save(Path("new.cap"), false), 0);
    CCapService again;
    ASSERT_EQ(again.Load(Path("new.cap")), 0);
    EXPECT_EQ(again.fHeader.fVersion, 201);

    CCapService starred;
    // Here the separator is item 1 and has kind 4 instead of 0, so it stays a tag as well and both
    // items are counted.
    ASSERT_EQ(Load(Version100("Mine*", {{"TI", 4, {1}}, {"ER", 4, {1}}}, 1), starred), 0);
    EXPECT_EQ(starred.fProperties.fReadOnly, 0);
    EXPECT_EQ(starred.fProperties.fCreatedBy, "");
    EXPECT_EQ(starred.fRefFormat.fSeparatorIsTag, 1);
    EXPECT_EQ(starred.fDatabases[0]->fRefTypes[0]->TagCount(), 2);
}

TEST_F(OldFilters, Version0StartsWithItsName) {
    OldImage o;
    o.Text(41, "Short");
    o.Short(1); // one tag item
    o.Short(0);
    o.Text(11, "TI");
    o.Short(0);
    o.Text(11, "");
    o.Short(0);
    o.Zero(8 * 6 + 2 + 2 + 41);
    o.Short(0); // no separator item
    o.Byte(1);
    o.Byte(1 << 1);
    o.Byte(0);
    // The tables are smaller than in version 100: 9 reference types instead of 33, 20 subfield
    // items instead of 40, and slots of 48 bytes.
    o.Zero(9 * 107 + 32 * 12 + 20 * 48);
    o.Text(41, "TI");
    o.Byte(20); // kind 20: no component bytes in version 0
    o.Byte(1 << 1);
    o.Byte(0);
    // Four bytes complete the slot begun above, 41 + 1 + 2 + 4 = 48, and 34 empty slots follow.
    o.Zero(4 + 34 * 48);
    ASSERT_EQ(o.b[0], '\x05');
    CCapService s;
    ASSERT_EQ(Load(o.b, s), 0);
    EXPECT_EQ(s.fServiceName, "Short");
    EXPECT_EQ(s.fHeader.fVersion, 0);
    EXPECT_EQ(s.fRefFormat.fSeparatorBegins, 0);
    ASSERT_EQ(s.fDatabases[0]->fRefTypes[0]->TagCount(), 1);
    EXPECT_EQ(s.fDatabases[0]->fRefTypes[0]->fTags[0]->fDestination, 18);
}

TEST_F(OldFilters, DamagedOldFiles) {
    std::string good = Version100("X", {{"AU", 1, {1}}}, 0);
    CCapService s;
    // The cut takes the 11 bytes of the last text and 9 of the list before it. The load must fail
    // and leave no half-read database behind.
    EXPECT_EQ(Load(good.substr(0, good.size() - 20), s), kCapFilterReadError);
    EXPECT_EQ(s.DatabaseCount(), 0);
    std::string badKind = Version100("X", {{"TI", 4, {1}}}, 0);
    // The first tag item's kind byte: after the fixed part and the 40 subfield items.
    size_t kindAt = 3 + 41 + 2 + 2 + 119 + 3 + 3536 + 384 + 40 * 117 + 41;
    badKind[kindAt] = 44;
    EXPECT_EQ(Load(badKind, s), kCapNoMemory);
    std::string other = good;
    // The low byte of the version. The marker in front of it stays, so the image is not taken for
    // version 0.
    other[1] = 50; // a marked version other than 100
    EXPECT_EQ(Load(other, s), kCapBadVersion);
}

TEST(OldKinds, DestinationsAndMethods) {
    struct Case {
        int kind, destination, method;
    } cases[] = {{0, 0, 0},   {1, 4, 3},  {3, 7, 2},   {7, 11, 4},  {8, 5, 8},   {14, -1, 6},
                 {18, 8, 5},  {19, 2, 1}, {20, 18, 1}, {25, 23, 1}, {26, 24, 3}, {30, 28, 8},
                 {33, 31, 1}, {36, 5, 8}, {39, 28, 8}, {43, 11, 4}, {44, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(KindToDestination(c.kind), c.destination) << c.kind;
        EXPECT_EQ(KindToParseMethod(c.kind), c.method) << c.kind;
    }
}

} // namespace
