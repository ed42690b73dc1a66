/*
 * Exercises the database through its public calls on real files in scratch folders: terms and
 * postings, reference IDs, the record-number index, and opening damaged or older databases. Most
 * tests start from the Db fixture, which creates and opens an empty database, and then check again
 * after a close and reopen, so that what is on disk is tested and not just what is in memory.
 * Damage is done with the database closed, either to a member file directly or by rewriting the
 * header record through the record store. Two tests use random operations with fixed seeds, so a
 * failure can be repeated.
 */
#include "LegacyTestSupport.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Database.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>

using namespace legacy;
using legacy::test::ScratchFolder;

namespace {

// Member order matters: folder is built from scratch, and db is destroyed before scratch deletes
// the directory under it.
struct Db {
    ScratchFolder scratch;
    std::string folder = Vl6Database::folderOf(scratch.file(""), "Refs");
    Vl6Database db;
    Db() {
        EXPECT_EQ(Vl6Database::create(folder), kOk);
        EXPECT_EQ(db.open(folder), kOk);
    }
    // A failed ASSERT here leaves only this helper, not the test that called it.
    void reopen() {
        ASSERT_EQ(db.close(), kOk);
        ASSERT_EQ(db.open(folder), kOk);
    }
    std::vector<std::uint32_t> postings(int key, const std::string &term) {
        // findTermExact writes the stored spelling back into its text argument, so it gets a copy.
        std::string text = term;
        std::uint32_t termId = 0;
        bool found = false;
        EXPECT_EQ(db.findTermExact(key, text, termId, found), kOk);
        if (!found)
            return {};
        std::vector<std::uint32_t> out;
        std::uint32_t r = 0;
        // r is both result and cursor: firstPosting sets it and nextPosting moves on from its
        // current value. The walk must stop with kPostingsEnd, so a read error is not taken for a
        // short list.
        int s = db.firstPosting(key, termId, r);
        while (s == kOk) {
            out.push_back(r);
            s = db.nextPosting(key, r);
        }
        EXPECT_EQ(s, kPostingsEnd);
        return out;
    }
    std::uint32_t post(int key, const std::string &term, std::uint32_t r) {
        std::uint32_t termId = 0;
        EXPECT_EQ(db.addPosting(key, term, r, termId), kOk);
        return termId;
    }
    // Patches bytes of the header record in place (the database is closed).
    void patchHeader(std::size_t at, std::vector<std::uint8_t> bytes) {
        // The header is record 1 of the store. It is read whole, changed and written back at the
        // same length, so its id stays 1. The patch must fit inside the record, as copy does not
        // grow it.
        Vl6RecordStore store;
        ASSERT_EQ(store.open(folder + "/Vellicor1.Dat", folder + "/Vellicor2.Dat"), kOk);
        std::vector<std::uint8_t> rec;
        ASSERT_EQ(store.read(1, rec), kOk);
        std::copy(bytes.begin(), bytes.end(), rec.begin() + static_cast<std::ptrdiff_t>(at));
        ASSERT_EQ(store.update(1, rec), kOk);
        ASSERT_EQ(store.close(), kOk);
    }
};

} // namespace

TEST(Vl6Database, NewDatabaseOpensCleanAndEmpty) {
    Db d;
    EXPECT_EQ(d.db.version(), "1993a");
    EXPECT_FALSE(d.db.readOnly());
    EXPECT_FALSE(d.db.headerOpenFlag());
    for (int key = 1; key <= 7; ++key)
        EXPECT_EQ(d.db.entryCount(key), 0);
    std::string text = "anything";
    std::uint32_t id = 0;
    // Starts as true so that the check below proves the lookup cleared it.
    bool found = true;
    EXPECT_EQ(d.db.findTermAtLeast(1, text, id, found), kOk);
    EXPECT_FALSE(found);
    // Keys 1 to 7 are accepted above; 9 is refused by number before any question of finding the
    // text.
    EXPECT_EQ(d.db.findTermExact(9, text, id, found), kBadKeyNumber);
    EXPECT_EQ(d.db.open(d.folder), kAlreadyOpen);
    EXPECT_GT(Vl6Database::freeSpace(d.folder), 0);
}

