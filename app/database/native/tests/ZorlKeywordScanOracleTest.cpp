// The keyword scan against a plain scan that follows the same rules and remembers nothing
// (every prefix asked of the index, every spelling looked up, no shortcut): on varied text
// with marks, brackets, hyphens, plural endings and case, and a keyword list that grows and
// shrinks between scans, both add the same terms in the same order.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/cScanKey.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

class PlainScan {
public:
    PlainScan(TZorlDataBase &db, TZorlDBMSimpKey &key) : fDb(db), fKey(key) {}

    // The texts of the terms the scan of `text` adds, in the order it adds them.
    std::vector<std::string> Scan(const std::string &text) {
        Cut(fKey.ToCodes(TDBMString(text)));
        fAdded.clear();
        fFound.clear();
        const bool prune = fDb.Header().setting1 == 0;
        for (std::string c = Next(); !c.empty(); c = Next())
            if (!Try(c) && prune)
                fDead = true;
        return fAdded;
    }

private:
    // The words and boundaries of the text, marks stripped.
    void Cut(const std::string &codes) {
        fTokens.clear();
        fNext = 0;
        const uint8_t *upper = fDb.Header().caseTable;
        const std::string white = "\t\n\v\f\r ";
        for (size_t pos = 0;;) {
            pos = codes.find_first_not_of(white, pos);
            if (pos == std::string::npos)
                break;
            size_t end = codes.find_first_of(white, pos);
            if (end == std::string::npos)
                end = codes.size();
            std::string word = codes.substr(pos, end - pos);
            pos = end;
            fKey.ApplyNormalForm(word);
            for (char &c : word)
                if (upper[uint8_t(c)])
                    c = char(upper[uint8_t(c)]);
            bool opening = false, closing = false;
            while (!word.empty()) {
                const char last = word.back();
                if (std::string("!,.:;?").find(last) != std::string::npos) {
                    word.pop_back();
                    closing = true;
                    continue;
                }
                if (std::string("\"')").find(last) == std::string::npos)
                    break;
                const char open = last == ')' ? '(' : last;
                const size_t at = word.size() >= 2 ? word.rfind(open, word.size() - 2) : std::string::npos;
                if (at != std::string::npos && at > 0)
                    break;
                word.pop_back();
                closing = true;
                if (at == 0) {
                    word.erase(0, 1);
                    opening = true;
                }
            }
            while (!word.empty() && std::string("\"'(@").find(word[0]) != std::string::npos) {
                word.erase(0, 1);
                opening = true;
            }
            if (word.empty()) {
                if (opening || closing)
                    fTokens.push_back({true, ""});
                continue;
            }
            if (opening)
                fTokens.push_back({true, ""});
            fTokens.push_back({false, word});
            if (closing)
                fTokens.push_back({true, ""});
        }
        fBuffer.clear();
        fCandidate.clear();
        fHeld.clear();
        fHasHeld = fDead = false;
        fState = 0;
    }

    size_t BufferText() const {
        size_t n = 0;
        for (const std::string &w : fBuffer)
            n += w.size();
        return fBuffer.empty() ? 0 : n + fBuffer.size() - 1;
    }

    void Fill() {
        if (fHasHeld) {
            if (!fBuffer.empty() && BufferText() + 1 + fHeld.size() >= 255)
                return;
            fBuffer.push_back(fHeld);
            fHasHeld = false;
        }
        while (!fHasHeld && fState == 0) {
            if (fNext == fTokens.size()) {
                fState = 2;
            } else if (const Token &t = fTokens[fNext++]; t.boundary) {
                fState = 1;
            } else if (fBuffer.empty() || (BufferText() + 1 + t.word.size() <= 255 && fBuffer.size() < 5)) {
                fBuffer.push_back(t.word);
            } else {
                fHeld = t.word;
                fHasHeld = true;
            }
        }
    }

