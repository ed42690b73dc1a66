// References of an old database stored, rewritten and deleted with their term
// lists, periodicals, years and IDs, and the counts and postings after reopening.
#include "LegacyTestSupport.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Database.h"
#include "foreign/legacy/Vl6Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

using namespace legacy;

namespace {

// The records posted under a term of `key`, in posting order; none when the term is absent.
std::vector<std::uint32_t> postingsOfTerm(Vl6Database &db, int key, std::uint32_t termId) {
    // `rec` is also the cursor: firstPosting sets it, and nextPosting takes the record just listed
    // and moves it on. Any status but kOk ends the list, so a read error looks like the end of it.
    std::uint32_t rec = 0;
    std::vector<std::uint32_t> out;
    if (db.firstPosting(key, termId, rec) != kOk)
        return out;
    do
        out.push_back(rec);
    while (db.nextPosting(key, rec) == kOk);
    return out;
}

// Takes the text by value because the search receives it by reference. kOk from findTermExact says
// only that the search worked; whether the term exists is in `found`.
std::vector<std::uint32_t> postingsOf(Vl6Database &db, int key, std::string text) {
    std::uint32_t termId = 0;
    bool found = false;
    if (db.findTermExact(key, text, termId, found) != kOk || !found)
        return {};
    return postingsOfTerm(db, key, termId);
}

// The periodical whose form is `name`; none where it is not found (or the search fails).
std::optional<std::uint32_t> periodicalNamed(Vl6Database &db, std::string name) {
    // `name` is a copy because findPeriodicalExact replaces it with the stored spelling, for
    // example "j. things" with "J. Things".
    std::uint32_t id = 0;
    int form = -1;
    bool found = false;
    if (db.findPeriodicalExact(name, id, form, found) != kOk || !found)
        return std::nullopt;
    return id;
}

std::vector<std::uint32_t> periodicalPostings(Vl6Database &db, std::string name) {
    // Citations are posted under the periodical's id, not its name, so the name must be resolved
    // first.
    const std::optional<std::uint32_t> id = periodicalNamed(db, name);
    if (!id)
        return {};
    return postingsOfTerm(db, kPeriodicalKey, *id);
}

// Replaces a whole term list. The field must already hold a value, since the optional is
// dereferenced without a check. The nil ids leave it to the database to find or create each term
// by its text.
void setTerms(Vl6RefRecord &r, int f, std::vector<std::string> texts) {
    r.field(f)->terms.clear();
    for (auto &t : texts)
        r.field(f)->terms.push_back({t, kNilId, 0});
}

class LegacyReferences : public ::testing::Test {
protected:
    // Each test starts with a new, empty database that is open. A test that works on the files
    // themselves closes it first.
    void SetUp() override {
        folder = dir.file("Refs.Vl");
        const Vl6Definitions defs = Vl6Definitions::standard();
        ASSERT_EQ(Vl6Database::create(folder, &defs), kOk);
        ASSERT_EQ(db.open(folder), kOk);
    }

    // Two articles stored, IDs "1" (1999) and "ab" (2001), and the database closed;
    // their record numbers in `a` and `b`.
    void twoArticlesThenClose(std::uint32_t &a, std::uint32_t &b) {
        // A failed ASSERT leaves just this helper, not the test that called it, which is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        article("1", {"Smith, J."}, "Nature", 1999);
        ASSERT_EQ(db.addRecord(a), kOk);
        article("ab", {"Jones, A."}, "Nature", 2001);
        ASSERT_EQ(db.addRecord(b), kOk);
        ASSERT_EQ(db.close(), kOk);
    }

    // A journal article with the given ID, authors, journal and year.
    Vl6RefRecord &article(const std::string &id, std::vector<std::string> authors, const std::string &journal,
                          std::int16_t year) {
        // Works on the record held by the database, which is the one addRecord stores. The type
        // has to be set before completeRecord, which creates the other fields for it; the
        // assignments below dereference those fields and so depend on that order.
        Vl6RefRecord &r = db.current();
        db.clearRecord();
        r.field(1) = allocValue(kKindType);
        db.completeRecord(r, 1);
        r.field(2)->text = id;
        r.field(3)->text = "A title of " + id;
        setTerms(r, 4, std::move(authors));
        r.field(11)->journal.text = journal;
        r.field(5)->date.year = year;
        appendLine(*r.field(7), "An abstract line.");
        r.field(9)->text = "12";
        return r;
    }

