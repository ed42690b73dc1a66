// The generated references every benchmark works on: titles, abstracts and keywords drawn
// from a 40,000-word vocabulary with Zipf frequencies (a few words very common, most rare,
// as in real abstracts), 30,000 surnames and 2,000 journals, also Zipf-distributed, and
// years leaning towards the recent. Reference i is the same on every run and in every
// program (each is made from its own seed), so a size's references can be made one at a
// time without holding them all.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace vlbench {

// A size as the printed names show it: "10k", "1M".
inline std::string SizeName(long n) {
    return n >= 1000000 && n % 1000000 == 0 ? std::to_string(n / 1000000) + "M"
           : n >= 1000                      ? std::to_string(n / 1000) + "k"
                                            : std::to_string(n);
}

// The library sizes a benchmark runs: VL_BENCH_REFS=N runs N alone; else 10,000 and
// 100,000, and 1,000,000 too when VL_BENCH_MILLION=1.
inline std::vector<long> BenchSizes() {
    const char *refs = std::getenv("VL_BENCH_REFS");
    if (refs && std::atol(refs) > 0)
        return {std::atol(refs)};
    std::vector<long> sizes = {10000, 100000};
    const char *million = std::getenv("VL_BENCH_MILLION");
    if (million && *million && std::string(million) != "0")
        sizes.push_back(1000000);
    return sizes;
}

struct BenchReference {
    std::string id, title, abstract, journal, volume, issue, startPage, endPage;
    std::vector<std::string> authors; // "Surname, I. J."
    std::vector<std::string> keywords;
    int year = 0;
};

// Draws ranks 0..n-1 with probability proportional to 1 / (rank + 1)^s. A guide table of
// the cumulative sums narrows each draw's search to a few entries.
class ZipfTable {
public:
    ZipfTable(size_t n, double s) : fCumulative(n), fGuide(kGuide + 1) {
        double sum = 0;
        for (size_t r = 0; r < n; ++r)
            fCumulative[r] = sum += 1.0 / std::pow(double(r + 1), s);
        for (double &c : fCumulative)
            c /= sum;
        for (size_t g = 0, r = 0; g <= kGuide; ++g) {
            while (r + 1 < n && fCumulative[r] <= double(g) / kGuide)
                ++r;
            fGuide[g] = uint32_t(r);
        }
    }
    size_t Draw(std::mt19937_64 &random) const {
        const double u = double(random() >> 11) * 0x1.0p-53;
        const size_t g = size_t(u * kGuide);
        auto first = fCumulative.begin() + fGuide[g], last = fCumulative.begin() + fGuide[g + 1] + 1;
        return std::min(size_t(std::upper_bound(first, last, u) - fCumulative.begin()),
                        fCumulative.size() - 1);
    }

private:
    static constexpr size_t kGuide = 1 << 16;
    std::vector<double> fCumulative;
    std::vector<uint32_t> fGuide;
};

class BenchCorpus {
public:
    static constexpr size_t kWords = 40000, kSurnames = 30000, kJournals = 2000;

    static const BenchCorpus &Get() {
        static const BenchCorpus corpus;
        return corpus;
    }

    const std::vector<std::string> &Words() const { return fWords; }
    const std::vector<std::string> &Surnames() const { return fSurnames; }
    // A word of the given frequency rank (0 the most common).
    const std::string &Word(size_t rank) const { return fWords[rank % fWords.size()]; }