    void Drop() {
        for (size_t i = fCandidate.size(); i-- > 1;)
            fBuffer.push_front(fCandidate[i]);
        fCandidate.clear();
        if (fState == 0)
            Fill();
    }

    std::string Next() {
        if (fDead && !fCandidate.empty())
            Drop();
        fDead = false;
        for (;;) {
            if (!fBuffer.empty()) {
                std::string word = fBuffer.front();
                fBuffer.pop_front();
                if (fCandidate.empty()) {
                    if (!Starts(word))
                        continue;
                    Fill();
                }
                fCandidate.push_back(word);
                std::string text;
                for (const std::string &w : fCandidate)
                    text += (text.empty() ? "" : " ") + w;
                return text;
            }
            if (!fCandidate.empty()) {
                Drop();
                continue;
            }
            if (fState == 2 && !fHasHeld)
                return std::string();
            if (fState == 1)
                fState = 0;
            Fill();
            if (fBuffer.empty() && fState == 2 && !fHasHeld)
                return std::string();
        }
    }

    // Whether some key form of the index begins with the key form of the text's normal form.
    bool Begins(std::string text) {
        fKey.ApplyNormalForm(text);
        if (text.empty())
            return false;
        const size_t n = text.size();
        fKey.MakeKeyForm(text);
        text.resize(std::min(n, text.size()));
        std::string found;
        return fKey.FirstKeyFormAtLeast(text, found) && found.compare(0, text.size(), text) == 0;
    }

    bool Starts(const std::string &word) {
        std::string start = word.substr(0, word.find('-'));
        if (Begins(start))
            return true;
        return cScanKey::ApplySuffix(start) && Begins(start);
    }

    bool Try(const std::string &candidate) {
        auto suffixed = [](std::string s) {
            cScanKey::ApplySuffix(s);
            return s;
        };
        auto replaced = [](const std::string &s, char from, const std::string &to) {
            std::string out;
            for (char c : s)
                out += c == from ? to : std::string(1, c);
            return out;
        };
        std::vector<std::string> variants = {candidate, suffixed(candidate)};
        const bool hyphens = candidate.find('-') != std::string::npos,
                   blanks = candidate.find(' ') != std::string::npos;
        if (hyphens)
            variants.insert(variants.end(),
                            {replaced(candidate, '-', " "), suffixed(replaced(candidate, '-', " "))});
        if (blanks)
            variants.insert(variants.end(),
                            {replaced(candidate, ' ', "-"), suffixed(replaced(candidate, ' ', "-"))});
        if (hyphens)
            variants.insert(variants.end(),
                            {replaced(candidate, '-', ""), suffixed(replaced(candidate, '-', ""))});
        bool extensible = false;
        for (size_t i = 0; i < variants.size(); ++i) {
            if (variants[i].empty() || !Begins(variants[i]))
                continue;
            if (i % 2 == 0)
                extensible = true;
            TDBMBasicSimpKeyType term(fKey.FromCodes(variants[i]));
            if (fKey.FindTermEqual(term) != 0)
                continue;
            std::string form;
            fDb.GetStrHandler().CodesToCompareForm(fKey.ToCodes(term.GetText()), form);
            if (fFound.count(form) || fFound.size() >= 255)
                continue;
            fFound.insert(form);
            fAdded.push_back(term.GetText());
        }
        return extensible;
    }

    struct Token {
        bool boundary;
        std::string word;
    };
    TZorlDataBase &fDb;
    TZorlDBMSimpKey &fKey;
    std::vector<Token> fTokens;
    size_t fNext = 0;
    std::deque<std::string> fBuffer;
    std::vector<std::string> fCandidate;
    std::string fHeld;
    bool fHasHeld = false, fDead = false;
    int fState = 0;
    std::set<std::string> fFound;
    std::vector<std::string> fAdded;
};