    // Declared before the database, so it is destroyed after it and the folder outlives the open
    // files.
    test::ScratchFolder dir;
    std::string folder;
    Vl6Database db;
};

} // namespace

TEST_F(LegacyReferences, AddRewriteDeleteKeepIndexesInStep) {
    // The second author repeats the first in other case. It must not create a term of its own or a
    // second posting, which the counts and lists below check.
    article("1", {"Smith, J.", "SMITH, J.", "Jones, A."}, "J. Biol. Chem.", 1999);
    std::uint32_t first = 0, second = 0;
    ASSERT_EQ(db.addRecord(first), kOk);
    article("2", {"Jones, A."}, "Nature", 2001);
    ASSERT_EQ(db.addRecord(second), kOk);

    EXPECT_EQ(db.entryCount(kReferenceKey), 2);
    EXPECT_EQ(db.entryCount(1), 2); // Smith and Jones
    EXPECT_EQ(postingsOf(db, 1, "smith, j."), std::vector<std::uint32_t>{first});
    EXPECT_EQ(postingsOf(db, 1, "Jones, A."), (std::vector<std::uint32_t>{first, second}));
    // The date index is searched by the year as text.
    EXPECT_EQ(postingsOf(db, kDateKey, "1999"), std::vector<std::uint32_t>{first});
    EXPECT_EQ(periodicalPostings(db, "j. biol. chem."), std::vector<std::uint32_t>{first});
    Vl6PeriodicalForms forms;
    const std::optional<std::uint32_t> pid = periodicalNamed(db, "Nature");
    ASSERT_TRUE(pid);
    ASSERT_EQ(db.readPeriodical(*pid, forms), kOk);
    EXPECT_EQ(forms[0], "Nature"); // no full stop: the full name
    std::uint32_t byId = 0;
    EXPECT_EQ(db.findRefId("2", byId), kOk);
    EXPECT_EQ(byId, second);

    // readRecord loads into db.current(), so `r` refers to the loaded record and later changes to
    // it are what rewriteRecord stores.
    ASSERT_EQ(db.readRecord(first), kOk);
    Vl6RefRecord &r = db.current();
    // Three authors were given and two come back; of the spellings differing in case, the first is
    // kept.
    ASSERT_EQ(r.field(4)->terms.size(), 2u);
    EXPECT_EQ(r.field(4)->terms[0].text, "Smith, J.");
    EXPECT_EQ(r.field(11)->journal.text, "J. Biol. Chem.");
    EXPECT_EQ(r.field(5)->date.year, 1999);
    EXPECT_EQ(r.field(3)->asText(), "A title of 1");
    EXPECT_EQ(r.field(9)->asText(), "12");
    EXPECT_EQ(lineText(r.field(7)->lines.at(0)), "An abstract line.");

    // Rewrite: new author list, new journal, new year and a new ID.
    setTerms(r, 4, {"Brown, B.", "Jones, A."});
    r.field(11)->journal.text = "Nature";
    r.field(5)->date.year = 2001;
    r.field(2)->text = "7";
    // The rewrite has to remove entries for values that are gone, add those for new ones and leave
    // the shared ones alone: Jones stays posted once for each record.
    ASSERT_EQ(db.rewriteRecord(first), kOk);
    EXPECT_TRUE(postingsOf(db, 1, "Smith, J.").empty());
    EXPECT_EQ(postingsOf(db, 1, "Brown, B."), std::vector<std::uint32_t>{first});
    EXPECT_EQ(postingsOf(db, 1, "Jones, A."), (std::vector<std::uint32_t>{first, second}));
    EXPECT_TRUE(postingsOf(db, kDateKey, "1999").empty());
    // Record `first` got this year after `second` already had it, yet it is listed first: postings
    // follow the record number, not the time they were added.
    EXPECT_EQ(postingsOf(db, kDateKey, "2001"), (std::vector<std::uint32_t>{first, second}));
    EXPECT_TRUE(periodicalPostings(db, "J. Biol. Chem.").empty());
    EXPECT_EQ(periodicalPostings(db, "Nature"), (std::vector<std::uint32_t>{first, second}));
    // An ID that is not there is answered with kNo; here it shows that the old ID was freed by the
    // rewrite.
    EXPECT_EQ(db.findRefId("1", byId), kNo);
    EXPECT_EQ(db.findRefId("7", byId), kOk);

    // Delete the second; reopen and check everything that is left.
    ASSERT_EQ(db.deleteRecord(second), kOk);
    EXPECT_EQ(db.entryCount(kReferenceKey), 1);
    // Closing and opening again makes the checks below read what reached the files, not what was
    // still in memory.
    ASSERT_EQ(db.close(), kOk);
    ASSERT_EQ(db.open(folder), kOk);
    EXPECT_FALSE(db.headerOpenFlag());
    EXPECT_EQ(db.entryCount(kReferenceKey), 1);
    EXPECT_EQ(db.entryCount(1), 2); // Brown and Jones
    EXPECT_EQ(postingsOf(db, 1, "Jones, A."), std::vector<std::uint32_t>{first});
    EXPECT_EQ(periodicalPostings(db, "Nature"), std::vector<std::uint32_t>{first});
    // "J. Biol. Chem." has no reference left but is still counted beside "Nature": losing its last
    // posting does not delete a periodical.
    EXPECT_EQ(db.periodicalCount(), 2);
    std::vector<std::uint32_t> ids;
    ASSERT_EQ(db.recordIds(ids), kOk);
    EXPECT_EQ(ids, std::vector<std::uint32_t>{first});
    std::string refId;
    ASSERT_EQ(db.recordRefId(first, refId), kOk);
    EXPECT_EQ(refId, "7");
    ASSERT_EQ(db.readRecord(first), kOk);
    EXPECT_EQ(db.current().field(4)->terms.size(), 2u);
}