TEST(Vl6Database, TermsKeepTheirCaseAndCountsSurviveReopen) {
    Db d;
    d.post(1, "Smith, J.", 5);
    d.post(1, "SMITH, j.", 9); // the same term: one entry, two postings
    d.post(1, "Adams, K.", 5);
    d.post(2, "enzymes", 9);
    EXPECT_TRUE(d.db.headerOpenFlag()) << "changes mark the database open";
    d.reopen();
    EXPECT_FALSE(d.db.headerOpenFlag()) << "a close flushes and marks it clean";
    EXPECT_EQ(d.db.entryCount(1), 2);
    EXPECT_EQ(d.db.entryCount(2), 1);
    std::string text = "smith, j.";
    std::uint32_t id = 0;
    bool found = false;
    ASSERT_EQ(d.db.findTermExact(1, text, id, found), kOk);
    // Stops the test here, since text and id mean nothing without a hit.
    ASSERT_TRUE(found);
    EXPECT_EQ(text, "Smith, J.") << "the stored case comes back";
    EXPECT_EQ(d.postings(1, "Smith, J."), (std::vector<std::uint32_t>{5, 9}));
    EXPECT_EQ(d.postings(2, "ENZYMES"), (std::vector<std::uint32_t>{9}));
}

TEST(Vl6Database, NeighbourLookups) {
    Db d;
    for (auto t : {"b", "d", "f"})
        d.post(4, t, 1);
    struct Case {
        const char *from;
        bool after;
        bool found;
        const char *text;
    } cases[] = {
        {"d", true, true, "f"},                           // an entry: the next one
        {"c", true, true, "f"},                           // between two: the second above
        {"f", true, false, ""},                           // the last entry
        {"d", false, true, "b"}, {"a", false, false, ""}, // below every entry
        {"g", true, false, ""},
    };
    for (const auto &c : cases) {
        std::string text = c.from;
        std::uint32_t id = 0;
        bool found = false;
        // One table drives both directions, and each case expects kOk: having no neighbour is
        // reported through found, not as an error.
        ASSERT_EQ(c.after ? d.db.findTermAfter(4, text, id, found) : d.db.findTermBefore(4, text, id, found),
                  kOk);
        EXPECT_EQ(found, c.found) << c.from << (c.after ? " after" : " before");
        // The text is compared only after a hit; the empty strings in the table are placeholders.
        if (c.found) {
            EXPECT_EQ(text, c.text) << c.from;
        }
    }
    // Ordinal access forward and back.
    std::vector<std::string> forward, back;
    std::uint32_t id = 0;
    std::string text;
    // Any status but kOk ends this loop, so the last check of the test makes sure that ordinal 3,
    // one past the three terms, gives kNoKeyTerm.
    for (std::uint32_t n = 0; d.db.getKeyTerm(4, n, text, id) == kOk; ++n)
        forward.push_back(text);
    // The counter is signed because an unsigned one would never fall below 0 and the loop would
    // not end.
    for (int n = 2; n >= 0; --n) {
        ASSERT_EQ(d.db.getKeyTerm(4, static_cast<std::uint32_t>(n), text, id), kOk);
        back.push_back(text);
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"b", "d", "f"}));
    EXPECT_EQ(back, (std::vector<std::string>{"f", "d", "b"}));
    EXPECT_EQ(d.db.getKeyTerm(4, 3, text, id), kNoKeyTerm);
}

TEST(Vl6Database, PostingChainsPastOneRecord) {
    Db d;
    std::uint32_t term = 0;
    // 255 ids fill the first posting record exactly, so the next one has to open another.
    for (std::uint32_t r = 1; r <= 255; ++r)
        term = d.post(5, "common", r);
    // Taken before the 256th id, as the growth by one entry is what shows the new record.
    const auto records = d.db.store().idCount();
    d.post(5, "common", 256); // the 256th id opens a second posting record
    EXPECT_EQ(d.db.store().idCount(), records + 1);
    // An id that sorts into the first record pushes its last id into the second.
    d.post(5, "common", 1000);
    auto got = d.postings(5, "common");
    // 256 ids and the 1000 make 257. The size is checked beside the set because a set would hide
    // an id listed twice. The order of the walk is left open.
    ASSERT_EQ(got.size(), 257u);
    std::set<std::uint32_t> want;
    for (std::uint32_t r = 1; r <= 256; ++r)
        want.insert(r);
    want.insert(1000);
    EXPECT_EQ(std::set<std::uint32_t>(got.begin(), got.end()), want);
    // Removing from the first record pulls the second record's first id down; the
    // emptied second record goes.
    ASSERT_EQ(d.db.removePosting(5, term, 7), kOk);
    // The second removal brings 257 down to 255, which one record can hold again.
    ASSERT_EQ(d.db.removePosting(5, term, 8), kOk);
    EXPECT_EQ(d.postings(5, "common").size(), 255u);
    // 7 is already gone, so a repeated removal is reported and changes nothing; the count after
    // the reopen is still 255.
    EXPECT_EQ(d.db.removePosting(5, term, 7), kNotPosted);
    d.reopen();
    EXPECT_EQ(d.postings(5, "common").size(), 255u);
}