class ZorlKeywordScanOracleTest : public ZorlOpenDatabase {
protected:
    std::vector<std::string> Scan(const std::string &text) {
        TDBMReference ref = RefBuilder().ref;
        ref.SetField(25, std::make_unique<TDBMFreeTextType>(TDBMString(text)));
        fDb->ScanReferenceKeywords(ref);
        return TermsOf(ref, 7);
    }
    TZorlDBMSimpKey &Key() {
        return *dynamic_cast<TZorlDBMSimpKey *>(fDb->GetKey(TDBMDataBase::kKeyKeywords));
    }
    std::vector<std::string> Plain(const std::string &text) {
        EXPECT_EQ(fDb->BeginRead(), 0);
        std::vector<std::string> added = PlainScan(*fDb, Key()).Scan(text);
        EXPECT_EQ(fDb->EndRead(), 0);
        return added;
    }

    // Scans texts made of `words` (with marks around them) while keywords of one to three of
    // them are added, and now and then one deleted, comparing each scan with the plain one.
    void CompareWhileTheKeywordsChange(unsigned seed, size_t budget) {
        const char *const words[] = {
            "ion",     "ions",      "Ionic",  "channel", "channels", "x-ray",   "x",        "ray",     "rays",
            "data",    "datum",     "cell",   "cells",   "study",    "studies", "neural",   "NETWORK", "box",
            "boxes",   "gamma-ray", "gamma",  "wolf",    "wolves",   "church",  "churches", "io",      "a.b",
            "word(s)", "it's",      "kinase", "kinases", "pump",     "pumps",   "co-op",    "s"};
        const char *const before[] = {"", "", "", "", "(", "\"", "'", "@"};
        const char *const after[] = {"", "", "", "", "", ".", ",", ";", ")", "\"", "'", ":", "?", ")."};
        std::mt19937 random(seed);
        auto word = [&] { return std::string(words[random() % std::size(words)]); };
        TDBMSimpKey *key = fDb->GetKey(TDBMDataBase::kKeyKeywords);
        std::set<std::string> present;
        const size_t saved = ZorlCacheBudget();
        SetZorlCacheBudget(budget);
        // As an import runs them: the scans and the keywords added between them in one write
        // bracket, so that nothing the scan and the key remember is dropped by a new bracket.
        ASSERT_EQ(fDb->BeginWrite(), 0);
        for (int step = 0; step < 80; ++step) {
            if (random() % 10 != 0 || present.empty()) {
                std::string phrase = word();
                for (int more = int(random() % 3); more > 0; --more)
                    phrase += (random() % 5 == 0 ? "-" : " ") + word();
                TDBMRecNum n;
                if (present.insert(phrase).second && key->AddTermText(TDBMString(phrase), n, 0, 0) != 0)
                    present.erase(phrase); // another spelling of a keyword already there
            } else {
                ASSERT_NO_FATAL_FAILURE(DeleteRandomKeyword(key, random, present));
            }
            for (int t = 0; t < 6; ++t) {
                std::string text;
                for (int w = 0, n = 4 + int(random() % 20); w < n; ++w)
                    text += std::string(w ? " " : "") + before[random() % std::size(before)] + word() +
                            after[random() % std::size(after)];
                EXPECT_EQ(Scan(text), Plain(text)) << "step " << step << ": " << text;
            }
        }
        EXPECT_EQ(fDb->EndWrite(), 0);
        SetZorlCacheBudget(saved);
    }
};

TEST_F(ZorlKeywordScanOracleTest, ScansAddWhatThePlainScanAdds) {
    CompareWhileTheKeywordsChange(3, ZorlCacheBudget());
}

// A budget so small that the memos of the scan and the key roll over within a scan.
TEST_F(ZorlKeywordScanOracleTest, ScansWithMemosRollingOverAddWhatThePlainScanAdds) {
    CompareWhileTheKeywordsChange(17, 16 * 1024);
}