TEST_F(LegacyReferences, NewValuesStartAsTheirKindsSay) {
    // A record of its own, not db.current(): completeRecord and releaseRecord work on whichever
    // record they are given.
    Vl6RefRecord r;
    r.field(1) = allocValue(kKindType);
    db.completeRecord(r, 1);
    EXPECT_EQ(r.type(), 1);
    EXPECT_EQ(r.field(5)->date.year, dateValueToday().year); // indexed date: this year only
    EXPECT_EQ(r.field(5)->date.month, 0);
    EXPECT_EQ(r.field(8)->bytes.at(0), 2); // reprint status
    // Completing a record also proposes an ID and reserves it, so another new record cannot get
    // the same one. In an empty database the proposal is 1. It stays in use until releaseRecord
    // gives it back, which matters for a record that is never stored.
    const std::string proposed = r.field(2)->text;
    EXPECT_EQ(Vl6Database::refIdDisplayForm(proposed), "1");
    EXPECT_TRUE(db.refIdInUse(proposed));
    db.releaseRecord(r);
    EXPECT_FALSE(db.refIdInUse(proposed));
}

TEST_F(LegacyReferences, ChangingTheTypeDropsTheEntriesOfFieldsItLacks) {
    article("1", {"Smith, J."}, "Nature", 2000);
    std::uint32_t n = 0;
    ASSERT_EQ(db.addRecord(n), kOk);
    ASSERT_EQ(db.readRecord(n), kOk);
    // Just the type byte changes; the journal value is still in the record in memory. The rewrite
    // must go by the fields of the new type and drop the journal's posting as well as its value.
    db.current().field(1)->bytes = {2}; // a book has no journal
    ASSERT_EQ(db.rewriteRecord(n), kOk);
    EXPECT_TRUE(periodicalPostings(db, "Nature").empty());
    EXPECT_EQ(postingsOf(db, 1, "Smith, J."), std::vector<std::uint32_t>{n});
    ASSERT_EQ(db.readRecord(n), kOk);
    EXPECT_EQ(db.current().type(), 2);
    EXPECT_FALSE(db.current().field(11).has_value());
}

