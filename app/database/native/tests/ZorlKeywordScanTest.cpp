// The keyword scan of free text: phrases that are keywords of the database are found through
// case, punctuation, brackets, plural endings, hyphens and blanks, and added once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <span>

#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/cScanKey.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

// The keywords every test's database starts with.
const char *const kSeedKeywords[] = {"machine learning",   "datum", "x-ray", "word(s)", "cell", "ion channel",
                                     "ion channel blocker"};

// Adds a keyword of one to three random words, unless the database has it already.
void AddRandomKeyword(TDBMSimpKey *key, std::span<const char *const> words, std::mt19937 &random,
                      std::set<std::string> &present) {
    std::string phrase = words[random() % words.size()];
    for (int more = int(random() % 3); more > 0; --more)
        phrase += std::string(" ") + words[random() % words.size()];
    if (present.insert(phrase).second) {
        TDBMRecNum n;
        ASSERT_EQ(key->AddTermText(TDBMString(phrase), n, 0, 0), 0) << phrase;
    }
}

class ZorlKeywordScanTest : public ZorlOpenDatabase {
protected:
    void SetUp() override {
        ZorlOpenDatabase::SetUp();
        for (const char *k : kSeedKeywords) {
            TDBMRecNum n;
            ASSERT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->AddTermText(TDBMString(k), n, 0, 0), 0) << k;
        }
    }
    std::vector<std::string> Scan(const std::string &text, std::vector<std::string> already = {}) {
        TDBMReference ref = RefBuilder().Keywords(already).ref;
        ref.SetField(25, std::make_unique<TDBMFreeTextType>(TDBMString(text)));
        fDb->ScanReferenceKeywords(ref);
        std::vector<std::string> terms = TermsOf(ref, 7);
        std::sort(terms.begin(), terms.end());
        return terms;
    }

    TZorlDBMSimpKey *KeywordKey() {
        return dynamic_cast<TZorlDBMSimpKey *>(fDb->GetKey(TDBMDataBase::kKeyKeywords));
    }
    // The key-form prefix the scan asks the key about for a text.
    std::string PrefixOf(const std::string &text) {
        TZorlDBMSimpKey *key = KeywordKey();
        std::string codes = key->ToCodes(TDBMString(text));
        key->ApplyNormalForm(codes);
        std::string form = codes;
        key->MakeKeyForm(form);
        form.resize(std::min(codes.size(), form.size()));
        return form;
    }

    // Adds random keywords (most of them beginning words the scans asked about before, many
    // sharing their first words) between scans made under warmBudget, and after each one
    // compares the scans with scans that remember nothing (no cache budget at all).
    void GrowVocabularyComparingWithColdScans(unsigned seed, size_t warmBudget) {
        const char *const words[] = {"ion",  "ions", "ionic", "io",     "channel", "channels", "pump",
                                     "cell", "cel",  "cells", "neural", "network", "x",        "ray"};
        const std::vector<std::string> texts = {
            "Ionic pumps, ion channels and ion pump channels in neural cells.",
            "An io channel; x rays of cel networks and ions",
            "Neural network cells pump ions through channel pumps",
        };
        TDBMSimpKey *key = fDb->GetKey(TDBMDataBase::kKeyKeywords);
        std::set<std::string> present(std::begin(kSeedKeywords), std::end(kSeedKeywords));
        std::mt19937 random(seed);
        const size_t budget = ZorlCacheBudget();
        for (int step = 0; step < 60; ++step) {
            SetZorlCacheBudget(warmBudget);
            std::vector<std::vector<std::string>> warm;
            for (const std::string &text : texts)
                warm.push_back(Scan(text));
            SetZorlCacheBudget(0);
            for (size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(Scan(texts[i]), warm[i]) << "step " << step << ": " << texts[i];
            SetZorlCacheBudget(warmBudget);
            AddRandomKeyword(key, words, random, present);
        }
        SetZorlCacheBudget(budget);
    }
};