    BenchReference Make(long i) const {
        std::mt19937_64 r(uint64_t(i) * 0x9E3779B97F4A7C15ull + 0x5eed);
        auto below = [&](int n) { return int(r() % uint64_t(n)); };
        BenchReference g;
        g.id = std::to_string(i + 1);
        for (int a = 0, n = 1 + below(3) + below(3) + (below(10) == 0 ? below(8) : 0); a < n; ++a) {
            std::string name = fSurnames[fSurnameRanks.Draw(r)] + ", " + char('A' + below(26)) + ".";
            if (below(2))
                name += std::string(" ") + char('A' + below(26)) + ".";
            g.authors.push_back(std::move(name));
        }
        g.title = Sentence(r, 6 + below(11));
        g.title[0] = char(g.title[0] - 'a' + 'A');
        for (int s = 0, sentences = 4 + below(7); s < sentences; ++s) {
            if (s)
                g.abstract += ' ';
            g.abstract += Sentence(r, 12 + below(18));
            g.abstract += '.';
        }
        for (int k = 0, n = 2 + below(6); k < n; ++k) {
            // Keyword terms: one to three words, from the commoner end of the vocabulary.
            std::string term = fWords[fKeywordRanks.Draw(r)];
            for (int w = 1, words = 1 + below(3); w < words; ++w)
                term += " " + fWords[fKeywordRanks.Draw(r)];
            if (std::find(g.keywords.begin(), g.keywords.end(), term) == g.keywords.end())
                g.keywords.push_back(std::move(term));
        }
        g.journal = fJournals[fJournalRanks.Draw(r)];
        // More references from recent years: 1950..2025, the square root of a uniform draw.
        g.year = 1950 + int(75.0 * std::sqrt(std::uniform_real_distribution<double>(0, 1)(r)));
        g.volume = std::to_string(1 + below(120));
        g.issue = std::to_string(1 + below(12));
        int start = 1 + below(3000);
        g.startPage = std::to_string(start);
        g.endPage = std::to_string(start + 1 + below(30));
        return g;
    }

private:
    BenchCorpus()
        : fWordRanks(kWords, 1.0), fKeywordRanks(kWords / 4, 1.0), fSurnameRanks(kSurnames, 0.8),
          fJournalRanks(kJournals, 1.0) {
        // Words and names from syllables; the most common words are the shortest. Every
        // word is unique and made of lowercase letters only, so that every search engine
        // splits the text into the same words.
        static const char *const kSyllables[] = {
            "ka",  "ver", "lin", "mo",  "dar", "sel",  "po",  "tin", "ru",  "gan", "bel", "ost", "fa", "ny",
            "mer", "hul", "zi",  "dor", "pe",  "vask", "lo",  "tre", "mac", "su",  "wen", "gra", "ib", "cor",
            "hed", "ul",  "bri", "sto", "nek", "pla",  "dri", "qua", "jo",  "rem", "tal", "vi"};
        constexpr size_t kCount = sizeof kSyllables / sizeof *kSyllables;
        std::unordered_set<std::string> seen;
        auto fill = [&](std::vector<std::string> &out, size_t n, size_t first, bool capital) {
            for (size_t k = first; out.size() < n; ++k) {
                std::string s;
                for (size_t v = k;; v = v / kCount - 1) {
                    s = kSyllables[v % kCount] + s;
                    if (v < kCount)
                        break;
                }
                if (s.size() < 3 || !seen.insert(s).second)
                    continue;
                if (capital)
                    s[0] = char(s[0] - 'a' + 'A');
                out.push_back(std::move(s));
            }
        };
        fill(fWords, kWords, 0, false);
        seen.clear();
        fill(fSurnames, kSurnames, kCount * (kCount + 1), true); // three syllables and up
        std::vector<std::string> journalWords;
        seen.clear();
        fill(journalWords, 600, kCount, false);
        std::mt19937_64 r(99);
        for (size_t j = 0; j < kJournals; ++j) {
            std::string name = "Journal of ";
            for (int w = 0, n = 1 + int(r() % 3); w < n; ++w)
                name += (w ? " " : "") + journalWords[r() % journalWords.size()];
            fJournals.push_back(name + " " + std::to_string(j));
        }
    }

    std::string Sentence(std::mt19937_64 &r, int words) const {
        std::string s;
        s.reserve(size_t(words) * 8);
        for (int w = 0; w < words; ++w) {
            if (w)
                s += ' ';
            s += fWords[fWordRanks.Draw(r)];
        }
        return s;
    }

    std::vector<std::string> fWords, fSurnames, fJournals;
    ZipfTable fWordRanks, fKeywordRanks, fSurnameRanks, fJournalRanks;
};

} // namespace vlbench