TEST_F(LegacyReferences, PeriodicalOperations) {
    std::uint32_t a = 0, b = 0;
    ASSERT_EQ(db.addPeriodical({"Journal of Things", "J. Things", "", ""}, a), kOk);
    // Both periodicals have the same abbreviation. The second add still succeeds and gets its own
    // id, but a search for the shared form leads to the first.
    ASSERT_EQ(db.addPeriodical({"Journal of Other Things", "J. Things", "", ""}, b), kOk);
    EXPECT_NE(a, b);
    std::string name = "j. things";
    std::uint32_t id = 0;
    int form = -1;
    bool found = false;
    ASSERT_EQ(db.findPeriodicalExact(name, id, form, found), kOk);
    EXPECT_TRUE(found);
    EXPECT_EQ(id, a); // the first keeps the shared form
    EXPECT_EQ(name, "J. Things");
    // The form is the index into the four names given to addPeriodical, counted from 0, so 1 is
    // the second one.
    EXPECT_EQ(form, 1);

    std::uint32_t c = 0;
    ASSERT_EQ(db.addPeriodical({"Zoology", "", "", ""}, c), kOk);
    // No record 42 exists here; the posting by itself is enough to make the periodical count as
    // cited.
    EXPECT_EQ(db.addPeriodicalPosting(c, 42), kOk);
    // The status is kOk whether or not the periodical was removed, so the search after each call
    // is what tells the two cases apart.
    EXPECT_EQ(db.deletePeriodical(c), kOk); // still cited: stays
    name = "zoology";
    ASSERT_EQ(db.findPeriodicalExact(name, id, form, found), kOk);
    EXPECT_TRUE(found);
    EXPECT_EQ(db.removePeriodicalPosting(c, 42), kOk);
    EXPECT_EQ(db.deletePeriodical(c), kOk);
    ASSERT_EQ(db.findPeriodicalExact(name, id, form, found), kOk);
    EXPECT_FALSE(found);

    std::uint32_t empty = 0;
    Vl6PeriodicalForms none;
    ASSERT_EQ(db.addPeriodical({"Blank", "", "", ""}, empty), kOk);
    // Once all four forms are blank the periodical has no term left in the index, and a posting
    // has nothing to attach to.
    ASSERT_EQ(db.updatePeriodical(none, empty), kOk);
    EXPECT_EQ(db.addPeriodicalPosting(empty, 5), kNoKeyTerm);

    EXPECT_EQ(db.periodicalCount(), 0); // counted at open only
    ASSERT_EQ(db.close(), kOk);
    ASSERT_EQ(db.open(folder), kOk);
    EXPECT_EQ(db.periodicalCount(), 3); // two full names and the shared abbreviation
    std::uint32_t pid = 0;
    // Terms are numbered from 0 in sorted order. "J. Things" comes before both full names because
    // the full stop sorts before the letter o. With three terms, number 5 is past the end.
    ASSERT_EQ(db.getPeriodicalTerm(0, name, pid, form), kOk);
    EXPECT_EQ(name, "J. Things");
    EXPECT_EQ(db.getPeriodicalTerm(5, name, pid, form), kNoKeyTerm);
}

TEST_F(LegacyReferences, DamagedPartsAreReportedNotTrusted) {
    article("1", {"Smith, J."}, "Nature", 2000);
    std::uint32_t n = 0;
    ASSERT_EQ(db.addRecord(n), kOk);
    ASSERT_EQ(db.readRecord(n), kOk);
    // The third entry of parts is the store's number for the part with the journal. Cutting that
    // part directly in the store damages one part and leaves the others whole.
    const std::uint32_t part3 = db.current().parts[3];
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(db.store().read(part3, bytes), kOk);
    bytes.pop_back();
    ASSERT_EQ(db.store().update(part3, bytes), kOk);
    EXPECT_EQ(db.readRecord(n), kDamaged);
    EXPECT_EQ(db.current().field(3)->asText(), "A title of 1"); // read before the damage
    // No record 999 was added. Reading it must fail, and with the same status when tried again.
    EXPECT_EQ(db.readRecord(999), db.readRecord(999));
    EXPECT_NE(db.readRecord(999), kOk);
}