TEST(Vl6Database, TheLastPostingTakesTheTermAlong) {
    Db d;
    std::uint32_t term = d.post(1, "Lonely", 42);
    EXPECT_EQ(d.db.entryCount(1), 1);
    // Only the record that holds the term may remove it.
    EXPECT_EQ(d.db.removePosting(1, term, 41), kNotPosted);
    // The refused removal must leave the real posting in place.
    EXPECT_EQ(d.postings(1, "Lonely"), (std::vector<std::uint32_t>{42}));
    ASSERT_EQ(d.db.removePosting(1, term, 42), kOk);
    EXPECT_EQ(d.db.entryCount(1), 0);
    EXPECT_TRUE(d.postings(1, "Lonely").empty());
    std::string text;
    // The term id was valid until the last posting went; now its record is freed and the id can't
    // be read.
    EXPECT_EQ(d.db.termText(term, text), kMalformed) << "the term record is gone";
}

TEST(Vl6Database, RenameMovesTheEntry) {
    Db d;
    std::uint32_t a = d.post(2, "colour", 1);
    d.post(2, "shape", 2);
    // "Shape" differs from the stored "shape" only in case, which makes it the same key. The
    // refusal leaves term a usable, as the next rename shows.
    EXPECT_EQ(d.db.renameTerm(2, "Shape", a), kNo) << "another term has that text";
    ASSERT_EQ(d.db.renameTerm(2, "Color", a), kOk);
    EXPECT_TRUE(d.postings(2, "colour").empty());
    // The posting is found under the new text though only the term was renamed, and its id a was
    // not posted again.
    EXPECT_EQ(d.postings(2, "color"), (std::vector<std::uint32_t>{1}));
}

// Random postings and removals over a few keys against a model, across reopens.
TEST(Vl6Database, PostingsMatchAModelAcrossReopens) {
    Db d;
    std::map<std::pair<int, std::string>, std::set<std::uint32_t>> model;
    // Removal needs the term's id, not its text, so the ids are kept beside the model.
    std::map<std::pair<int, std::string>, std::uint32_t> termIds;
    std::mt19937 rng(3);
    for (int round = 0; round < 3; ++round) {
        for (int op = 0; op < 1500; ++op) {
            int key = 1 + static_cast<int>(rng() % 2);
            std::string term = "T" + std::to_string(rng() % 40);
            auto k = std::make_pair(key, term);
            // Ids run from 1 to 700 and terms from T0 to T39, few enough for terms to be emptied
            // and created again during the run.
            std::uint32_t r = 1 + rng() % 700;
            if (rng() % 3 == 0 && model.count(k)) {
                auto &ids = model[k];
                auto it = ids.begin();
                std::advance(it, rng() % ids.size());
                ASSERT_EQ(d.db.removePosting(key, termIds[k], *it), kOk);
                ids.erase(it);
                // Emptied terms must leave the model: the random pick above takes a remainder by
                // ids.size(), which must not be 0, and the entry count below expects the term to
                // be gone from the index too.
                if (ids.empty()) {
                    model.erase(k);
                    termIds.erase(k);
                }
            } else if (!model[k].count(r)) {
                // The id is stored anew on each add, since a term that lost its last posting may
                // come back under another one. The lookup in the condition may have created an
                // empty set for k, which the insert below fills at once.
                termIds[k] = d.post(key, term, r);
                model[k].insert(r);
            }
        }
        d.reopen();
        for (int key = 1; key <= 2; ++key) {
            int n = 0;
            for (const auto &[k, ids] : model) {
                if (k.first != key)
                    continue;
                ++n;
                auto got = d.postings(key, k.second);
                ASSERT_EQ(std::set<std::uint32_t>(got.begin(), got.end()), ids) << k.second;
                // Equal sets with a longer list would mean a posting returned twice.
                ASSERT_EQ(got.size(), ids.size()) << k.second;
            }
            // n counts the model's terms of this key, so an entry left behind without postings
            // would show here.
            EXPECT_EQ(d.db.entryCount(key), n);
        }
    }
}