// Many keywords made of syllables, so that the key's filter of first-word starts fills and is
// made again larger while the scans run, some keywords deleted (their starts stay in the
// filter), and the files opened again part way (the filter is made anew from the index):
// the texts hold the keywords' words, their starts and near misses.
TEST_F(ZorlKeywordScanOracleTest, ScansWhileTheKeysStartFilterGrowsAddWhatThePlainScanAdds) {
    const char *const syllables[] = {"ka", "lo", "mi", "ne", "pu", "ra", "si", "to", "ve", "zu", "ch", "x"};
    std::mt19937 random(5);
    auto word = [&] {
        std::string w;
        for (int n = 1 + int(random() % 4); n > 0; --n)
            w += syllables[random() % std::size(syllables)];
        return w;
    };
    TDBMSimpKey *key = fDb->GetKey(TDBMDataBase::kKeyKeywords);
    std::vector<std::string> present;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(fDb->BeginWrite(), 0);
        for (int step = 0; step < 40; ++step) {
            for (int added = 0; added < 40; ++added) {
                std::string phrase = word();
                if (random() % 3 == 0)
                    phrase += (random() % 4 == 0 ? "-" : " ") + word();
                TDBMRecNum n;
                if (key->AddTermText(TDBMString(phrase), n, 0, 0) == 0)
                    present.push_back(phrase);
            }
            if (step % 8 == 7 && !present.empty()) {
                const size_t at = random() % present.size();
                TDBMString t(present[at]);
                TDBMRecNum n;
                ASSERT_EQ(key->FindTermTextEqual(t, n), 0) << present[at];
                ASSERT_EQ(key->DeleteTermNumber(n), 0) << present[at];
                present.erase(present.begin() + long(at));
            }
            std::string text;
            for (int w = 0; w < 30; ++w) {
                std::string next =
                    present.empty() || random() % 2 ? word() : present[random() % present.size()];
                if (random() % 4 == 0)
                    next.resize(1 + random() % next.size()); // a start, or a miss
                else if (random() % 5 == 0)
                    next += syllables[random() % std::size(syllables)];
                text += (w ? " " : "") + next + (random() % 6 == 0 ? "s," : "");
            }
            EXPECT_EQ(Scan(text), Plain(text)) << "round " << round << ", step " << step << ": " << text;
        }
        ASSERT_EQ(fDb->EndWrite(), 0);
        // Opened again: the files' generation moves on and the filter is made from the index.
        ASSERT_EQ(fDb->Close(), 0);
        ASSERT_EQ(fDb->Open(1), 0);
        key = fDb->GetKey(TDBMDataBase::kKeyKeywords);
    }
}

// The key's quick key form of a text (straight from the collation) is the one its normal form
// and key form give, and it refuses every text whose normal form is not the text itself.
TEST_F(ZorlKeywordScanOracleTest, InPlaceKeyPrefixIsTheNormalFormsKeyForm) {
    const std::string codes = std::string("bold") + char(2) + "x";
    const std::string longText(300, 'k');
    struct Case {
        std::string text;
        bool inPlace;
    } cases[] = {
        {"ion channel", true}, {"X-RAY", true}, {"word(s)", true}, {"a.b", true},   {"caf\xe9", true},
        {longText, true},      {"a. b", false}, {"a, b", false},   {"a  b", false}, {" ion", false},
        {"ion ", false},       {"=ion", false}, {codes, false},    {"", false},
    };
    TZorlDBMSimpKey &key = Key();
    for (const Case &c : cases) {
        std::string quick;
        ASSERT_EQ(key.InPlaceKeyPrefix(c.text, quick), c.inPlace) << c.text;
        if (!c.inPlace)
            continue;
        std::string normal = c.text;
        key.ApplyNormalForm(normal);
        ASSERT_EQ(normal, c.text);
        std::string form = normal;
        key.MakeKeyForm(form);
        form.resize(std::min(normal.size(), form.size()));
        EXPECT_EQ(quick, form) << c.text;
    }
}

} // namespace