namespace {

// Turns a database of the current version into one of an older version by hand: the
// version text, six-character reference-ID keys and, for "1988", two-byte year terms.
void makeOlder(const std::string &folder, const std::string &version) {
    if (version == "1988") {
        Vl6Database db;
        ASSERT_EQ(db.open(folder), kOk);
        // The years are gathered before the first rename: a renamed term can move in the sorted
        // index, and a walk by number would then skip or repeat terms.
        std::vector<std::pair<std::uint32_t, std::string>> years;
        std::string text;
        std::uint32_t id = 0;
        for (std::uint32_t n = 0; db.getKeyTerm(kDateKey, n, text, id) == kOk; ++n)
            years.emplace_back(id, text);
        for (const auto &[termId, year] : years)
            ASSERT_EQ(
                db.renameTerm(kDateKey, yearTerm(static_cast<std::int16_t>(std::stoi(year)), true), termId),
                kOk);
        ASSERT_EQ(db.close(), kOk);
    }
    Vl6PageCache cache;
    Vl6Index ids(cache);
    ASSERT_EQ(ids.open(folder + "/Vellicor4.Dat"), kOk);
    ids.selectTree(1);
    // The keys are copied out first for the same reason: deleting and adding while nextKey walks
    // would change the tree under it.
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    std::uint32_t ref = 0, headerId = 0;
    std::string key;
    while (ids.nextKey(ref, key) == kOk)
        keys.emplace_back(key, ref);
    for (const auto &[k, r] : keys) {
        // The head key leads to the header record and is not a reference ID, so it keeps its form;
        // its number is needed below to find the header.
        if (k == kHeadKey) {
            headerId = r;
            continue;
        }
        std::uint32_t gone = 0;
        ASSERT_EQ(ids.deleteKey(gone, k), kOk);
        // The record number stays and the key alone changes: the ID shown as 1 becomes "000001",
        // and AB gets four spaces after it.
        ASSERT_EQ(ids.addKey(r, refIdKey6(Vl6Database::refIdDisplayForm(k))), kOk);
    }
    ASSERT_EQ(ids.close(), kOk);
    Vl6RecordStore store;
    ASSERT_EQ(store.open(folder + "/Vellicor1.Dat", folder + "/Vellicor2.Dat"), kOk);
    std::vector<std::uint8_t> header;
    ASSERT_EQ(store.read(headerId, header), kOk);
    // The version takes seven bytes from offset 8, a length and up to six characters. Clearing
    // them first keeps the end of a longer text from staying behind a shorter one: "1988" leaves
    // two zero bytes.
    std::fill(header.begin() + 8, header.begin() + 15, 0);
    header[8] = static_cast<std::uint8_t>(version.size());
    std::copy(version.begin(), version.end(), header.begin() + 9);
    ASSERT_EQ(store.update(headerId, header), kOk);
    ASSERT_EQ(store.close(), kOk);
}

} // namespace

TEST_F(LegacyReferences, UpgradingAnOlderFolder) {
    std::uint32_t a = 0, b = 0;
    ASSERT_NO_FATAL_FAILURE(twoArticlesThenClose(a, b));
    makeOlder(folder, "1988");

    // An older folder can be opened and read without upgrading, but not changed.
    ASSERT_EQ(db.open(folder), kOk);
    EXPECT_EQ(db.version(), "1988");
    EXPECT_TRUE(db.readOnly());
    ASSERT_EQ(db.close(), kOk);

    // Without definitions anywhere the upgrade fails and leaves the folder as it was.
    std::filesystem::rename(folder + "/Vellicor0.Dat", dir.file("defs"));
    EXPECT_NE(Vl6Database::upgrade(folder, ""), kOk);
    // The folder ending in .upgrading must not be left after a failure, and the original must
    // still open with its old version.
    EXPECT_FALSE(std::filesystem::exists(folder + ".upgrading"));
    ASSERT_EQ(db.open(folder), kOk);
    EXPECT_EQ(db.version(), "1988");
    ASSERT_EQ(db.close(), kOk);

    // With the engine's definition file it goes through.
    std::filesystem::create_directories(dir.file("engine"));
    // The same definitions are used, now under the file name that the upgrade looks for in the
    // engine's folder.
    std::filesystem::rename(dir.file("defs"), dir.file("engine") + "/Vl6DefDB.dat");
    ASSERT_EQ(Vl6Database::upgrade(folder, dir.file("engine")), kOk);
    // After success the folder ending in .before-upgrade is gone too.
    EXPECT_FALSE(std::filesystem::exists(folder + ".before-upgrade"));
    ASSERT_EQ(db.open(folder), kOk);
    EXPECT_EQ(db.version(), "1993a");
    EXPECT_FALSE(db.readOnly());
    std::uint32_t found = 0;
    EXPECT_EQ(db.findRefId("1", found), kOk);
    // The upgrade keeps the record numbers, so `a` and `b` from before it still lead to the same
    // references.
    EXPECT_EQ(found, a);
    EXPECT_EQ(db.findRefId("AB", found), kOk);
    EXPECT_EQ(found, b);
    // The two-byte year terms have become text again, otherwise this search would find nothing.
    EXPECT_EQ(postingsOf(db, kDateKey, "1999"), std::vector<std::uint32_t>{a});
    ASSERT_EQ(db.readRecord(b), kOk);
    EXPECT_EQ(db.current().field(4)->terms.at(0).text, "Jones, A.");
    // And it takes changes again: the year's entries move as the new version keeps them.
    db.current().field(5)->date.year = 1999;
    ASSERT_EQ(db.rewriteRecord(b), kOk);
    EXPECT_EQ(postingsOf(db, kDateKey, "1999"), (std::vector<std::uint32_t>{a, b}));
    ASSERT_EQ(db.close(), kOk);
    EXPECT_EQ(Vl6Database::upgrade(folder, ""), kOk); // already the new version
}