TEST(Vl6Database, RecordNumberIndexIsRebuiltWhenMissingOrStale) {
    Db d;
    Vl6Index &refIds = d.db.refIdIndex();
    refIds.selectTree(1);
    // The numbers go only into the reference-ID index. They reach the record-number index through
    // the rebuild, which takes the record number of each ID.
    for (std::uint32_t r : {700u, 3u, 256u})
        ASSERT_EQ(refIds.addKey(r, "ID" + std::to_string(r)), kOk);
    ASSERT_EQ(d.db.close(), kOk);
    // Removed while closed; the open that follows must succeed and recreate the file, unlike a
    // missing reference-ID index, which is refused.
    std::filesystem::remove(d.folder + "/Vellicor5.dat");
    ASSERT_EQ(d.db.open(d.folder), kOk);
    std::vector<std::uint32_t> ids;
    ASSERT_EQ(d.db.recordIds(ids), kOk);
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()), (std::set<std::uint32_t>{3, 256, 700}));
    EXPECT_EQ(d.db.modeByte(), kEngineKind);
    // A database last written by a program that did not keep the index (mode 3).
    ASSERT_EQ(d.db.deleteRecordNumber(700), kOk);
    ASSERT_EQ(d.db.close(), kOk);
    d.patchHeader(58, {3});
    ASSERT_EQ(d.db.open(d.folder), kOk);
    ASSERT_EQ(d.db.recordIds(ids), kOk);
    EXPECT_EQ(ids.size(), 3u);
}