TEST_F(ZorlKeywordScanTest, FindsKeywordPhrasesInText) {
    struct Case {
        const char *text;
        std::vector<std::string> found;
    } cases[] = {
        {"We compare Methods of Machine Learning.", {"machine learning"}},
        {"The data were noisy", {"datum"}},
        {"An x ray image", {"x-ray"}},
        {"Sources (cells) and (ion channels).", {"cell", "ion channel"}},
        {"Count the word(s) here", {"word(s)"}},
        {"machine. learning", {}},
        {"Ion channel blockers were given", {"ion channel", "ion channel blocker"}},
        {"ion pump channel blocker", {}},
        {"nothing relevant at all", {}},
        {"Cells, cells and more (cells); cell", {"cell"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Scan(c.text), c.found) << c.text;
}

TEST_F(ZorlKeywordScanTest, KeywordsAlreadyPresentAreNotAddedAgain) {
    EXPECT_EQ(Scan("Machine learning and MACHINE LEARNING", {"Machine Learning"}),
              (std::vector<std::string>{"Machine Learning"}));
}

// Words are remembered from scan to scan; a keyword added in between must still be found.
TEST_F(ZorlKeywordScanTest, AKeywordAddedBetweenScansIsFound) {
    const std::string text = "A neural network of ion channels";
    EXPECT_EQ(Scan(text), (std::vector<std::string>{"ion channel"}));
    TDBMRecNum n;
    ASSERT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->AddTermText(TDBMString("neural network"), n, 0, 0), 0);
    EXPECT_EQ(Scan(text), (std::vector<std::string>{"ion channel", "neural network"}));
    ASSERT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->AddTermText(TDBMString("neural"), n, 0, 0), 0);
    EXPECT_EQ(Scan(text), (std::vector<std::string>{"ion channel", "neural", "neural network"}));
}

// A hyphenated word is also tried with a blank for its hyphen: a keyword so spelt, added
// after the word was scanned and found to begin none, is found by the next scan, also
// when no word asked about before begins it.
TEST_F(ZorlKeywordScanTest, AKeywordAddedThatAHyphenatedWordIsSpeltAsIsFound) {
    TDBMSimpKey *key = fDb->GetKey(TDBMDataBase::kKeyKeywords);
    TDBMRecNum n;
    ASSERT_EQ(key->AddTermText(TDBMString("gamma"), n, 0, 0), 0);
    const std::string text = "A gamma-ray burst";
    EXPECT_EQ(Scan(text), std::vector<std::string>{});
    ASSERT_EQ(key->AddTermText(TDBMString("gamma ray"), n, 0, 0), 0);
    EXPECT_EQ(Scan(text), (std::vector<std::string>{"gamma ray"}));
    EXPECT_EQ(Scan("Gamma-rays"), (std::vector<std::string>{"gamma ray"}));
    ASSERT_EQ(key->AddTermText(TDBMString("gamma rays"), n, 0, 0), 0);
    EXPECT_EQ(Scan("Gamma-rays"), (std::vector<std::string>{"gamma ray", "gamma rays"}));
}

// A keyword deleted between two scans is no longer found, also when another keyword is
// added after it and the number of keywords stays as it was.
TEST_F(ZorlKeywordScanTest, AKeywordDeletedBetweenScansIsNotFound) {
    TDBMSimpKey *key = fDb->GetKey(TDBMDataBase::kKeyKeywords);
    auto remove = [&](const char *text) {
        TDBMString t(text);
        TDBMRecNum n;
        ASSERT_EQ(key->FindTermTextEqual(t, n), 0) << text;
        ASSERT_EQ(key->DeleteTermNumber(n), 0) << text;
    };
    const std::string text = "Cells, data and a neural network";
    EXPECT_EQ(Scan(text), (std::vector<std::string>{"cell", "datum"}));
    remove("cell");
    EXPECT_EQ(Scan(text), (std::vector<std::string>{"datum"}));
    const int count = key->GetTermCount();
    remove("datum");
    TDBMRecNum n;
    ASSERT_EQ(key->AddTermText(TDBMString("neural network"), n, 0, 0), 0);
    ASSERT_EQ(key->GetTermCount(), count);
    EXPECT_EQ(Scan(text), (std::vector<std::string>{"neural network"}));
}

// What the scan remembers from reference to reference never changes what it finds: after
// any run of keywords added and deleted, a scan finds what a scan of the database opened
// afresh (nothing remembered) finds.
TEST_F(ZorlKeywordScanTest, RememberedAnswersFindWhatAFreshScanFinds) {
    const char *const words[] = {"ion",   "ions",  "channel", "channels", "neural", "network",
                                 "x",     "ray",   "x-ray",   "cell",     "cells",  "data",
                                 "datum", "study", "studies", "blocker"};
    const std::vector<std::string> texts = {
        "Ion channels and neural networks in x-ray studies of cells.",
        "The data (a study of ion channel blockers) and an x ray of the network",
        "Neural cell data; ions, rays and channels",
    };
    std::set<std::string> present(std::begin(kSeedKeywords), std::end(kSeedKeywords));
    std::mt19937 random(5);
    for (int step = 0; step < 40; ++step) {
        TDBMSimpKey *key = fDb->GetKey(TDBMDataBase::kKeyKeywords);
        if (random() % 3 != 0 || present.empty()) {
            AddRandomKeyword(key, words, random, present);
        } else {
            ASSERT_NO_FATAL_FAILURE(DeleteRandomKeyword(key, random, present));
        }
        std::vector<std::vector<std::string>> warm;
        for (const std::string &text : texts)
            warm.push_back(Scan(text));
        Reopen();
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(Scan(texts[i]), warm[i]) << "step " << step << ": " << texts[i];
    }
}