TEST_F(LegacyReferences, OlderFolderFollowsTheSixCharacterIdRules) {
    std::uint32_t a = 0, b = 0;
    ASSERT_NO_FATAL_FAILURE(twoArticlesThenClose(a, b));
    makeOlder(folder, "1990a");

    ASSERT_EQ(db.open(folder), kOk);
    EXPECT_TRUE(db.oldIdFormat());
    // Under these rules the key and the shown ID are the same six characters; the zeros are not
    // removed for display.
    EXPECT_EQ(db.idKey("42"), "000042");
    EXPECT_EQ(db.idShown("000042"), "000042");
    std::uint32_t found = 0;
    ASSERT_EQ(db.findRefId("1", found), kOk);
    EXPECT_EQ(found, a);
    ASSERT_EQ(db.findRefId("ab", found), kOk);
    EXPECT_EQ(found, b);
    // No ID matches "0". The search then moves to the neighbouring key, sets `near` and puts that
    // key in `text`.
    std::string text = "0";
    bool near = false;
    ASSERT_EQ(db.findRefIdNear(text, 0, found, near), kOk);
    EXPECT_TRUE(near);
    EXPECT_EQ(text, "000001");

    // The next free ID: one above the highest key below "999999"; when "999999" is
    // taken the search starts again from the bottom.
    std::string key;
    ASSERT_EQ(db.nextFreeRefId(key), kOk);
    EXPECT_EQ(key, "000002");
    // A reserved ID counts as taken although no record has it, so the next one is above 5.
    db.reserveRefId("000005");
    ASSERT_EQ(db.nextFreeRefId(key), kOk);
    EXPECT_EQ(key, "000006");
    // The release takes the short form: "5" is padded to the same key as the "000005" reserved
    // above.
    db.releaseRefId("5");
    ASSERT_EQ(db.addRefId("999999", 7), kOk);
    ASSERT_EQ(db.nextFreeRefId(key), kOk);
    EXPECT_EQ(key, "000002");
    // Text and number do not matter under these rules.
    ASSERT_EQ(db.makeRefIdFromText("Smith", 1996, key), kOk);
    EXPECT_EQ(key, "000002");
    ASSERT_EQ(db.close(), kOk);
}

TEST_F(LegacyReferences, IdsMadeFromTextAndNumber) {
    std::string key;
    // The text is upper-cased and the number put after it. The key has its own stored form, so the
    // checks compare what idShown makes of it.
    ASSERT_EQ(db.makeRefIdFromText("Smith", 1996, key), kOk);
    EXPECT_EQ(db.idShown(key), "SMITH1996");
    // With the plain ID taken, a letter is added: A first, and after the loop has used up A to Z,
    // the pair AA.
    db.reserveRefId("SMITH1996");
    ASSERT_EQ(db.makeRefIdFromText("smith", 1996, key), kOk);
    EXPECT_EQ(db.idShown(key), "SMITH1996A");
    for (char c = 'A'; c <= 'Z'; ++c)
        db.reserveRefId(std::string("SMITH1996") + c);
    ASSERT_EQ(db.makeRefIdFromText("Smith", 1996, key), kOk);
    EXPECT_EQ(db.idShown(key), "SMITH1996AA");

    // A long text keeps 15 characters; when no letters fit the text gets shorter.
    ASSERT_EQ(db.makeRefIdFromText("Abcdefghijklmnopqrst", 12345, key), kOk);
    EXPECT_EQ(db.idShown(key), "ABCDEFGHIJKLMNO12345");
    db.reserveRefId("ABCDEFGHIJKLMNO12345");
    ASSERT_EQ(db.makeRefIdFromText("Abcdefghijklmnopqrst", 12345, key), kOk);
    EXPECT_EQ(db.idShown(key), "ABCDEFGHIJKLMN12345");
    // No text: the number alone, zero-padded like every numeric ID.
    ASSERT_EQ(db.makeRefIdFromText("", 7, key), kOk);
    EXPECT_EQ(key, db.idKey("7"));
}

