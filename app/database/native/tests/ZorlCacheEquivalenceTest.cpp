// Reads, lookups and word searches through the caches (terms, term records, key forms, word
// numbers, the vocabulary) give what the files give. A randomized database is changed round
// after round (references added, changed, deleted, terms given new texts), with the caches
// warmed before each change; then every reference, lookup and word search is taken once
// through the caches and once with no cache budget (every read goes to the files), and the
// two must agree field by field. The same holds when the change comes from another process
// sharing the database.
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZorlSharedFixture.h"
#include "database/model/TDBMRefWordIdx.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/testsupport/ZorlPeerProcess.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

const std::vector<std::string> kAuthors = {"Abel, A.",  "Baker, B.", "Carver, C.", "Dunn, D.", "Ebert, E.",
                                           "Frost, F.", "Gale, G.",  "Hale, H.",   "Ives, I.", "Jones, J.",
                                           "Kahn, K.",  "Lamb, L.",  "Moss, M.",   "Nash, N.", "Orr, O."};
const std::vector<std::string> kKeywords = {"ants",   "bees",   "cells", "dust",  "eels",   "ferns",
                                            "genes",  "hives",  "ions",  "jelly", "kelp",   "lichen",
                                            "mosses", "nectar", "ozone", "pine",  "quartz", "roots"};
const std::vector<std::string> kJournals = {"Journal of Ants", "Bee Letters", "Cell Notes", "Dust Review"};

// A reference, field by field, with the term numbers and attributes its lists hold.
std::string Describe(const TDBMReference &ref) {
    std::ostringstream out;
    out << "type " << ref.GetRefType();
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f) {
        const TDBMBaseRefFieldType *v = ref.GetField(f);
        if (!v || v->IsEmpty())
            continue;
        out << " | " << f << ":";
        if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(v)) {
            for (int i = 0; i <= list->GetLastIndex(); ++i)
                if (const TDBMBasicSimpKeyType *t = list->GetTerm(i))
                    out << " [" << t->GetText().GetString() << " #" << t->GetTermNumber().Get() << "/"
                        << t->GetTermAttribute() << "]";
        } else if (const auto *term = dynamic_cast<const TDBMBasicSimpKeyType *>(v)) {
            out << " " << term->GetText().GetString() << " #" << term->GetTermNumber().Get();
        } else {
            std::string text;
            out << " " << v->GetPlainText(text);
        }
    }
    return out.str();
}

// Every reference and the answers of the lookups the program makes: equal lookups of every
// vocabulary text with the references they post, and the first term at or after each prefix.
std::map<std::string, std::string> Snapshot(TZorlDataBase &db) {
    std::map<std::string, std::string> out;
    EXPECT_EQ(db.BeginRead(), 0);
    TDBMRecNum rec;
    for (int r = db.GetFirstRecNum(rec, 0); r == 0; r = db.GetNextRecNum(rec, 0)) {
        TDBMReference ref;
        TDBMRecNum at = rec;
        int rc = db.ReadWholeReference(at, ref);
        out["ref " + std::to_string(rec.Get())] = rc ? "error " + std::to_string(rc) : Describe(ref);
    }
    auto lookups = [&](int kind, const std::vector<std::string> &texts) {
        TDBMSimpKey *key = db.GetKey(kind);
        for (const std::string &t : texts) {
            TDBMString text(t);
            TDBMRecNum term;
            std::string answer = std::to_string(key->FindTermTextEqual(text, term));
            answer += " " + text.GetString() + " #" + std::to_string(term.Get()) + " posts";
            TDBMRecNum posted;
            for (int r = key->GetFirstRecordOfTermNumber(term, posted); term.Get() && r == 0;
                 r = key->GetNextRecordOfTermNumber(term, posted))
                answer += " " + std::to_string(posted.Get());
            out["equal " + std::to_string(kind) + " " + t] = answer;
            TDBMString prefix(t.substr(0, 2));
            TDBMRecNum first;
            int rc = key->FindTermTextAtLeast(prefix, first);
            out["at least " + std::to_string(kind) + " " + t.substr(0, 2)] =
                std::to_string(rc) + " " + prefix.GetString() + " #" + std::to_string(first.Get());
        }
    };
    lookups(TDBMDataBase::kKeyAllAuthors, kAuthors);
    lookups(TDBMDataBase::kKeyKeywords, kKeywords);
    lookups(TDBMDataBase::kKeyPeriodicals, kJournals);
    // Word searches: the words holding each text (titles are "Title" and a number) and the
    // postings of each.
    TDBMRefWordIdx *words = db.GetWordIndex();
    EXPECT_NE(words, nullptr);
    for (const std::string w : {"title", "1", "23", "7", "99", "ants"}) {
        if (!words)
            break;
        TDBMContainsResultArray found;
        std::string answer = std::to_string(words->FindWordsContaining(TDBMString(w), found, 1));
        for (const TDBMSimpkeyContainsResult &result : found)
            for (uint32_t word : result.Numbers()) {
                answer += " word " + std::to_string(word) + ":";
                TDBMRecNum posted;
                uint64_t fields = 0;
                for (int r = words->GetFirstPosting(word, posted, fields); r == 0;
                     r = words->GetNextPosting(word, posted, fields))
                    answer += " " + std::to_string(posted.Get()) + "/" + std::to_string(fields);
            }
        out["words " + w] = answer;
    }
    EXPECT_EQ(db.EndRead(), 0);
    return out;
}