// An import adds keywords between the scans of its references, most of them beginning words
// the scans asked about before, and many sharing their first words (a phrase is answered
// from the index probe of its first word). After every added keyword the scans find what
// they find with nothing remembered at all (no cache budget: every answer from the files).
TEST_F(ZorlKeywordScanTest, AGrowingVocabularyScansAsWithNothingRemembered) {
    GrowVocabularyComparingWithColdScans(11, ZorlCacheBudget());
}

// With a budget so small that every memo of the scan and of the key rolls over within a
// scan, the answers dropped never leave a stale one behind: keywords added after a word was
// asked about (and found to begin none) are still found.
TEST_F(ZorlKeywordScanTest, MemosRollingOverFindWhatAScanWithNothingRememberedFinds) {
    // A few entries a generation: each memo rolls over many times in one scan.
    constexpr size_t kTiny = 16 * 1024;
    GrowVocabularyComparingWithColdScans(23, kTiny);
}

// The key's prefix answers roll over when they fill their share; a "no" answer dropped so
// can no longer be followed when a term beginning with it is added, so dropping one moves
// its count on (the key's count with the prefix's slot's): a "no" taken at a count holds
// while the count stays. Dropped by a rotation as answers are added, and by an answer asked
// again: found in the old generation, it moves to a full young one, and the old generation
// goes.
TEST_F(ZorlKeywordScanTest, APrefixAnswerDroppedForRoomMovesItsCountOn) {
    for (const bool askedAgain : {false, true}) {
        SCOPED_TRACE(askedAgain ? "dropped by an answer asked again" : "dropped by answers added");
        TZorlDBMSimpKey *key = KeywordKey();
        auto prefix = [&](const std::string &text) { return PrefixOf(text); };
        const size_t budget = ZorlCacheBudget();
        SetZorlCacheBudget(16 * 1024);
        const int generation = int(TZorlDBMSimpKey::PrefixAnswersPerGeneration());
        ASSERT_GT(generation, 1);
        // One write bracket: nothing is opened again in between (which would move the count
        // on by itself).
        ASSERT_EQ(fDb->BeginWrite(), 0);
        const std::string zebra = prefix("zebra");
        auto countOfZebra = [&] { return key->PrefixAnswersCount() + key->PrefixStartCount(zebra); };
        EXPECT_FALSE(key->KeyFormBeginsWith(zebra));
        const uint64_t count = countOfZebra();
        if (askedAgain) {
            // "zebra" and fillers fill the young generation, one more rotates it (with
            // "zebra") to the old one; more fill the young one again.
            for (int i = 1; i <= generation; ++i)
                key->KeyFormBeginsWith(prefix("filler" + std::to_string(i)));
            for (int i = 1; i < generation; ++i)
                key->KeyFormBeginsWith(prefix("more" + std::to_string(i)));
            EXPECT_EQ(countOfZebra(), count);
            key->KeyFormBeginsWith(prefix("filler1"));
        } else {
            for (int i = 0; i < 200; ++i)
                key->KeyFormBeginsWith(prefix("filler" + std::to_string(i)));
        }
        EXPECT_NE(countOfZebra(), count);
        TDBMRecNum n;
        ASSERT_EQ(key->AddTermText(TDBMString("zebra fish"), n, 0, 0), 0);
        EXPECT_TRUE(key->KeyFormBeginsWith(zebra));
        EXPECT_EQ(key->DeleteTermNumber(n), 0);
        EXPECT_EQ(fDb->EndWrite(), 0);
        SetZorlCacheBudget(budget);
    }
}

TEST_F(ZorlKeywordScanTest, SuffixTable) {
    struct Case {
        const char *in, *out;
        bool changed;
    } cases[] = {{"DATA", "DATUM", true}, {"CELLS", "CELL", true},    {"CELL", "CELLS", true},
                 {"BOXES", "BOX", true},  {"STUDY", "STUDIES", true}, {"S", "S", false}};
    for (const Case &c : cases) {
        std::string w = c.in;
        EXPECT_EQ(cScanKey::ApplySuffix(w), c.changed) << c.in;
        EXPECT_EQ(w, c.out) << c.in;
    }
}

} // namespace