TEST_F(LegacyReferences, CurrentVersionBesideAnOldDataFileIsRefused) {
    ASSERT_EQ(db.close(), kOk);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the folder is opened. Its contents do not matter to the test; that it lies beside a
    // current version is enough for the refusal.
    std::ofstream(folder + "/Ref.dat") << "x";
    EXPECT_EQ(db.open(folder), kOldIdsCurrentVersion);
    // A refused open must leave the object closed, not half open.
    EXPECT_FALSE(db.isOpen());
}

namespace {

// Turns a current-version folder into the alternate file set: the record store and
// key index renamed, the reference-ID index rebuilt with six-character keys and the
// header record rewritten in its 58-byte form with six-byte reals.
void makeAlternate(const std::string &folder, std::int32_t counter) {
    namespace fs = std::filesystem;
    Vl6PageCache cache;
    Vl6Index oldIds(cache), ids(cache);
    ASSERT_EQ(oldIds.open(folder + "/Vellicor4.Dat"), kOk);
    ASSERT_EQ(ids.make(folder + "/RefID.IDX"), kOk);
    // A new index file has no tree; one must be made before it can be selected as tree 1 and
    // filled.
    std::uint16_t page = 0;
    ASSERT_EQ(ids.makeTree(page), kOk);
    oldIds.selectTree(1);
    ids.selectTree(1);
    std::uint32_t ref = 0, headerId = 0;
    std::string key;
    while (oldIds.nextKey(ref, key) == kOk) {
        // The head key is copied unchanged, since a six-character form could not be found as the
        // head key again. Its record number is kept to reach the header below.
        if (key == kHeadKey)
            headerId = ref;
        ASSERT_EQ(ids.addKey(ref, key == kHeadKey ? key : refIdKey6(Vl6Database::refIdDisplayForm(key))),
                  kOk);
    }
    ASSERT_EQ(oldIds.close(), kOk);
    ASSERT_EQ(ids.close(), kOk);

    Vl6RecordStore store;
    ASSERT_EQ(store.open(folder + "/Vellicor1.Dat", folder + "/Vellicor2.Dat"), kOk);
    std::vector<std::uint8_t> header, alt(58, 0);
    ASSERT_EQ(store.read(headerId, header), kOk);
    std::copy(header.begin(), header.begin() + 7, alt.begin());
    // Seven 32-bit counts, four bytes apart from offset 15, become six-byte reals from offset 7.
    // They end at 7 + 6 * 7 = 49, where the next byte is set; the counter takes 50 to 55 and the
    // last word 56 and 57, which makes 58.
    for (int k = 0; k < 7; ++k) {
        const std::uint8_t *p = header.data() + 15 + 4 * k;
        // The low 16 bits are stored first. The upper half is widened to 32 bits before the shift
        // so that no bits are lost.
        putReal48(alt.data() + 7 + 6 * k,
                  static_cast<std::int32_t>(getU16(p) | (std::uint32_t{getU16(p + 2)} << 16)));
    }
    alt[49] = 0x5A;
    putReal48(alt.data() + 50, counter);
    putU16(alt.data() + 56, 0x1234);
    ASSERT_EQ(store.update(headerId, alt), kOk);
    ASSERT_EQ(store.close(), kOk);
    // The store has to be closed by now, so that its changes are in the files being renamed. The
    // last two files are removed because the alternate set has its own index, and a main set must
    // not be left complete beside it.
    fs::rename(folder + "/Vellicor1.Dat", folder + "/Ref.dat");
    fs::rename(folder + "/Vellicor2.Dat", folder + "/RefID.dat");
    fs::rename(folder + "/Vellicor3.Dat", folder + "/Key.Idx");
    fs::remove(folder + "/Vellicor4.Dat");
    fs::remove(folder + "/Vellicor5.dat");
}

// Reads a folder into a map from file name to contents. Comparing two such maps shows a changed
// file as well as one added or removed. The folder must hold plain files only.
std::map<std::string, std::string> folderBytes(const std::string &folder) {
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

} // namespace

TEST_F(LegacyReferences, AlternateFileSetIsReadOnlyAndLeftUntouched) {
    article("1", {"Smith, J."}, "Nature", 1999);
    std::uint32_t a = 0, b = 0;
    ASSERT_EQ(db.addRecord(a), kOk);
    article("2", {"Jones, A."}, "Science", 2001);
    ASSERT_EQ(db.addRecord(b), kOk);
    ASSERT_EQ(db.close(), kOk);
    // Both counts reach the disk although each periodical write flushed in between.
    ASSERT_EQ(db.open(folder), kOk);
    EXPECT_EQ(db.entryCount(kReferenceKey), 2);
    ASSERT_EQ(db.close(), kOk);
    makeAlternate(folder, -123456);
    // Taken before the first attempt to open, so that refused opens are covered by the comparison
    // at the end too.
    const auto before = folderBytes(folder);

    // Not allowed by the caller: refused unless the main set is to be used (there
    // is none here).
    EXPECT_EQ(db.open(folder), kAltSetPresent);
    // The callback is asked when both the alternate set is found and the caller did not allow it.
    // Answering true sends the open to the main set, which fails because makeAlternate removed it.
    db.useMainSet = [] { return true; };
    EXPECT_EQ(db.open(folder), kFilesMissing);

    ASSERT_EQ(db.open(folder, true), kOk);
    EXPECT_TRUE(db.alternateSet());
    EXPECT_TRUE(db.readOnly());
    EXPECT_TRUE(db.oldIdFormat());
    EXPECT_EQ(db.entryCount(kReferenceKey), 2);
    EXPECT_EQ(db.entryCount(1), 2);
    // A negative number shows that the sign bit of the real survives the way from file to header.
    EXPECT_EQ(db.headerNumber(), -123456);
    std::vector<std::uint32_t> ids;
    ASSERT_EQ(db.recordIds(ids), kOk);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{a, b}));
    ASSERT_EQ(db.readRecord(b), kOk);
    EXPECT_EQ(db.current().field(4)->terms.at(0).text, "Jones, A.");
    std::uint32_t found = 0;
    ASSERT_EQ(db.findRefId("2", found), kOk);
    EXPECT_EQ(found, b);
    EXPECT_EQ(postingsOf(db, 1, "Smith, J."), std::vector<std::uint32_t>{a});
    EXPECT_EQ(periodicalPostings(db, "Science"), std::vector<std::uint32_t>{b});
    // Flushing a read-only set reports success but must write nothing; the comparison after
    // closing proves it.
    EXPECT_EQ(db.flush(), kOk);
    ASSERT_EQ(db.close(), kOk);
    EXPECT_EQ(folderBytes(folder), before);
}