// The dump tool on a database whose record-number index holds a key of the wrong size: it
// still prints what it can, then says what failed and exits 1.
TEST(Vl6Database, DumpToolNamesADamagedRecordNumberIndex) {
    Db d;
    for (std::uint32_t r : {1u, 2u})
        ASSERT_EQ(d.db.addRecordNumber(r), kOk);
    ASSERT_EQ(d.db.close(), kOk);
    {
        // A separate cache and index open the file on their own, so a key can be added that
        // addRecordNumber would not write. They must be closed before the tool reads the file.
        Vl6PageCache cache;
        Vl6Index recNums(cache);
        ASSERT_EQ(recNums.open(d.folder + "/Vellicor5.dat"), kOk);
        recNums.selectTree(1);
        ASSERT_EQ(recNums.addKey(9, "abcd"), kOk);
        ASSERT_EQ(recNums.close(), kOk);
    }
    std::string output;
    // popen captures standard output only, so 2>&1 brings the error message into the same text.
    // The quotes keep a path with blanks in one piece.
    FILE *p = ::popen(("'" + std::string(VL_LEGACY_DUMP) + "' '" + d.folder + "' 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    // Reads until the tool closes its end; calling pclose earlier could cut off its output and
    // change its exit status.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        output.append(buf, n);
    // pclose returns a wait status, from which the exit code has to be extracted.
    int status = ::pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("vl-legacy-dump: " + d.folder +
                          ": the record-number index cannot be read (a length, count, link or page in the "
                          "file is out of bounds, code 255)"),
              std::string::npos)
        << output;
}

TEST(Vl6Database, OpenRefusals) {
    struct Case {
        const char *name;
        std::function<void(Db &)> damage;
        int status;
    } cases[] = {
        {"reference-ID index missing", [](Db &d) { std::filesystem::remove(d.folder + "/Vellicor4.Dat"); },
         kFilesMissing},
        {"unknown version",
         [](Db &d) {
             // A length byte of 5 and then the five characters: the version at offset 8 is stored
             // with its length in front.
             d.patchHeader(8, {5, '1', '9', '9', '9', 'z'});
         },
         kBadVersion},
        {"damaged head key", [](Db &d) { d.patchHeader(1, {'X'}); }, kBadHeadKey},
        {"not closed cleanly, user says no",
         [](Db &d) {
             // Offset 51 holds the open flag. Set to 1 it makes the open ask openAnyway, whose
             // false answer turns into kOpenFailed.
             d.patchHeader(51, {1});
             d.db.openAnyway = [] { return false; };
         },
         kOpenFailed},
        {"truncated store header",
         [](Db &d) { std::filesystem::resize_file(d.folder + "/Vellicor1.Dat", 700); }, kMalformed},
    };
    // Each case gets a database of its own, closed before the damage, so no case inherits
    // another's. The truncation to 700 bytes cuts inside the store's six header blocks, which take
    // 6 × 256 = 1536 bytes.
    for (const auto &c : cases) {
        Db d;
        ASSERT_EQ(d.db.close(), kOk);
        c.damage(d);
        EXPECT_EQ(d.db.open(d.folder), c.status) << c.name;
        // A refused open must also let go of whatever it had opened on the way, the record store
        // included.
        EXPECT_FALSE(d.db.isOpen()) << c.name;
        EXPECT_FALSE(d.db.store().isOpen()) << c.name;
    }
}

TEST(Vl6Database, OldVersionOpensReadOnly) {
    Db d;
    d.post(1, "kept", 1);
    ASSERT_EQ(d.db.close(), kOk);
    // Length 4 and "1988": an older version that is accepted, but for reading only.
    d.patchHeader(8, {4, '1', '9', '8', '8'});
    ASSERT_EQ(d.db.open(d.folder), kOk);
    EXPECT_TRUE(d.db.readOnly());
    EXPECT_EQ(d.postings(1, "kept"), (std::vector<std::uint32_t>{1}));
    std::uint32_t id = 0;
    EXPECT_NE(d.db.addPosting(1, "new", 2, id), kOk);
    // On a read-only database a flush succeeds, and the header is not marked open by the refused
    // posting.
    EXPECT_EQ(d.db.flush(), kOk);
    EXPECT_FALSE(d.db.headerOpenFlag());
}

TEST(Vl6RefIds, KeyAndDisplayForms) {
    struct Case {
        const char *text;
        const char *key;
        const char *shown;
    } cases[] = {
        {"12", "00000000000000000012", "12"},
        {"12  ", "00000000000000000012", "12"},
        {"smith99", "SMITH99             ", "SMITH99"},
        {"", "                    ", ""},
        {"000", "00000000000000000000", ""},
        {"123456789012345678901234", "12345678901234567890", "12345678901234567890"},
    };
    // Keys are 20 characters wide. Numeric IDs are padded with zeros on the left, others with
    // blanks on the right, and longer ones keep their first 20 characters. The display form drops
    // leading zeros, which is why "000" is shown as nothing.
    for (const auto &c : cases) {
        EXPECT_EQ(Vl6Database::refIdKeyForm(c.text), c.key) << c.text;
        EXPECT_EQ(Vl6Database::refIdDisplayForm(Vl6Database::refIdKeyForm(c.text)), c.shown) << c.text;
    }
}

TEST(Vl6RefIds, FreeIdsSkipUsedAndReservedOnes) {
    Db d;
    std::string key;
    // Asking for a free ID does not reserve it; that takes a separate reserveRefId call.
    ASSERT_EQ(d.db.nextFreeRefId(key), kOk);
    EXPECT_EQ(Vl6Database::refIdDisplayForm(key), "1");
    for (auto [id, r] : {std::pair{"7", 70u}, {"9", 90u}, {"ABC", 5u}})
        ASSERT_EQ(d.db.addRefId(id, r), kOk);
    EXPECT_EQ(d.db.addRefId("09", 1), kNo) << "the same ID in another spelling";
    std::uint32_t r = 0;
    ASSERT_EQ(d.db.findRefId("0009", r), kOk);
    EXPECT_EQ(r, 90u);
    // The next ID follows the highest numeric one: 9 gives 10, though 8 is free, and "ABC" plays
    // no part.
    ASSERT_EQ(d.db.nextFreeRefId(key), kOk);
    EXPECT_EQ(Vl6Database::refIdDisplayForm(key), "10");
    // Every reservation counts, however many are outstanding.
    for (int i = 0; i < 60; ++i) {
        // Nothing is added to the index in this loop, so the answer moves on only through the
        // reservations: 10 in the first round, 69 in the sixtieth. The in-use check has to come
        // before the reservation, which makes the key count as used.
        ASSERT_EQ(d.db.nextFreeRefId(key), kOk);
        EXPECT_FALSE(d.db.refIdInUse(key)) << i;
        d.db.reserveRefId(key);
    }
    EXPECT_EQ(Vl6Database::refIdDisplayForm(key), "69");
    // Only 69 is released; 68 stays reserved though it is in no index.
    d.db.releaseRefId("69");
    EXPECT_FALSE(d.db.refIdInUse("69"));
    EXPECT_TRUE(d.db.refIdInUse("68"));
    EXPECT_TRUE(d.db.refIdInUse("abc"));
    ASSERT_EQ(d.db.deleteRefId("abc"), kOk);
    EXPECT_FALSE(d.db.refIdInUse("ABC"));
}

// Random bytes flipped in the member files: every open, lookup and walk ends with a
// result, never a crash or an endless loop (run under the sanitizers in CI).
TEST(Vl6Database, RandomDamageGivesResultsNotCrashes) {
    ScratchFolder scratch;
    const std::string pristine = Vl6Database::folderOf(scratch.file(""), "Src");
    ASSERT_EQ(Vl6Database::create(pristine), kOk);
    {
        // The inner scope ends the database's life before its folder is copied.
        Vl6Database db;
        ASSERT_EQ(db.open(pristine), kOk);
        std::uint32_t id = 0;
        for (std::uint32_t r = 1; r <= 300; ++r) {
            // r % 2 picks the key and r % 37 the term, so both keys hold all 37 terms with several
            // postings each.
            ASSERT_EQ(db.addPosting(1 + static_cast<int>(r % 2), "term" + std::to_string(r % 37), r, id),
                      kOk);
            ASSERT_EQ(db.addRefId(std::to_string(r), r), kOk);
            ASSERT_EQ(db.addRecordNumber(r), kOk);
        }
        ASSERT_EQ(db.close(), kOk);
    }
    const char *members[] = {"Vellicor1.Dat", "Vellicor2.Dat", "Vellicor3.Dat", "Vellicor4.Dat",
                             "Vellicor5.dat"};
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        const std::string copy = Vl6Database::folderOf(scratch.file(""), "Hurt" + std::to_string(round));
        // Each round damages a new copy, so damage does not add up and a failing round depends on
        // its own bytes.
        std::filesystem::copy(pristine, copy);
        const std::string victim = copy + "/" + members[rng() % 5];
        {
            // in together with out keeps the file's contents; out alone would empty it. The inner
            // scope closes the stream, so the changed bytes are written before the open.
            std::fstream f(victim, std::ios::in | std::ios::out | std::ios::binary);
            const auto size = std::filesystem::file_size(victim);
            for (int i = 0; i < 20; ++i) {
                f.seekp(static_cast<std::streamoff>(rng() % size));
                f.put(static_cast<char>(rng()));
            }
        }
        Vl6Database db;
        // Refusing the damaged copy is an accepted result; only copies that open are walked.
        if (db.open(copy) != kOk)
            continue;
        for (int key = 1; key <= 2; ++key) {
            std::string text;
            std::uint32_t termId = 0;
            // Both loops are bounded, since damaged links can form a ring. The file has just 300
            // postings, so a walk reaching 1000 steps is going round and fails the test.
            for (std::uint32_t n = 0; n < 100 && db.getKeyTerm(key, n, text, termId) == kOk; ++n) {
                std::uint32_t r = 0;
                int steps = 0;
                for (int s = db.firstPosting(key, termId, r); s == kOk && steps < 1000;
                     s = db.nextPosting(key, r))
                    ++steps;
                ASSERT_LT(steps, 1000) << "posting walk does not end";
            }
            std::uint32_t id = 0;
            // The results of this write and of the calls after it are ignored: on damaged data
            // they may fail, but they have to return.
            db.addPosting(key, "fresh", 999, id);
        }
        std::vector<std::uint32_t> ids;
        db.recordIds(ids);
        db.close();
    }
}