// The same snapshot with no cache budget: what the files say.
std::map<std::string, std::string> PlainSnapshot(TZorlDataBase &db) {
    const size_t budget = ZorlCacheBudget();
    SetZorlCacheBudget(0);
    auto plain = Snapshot(db);
    SetZorlCacheBudget(budget);
    return plain;
}

void ExpectSame(const std::map<std::string, std::string> &cached,
                const std::map<std::string, std::string> &plain, const std::string &when) {
    ASSERT_EQ(cached.size(), plain.size()) << when;
    for (const auto &[what, answer] : plain) {
        auto it = cached.find(what);
        ASSERT_NE(it, cached.end()) << when << ": " << what;
        EXPECT_EQ(it->second, answer) << when << ": " << what;
    }
}

std::vector<std::string> Pick(std::mt19937 &random, const std::vector<std::string> &from, int most) {
    std::vector<std::string> out;
    for (int n = 1 + int(random() % unsigned(most)); n > 0; --n)
        out.push_back(from[random() % from.size()]);
    return out;
}

TDBMReference RandomReference(std::mt19937 &random, int i) {
    RefBuilder b;
    b.Id("R" + std::to_string(i))
        .Title("Title " + std::to_string(random() % 1000))
        .Authors(Pick(random, kAuthors, 4))
        .Keywords(Pick(random, kKeywords, 3))
        .Year(1990 + int(random() % 12))
        .Journal(kJournals[random() % kJournals.size()]);
    return std::move(b.ref);
}

class ZorlCacheEquivalence : public ZorlOpenDatabase {
protected:
    void ChangeAndCompare(TZorlDataBase &db);
};

TEST_F(ZorlCacheEquivalence, CachedReadsAndLookupsMatchTheFilesAfterEveryChange) {
    ChangeAndCompare(*fDb);
}

// With a budget far below what the reads bring in, the caches roll over again and again
// (the terms read move to an old generation and back): the answers stay the files' own.
// Shared, as the program opens databases: a write bracket's end keeps the files open, so the
// caches live from bracket to bracket.
TEST_F(ZorlCacheEquivalence, CachesRollingOverMatchTheFilesAfterEveryChange) {
    ASSERT_EQ(fDb->Close(), 0);
    const size_t budget = ZorlCacheBudget();
    for (size_t kb : {24, 64, 160, 400}) {
        SCOPED_TRACE(std::to_string(kb) + " kB");
        const std::string base = fBase + "-" + std::to_string(kb);
        SetSharingMode(1);
        {
            TZorlDataBase made;
            made.SetPath(base);
            ASSERT_EQ(made.Create(4), 0);
            ASSERT_EQ(made.Close(), 0);
        }
        SetSharingMode(2);
        TZorlDataBase db;
        db.SetPath(base);
        ASSERT_EQ(db.Open(4), 0);
        SetZorlCacheBudget(kb * 1024);
        ChangeAndCompare(db);
        EXPECT_EQ(db.Close(), 0);
    }
    SetZorlCacheBudget(budget);
    SetSharingMode(1);
}