TEST_F(LegacyReferences, DamagedAlternateHeaderIsRefusedWithoutWriting) {
    ASSERT_EQ(db.close(), kOk);
    makeAlternate(folder, 5);
    // A count of 2^31 does not fit in 32 bits.
    {
        Vl6RecordStore store;
        ASSERT_EQ(store.open(folder + "/Ref.dat", folder + "/RefID.dat"), kOk);
        std::vector<std::uint8_t> header;
        ASSERT_EQ(store.read(1, header), kOk);
        // Offset 43 is the exponent byte of the seventh count. 129 stands for 2^0, so 129 + 31
        // gives 2^31, one more than the largest 32-bit value.
        header[7 + 6 * 6] = 129 + 31;
        ASSERT_EQ(store.update(1, header), kOk);
        ASSERT_EQ(store.close(), kOk);
    }
    // The snapshot is taken after the damage was written, so it shows whether the refused open
    // itself changed a file.
    const auto before = folderBytes(folder);
    EXPECT_EQ(db.open(folder, true), kRealOutOfRange);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(folderBytes(folder), before);

    // An index without the head key cannot be the alternate set.
    Vl6PageCache cache;
    Vl6Index ids(cache);
    ASSERT_EQ(ids.open(folder + "/RefID.IDX"), kOk);
    ids.selectTree(1);
    std::uint32_t gone = 0;
    // Without this key the header record cannot be found. The count damaged above is still there,
    // yet the status differs, because the search for the key comes before the header is read.
    ASSERT_EQ(ids.deleteKey(gone, kHeadKey), kOk);
    ASSERT_EQ(ids.close(), kOk);
    EXPECT_EQ(db.open(folder, true), kAltSetUnreadable);
}