void ZorlCacheEquivalence::ChangeAndCompare(TZorlDataBase &db) {
    std::mt19937 random(20261219);
    std::vector<uint32_t> recs;
    int made = 0;
    for (; made < 120; ++made) {
        TDBMReference ref = RandomReference(random, made);
        TDBMRecNum rec;
        ASSERT_EQ(db.AddReference(rec, ref), 0);
        recs.push_back(rec.Get());
    }
    for (int round = 0; round < 12; ++round) {
        Snapshot(db); // warms every cache
        for (int change = 0; change < 6; ++change) {
            const unsigned what = random() % 4;
            const uint32_t rec = recs[random() % recs.size()];
            if (what == 0) {
                TDBMReference ref = RandomReference(random, made++);
                TDBMRecNum added;
                ASSERT_EQ(db.AddReference(added, ref), 0);
                recs.push_back(added.Get());
            } else if (what == 1) {
                TDBMReference ref = RandomReference(random, made++);
                ref.GetRecNum() = rec;
                int rc = db.UpdateReference(ref);
                ASSERT_TRUE(rc == 0 || rc == kZorlRecordNotFound) << rc;
            } else if (what == 2) {
                TDBMRecNum gone(rec);
                db.DeleteReference(gone);
            } else {
                // A term takes a new text in place (its references keep its number).
                TDBMSimpKey *key = db.GetKey(TDBMDataBase::kKeyKeywords);
                TDBMString text(kKeywords[random() % kKeywords.size()]);
                TDBMRecNum term;
                if (key->FindTermTextEqual(text, term) == 0) {
                    TDBMString respelt(text.GetString() + " " + std::to_string(made++));
                    ASSERT_EQ(key->RewriteTermTextAlone(respelt, int(term.Get())), 0);
                }
            }
        }
        auto cached = Snapshot(db);
        ExpectSame(cached, PlainSnapshot(db), "round " + std::to_string(round));
        if (HasFailure())
            return;
    }
}

TEST_F(ZorlCacheEquivalence, ReopeningDoesNotLeaveTheOldFilesTermsBehind) {
    std::mt19937 random(5);
    for (int i = 0; i < 40; ++i) {
        TDBMReference ref = RandomReference(random, i);
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    }
    Snapshot(*fDb);
    Reopen();
    ExpectSame(Snapshot(*fDb), PlainSnapshot(*fDb), "after reopening");
}

class ZorlSharedCacheEquivalence : public ZorlSharedFixture {
protected:
    ZorlSharedCacheEquivalence() : ZorlSharedFixture("SharedCache") {}
};

TEST_F(ZorlSharedCacheEquivalence, AnotherProcessesChangesReachTheCachedReads) {
    TZorlDataBase db;
    db.SetPath(fBase);
    ASSERT_EQ(db.Open(4), 0);
    std::mt19937 random(11);
    TDBMRecNum mine;
    for (int i = 0; i < 30; ++i) {
        TDBMReference ref = RandomReference(random, i);
        ASSERT_EQ(db.AddReference(mine, ref), 0);
    }
    Snapshot(db); // the caches hold every term, including "Abel, A."'s
    TDBMString abel("Abel, A.");
    TDBMRecNum abelTerm;
    ASSERT_EQ(db.GetKey(TDBMDataBase::kKeyAllAuthors)->FindTermTextEqual(abel, abelTerm), 0);
    TDBMRecNum posted;
    ASSERT_EQ(db.GetKey(TDBMDataBase::kKeyAllAuthors)->GetFirstRecordOfTermNumber(abelTerm, posted), 0);

    Peer peer;
    ASSERT_EQ(peer.Ask("open " + fBase + " 4 2"), "0");
    ASSERT_EQ(peer.Ask("refs P 8"), "8");
    ASSERT_EQ(peer.Ask("retext Abel, A.|Zabel, Q."), "0");

    // The stale answer would still name the old text.
    TDBMReference back;
    ASSERT_EQ(db.ReadWholeReference(posted, back), 0);
    EXPECT_NE(Describe(back).find("Zabel,Q."), std::string::npos) << Describe(back);
    EXPECT_EQ(Describe(back).find("Abel,A."), std::string::npos) << Describe(back);
    ExpectSame(Snapshot(db), PlainSnapshot(db), "after the other process wrote");
    EXPECT_EQ(db.GetRecordCount(), 38u);
    EXPECT_EQ(peer.Ask("close"), "0");
}

} // namespace
