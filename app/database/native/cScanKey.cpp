// The keyword scan of free text and the database operations that use it: scanning one field or
// every free-text field of a reference into its keyword field, and sorting that field.
#include "database/native/cScanKey.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>

#include "DBMStrHandler.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/ZorlHeaderRecord.h"

namespace {

constexpr const char *kTrailing = "!,.:;?";
constexpr const char *kClosing = "\"')";
constexpr const char *kOpening = "\"'(@";
constexpr const char *kWhite = "\t\n\v\f\r ";

// (closing mark, its opening mark)
const char kPairs[][2] = {{'"', '"'}, {'\'', '\''}, {')', '('}};

// Which bytes belong to a set: every word's ends are tested, so by table.
using ByteSet = std::array<bool, 256>;
constexpr ByteSet MakeSet(const char *set) {
    ByteSet table{};
    for (const char *c = set; *c; ++c)
        table[uint8_t(*c)] = true;
    return table;
}
constexpr ByteSet kIsWhite = MakeSet(kWhite), kIsTrailing = MakeSet(kTrailing),
                  kIsClosing = MakeSet(kClosing), kIsOpening = MakeSet(kOpening);

bool In(const ByteSet &set, char c) {
    return set[uint8_t(c)];
}

struct Suffix {
    std::string_view ending;
    std::string_view replacement;
};

constexpr Suffix kSuffixes[] = {{"A", "UM"},    {"UM", "A"},    {"US", "II"},   {"II", "US"}, {"F", "VES"},
                                {"VES", "F"},   {"CH", "CHES"}, {"CHES", "CH"}, {"X", "XES"}, {"XES", "X"},
                                {"AY", "YS"},   {"EY", "YS"},   {"IY", "YS"},   {"OY", "YS"}, {"UY", "YS"},
                                {"Y", "IES"},   {"IES", "Y"},   {"Z", "ZES"},   {"ZES", "Z"}, {"SS", "SSES"},
                                {"SSES", "SS"}, {"S", ""},      {"", "S"}};

// The case-folded comparison form of a term's text.
std::string CompareForm(TZorlDBContext &db, TZorlDBMSimpKey &key, const TDBMString &text) {
    std::string form;
    db.GetStrHandler().CodesToCompareForm(key.ToCodes(text), form);
    return form;
}

} // namespace

cScanKey &cScanKey::Get() {
    static cScanKey scanner;
    return scanner;
}

namespace {

// For each last byte of a word, the entries of kSuffixes that can apply to it (those whose
// ending ends in it, and the empty ending), in table order.
struct SuffixesByLast {
    std::array<std::array<uint8_t, std::size(kSuffixes)>, 256> index{};
    std::array<uint8_t, 256> count{};
    SuffixesByLast() {
        for (int last = 0; last < 256; ++last)
            for (size_t i = 0; i < std::size(kSuffixes); ++i)
                if (kSuffixes[i].ending.empty() || uint8_t(kSuffixes[i].ending.back()) == last)
                    index[last][count[last]++] = uint8_t(i);
    }
};
const SuffixesByLast kSuffixesByLast;

} // namespace

bool cScanKey::ApplySuffix(std::string &word) {
    if (word.empty())
        return false;
    const uint8_t last = uint8_t(word.back());
    for (uint8_t i = 0; i < kSuffixesByLast.count[last]; ++i) {
        const Suffix &s = kSuffixes[kSuffixesByLast.index[last][i]];
        size_t n = s.ending.size();
        if (word.size() < n + 2 || std::string_view(word).substr(word.size() - n) != s.ending)
            continue;
        word.replace(word.size() - n, n, s.replacement);
        return true;
    }
    return false;
}

cScanKey::Token cScanKey::NextToken(std::string &word) {
    if (fEnd)
        return kEnd;
    if (fHasPendingWord) {
        fHasPendingWord = false;
        word = fPendingWord;
        return kWord;
    }
    if (fPendingBoundary) {
        fPendingBoundary = false;
        return kBoundary;
    }
    const uint8_t *upper = fDb->Header().caseTable;
    for (;;) {
        while (fPos < fText.size() && kIsWhite[uint8_t(fText[fPos])])
            ++fPos;
        if (fPos >= fText.size()) {
            fEnd = true;
            return kEnd;
        }
        size_t start = fPos;
        while (fPos < fText.size() && !kIsWhite[uint8_t(fText[fPos])])
            ++fPos;
        word.assign(fText, start, fPos - start);
        fKey->ApplyNormalForm(word);
        for (char &c : word)
            if (upper[uint8_t(c)])
                c = char(upper[uint8_t(c)]);
        bool opening = false, closing = false;
        while (!word.empty()) {
            char last = word.back();
            if (In(kIsTrailing, last)) {
                word.pop_back();
                closing = true;
                continue;
            }
            if (In(kIsClosing, last)) {
                char open = 0;
                for (const auto &p : kPairs)
                    if (p[0] == last)
                        open = p[1];
                size_t at = word.size() >= 2 ? word.rfind(open, word.size() - 2) : std::string::npos;
                if (at != std::string::npos && at > 0)
                    break; // a mark inside the word, as in word(s): both stay
                word.pop_back();
                closing = true;
                if (at == 0) {
                    word.erase(0, 1);
                    opening = true;
                }
                continue;
            }
            break;
        }
        while (!word.empty() && In(kIsOpening, word[0])) {
            word.erase(0, 1);
            opening = true;
        }
        if (word.empty()) {
            if (opening || closing)
                return kBoundary;
            continue;
        }
        if (closing)
            fPendingBoundary = true;
        if (opening) {
            fHasPendingWord = true;
            fPendingWord = word;
            return kBoundary;
        }
        return kWord;
    }
}

void cScanKey::PushBack(std::string word) {
    fBufferChars += word.size();
    fBuffer.push_back(std::move(word));
}

void cScanKey::PushFront(std::string word) {
    fBufferChars += word.size();
    fBuffer.push_front(std::move(word));
}

std::string cScanKey::PopFront() {
    std::string word = std::move(fBuffer.front());
    fBuffer.pop_front();
    fBufferChars -= word.size();
    return word;
}

void cScanKey::FillBuffer() {
    if (fHasHeld) {
        if (fBuffer.empty() || BufferTextSize() + 1 + fHeld.size() < 255) {
            PushBack(fHeld);
            fHasHeld = false;
        } else {
            return;
        }
    }
    while (!fHasHeld && fState == 0) {
        std::string word;
        Token t = NextToken(word);
        if (t == kBoundary) {
            fState = 1;
        } else if (t == kEnd) {
            fState = 2;
        } else if (fBuffer.empty() || (BufferTextSize() + 1 + word.size() <= 255 && fBuffer.size() - 1 < 4)) {
            PushBack(std::move(word));
        } else {
            fHeld = word;
            fHasHeld = true;
        }
    }
}

void cScanKey::DropCandidate() {
    // The next start is the word after the candidate's first word.
    for (size_t i = fCandidate.size(); i-- > 1;)
        PushFront(fCandidate[i]);
    fCandidate.clear();
    if (fState == 0)
        FillBuffer();
}

std::string cScanKey::NextCandidate() {
    if (fCandidateDead && !fCandidate.empty())
        DropCandidate();
    fCandidateDead = false;
    for (;;) {
        if (!fBuffer.empty()) {
            std::string word = PopFront();
            if (!fCandidate.empty()) {
                fCandidate.push_back(word);
            } else if (StartsKeyword(word)) {
                FillBuffer();
                fCandidate.push_back(word);
            } else {
                continue;
            }
            std::string text;
            for (const std::string &w : fCandidate) {
                if (!text.empty())
                    text += ' ';
                text += w;
            }
            return text;
        }
        if (fCandidate.empty()) {
            if (fState == 2 && !fHasHeld)
                return std::string();
            if (fState == 1)
                fState = 0;
            FillBuffer();
            if (fBuffer.empty() && fState == 2 && !fHasHeld)
                return std::string();
            continue;
        }
        // The candidates from this start are used up.
        DropCandidate();
    }
}

void cScanKey::KeepOrForgetPrefixes() {
    // A word's key form depends on the key, the collation of the open files and the fonts
    // the database's texts name; a large memo is dropped rather than grown further.
    const TZorlHeaderBlock &h = fDb->Header();
    auto hash = [](const uint8_t *table) {
        return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char *>(table), 256));
    };
    const uint64_t tables = hash(h.collation) * 31 + hash(h.caseTable);
    const PrefixSource now{fKey,
                           fDb->FilesGeneration(),
                           fDb->GetStrHandler().FontTable().Generation(),
                           h.version,
                           h.setting1,
                           h.setting2,
                           tables};
    // What the memos hold, at a typical entry's cost: a word with its prefixes and spellings
    // (a hash node, its bucket and a handful of short strings), a head with its prefix. The
    // words keep two thirds of the scanner's share of the cache budget and the heads a
    // third, each in two generations, so that a full memo drops its least used entries, not
    // all it knows.
    // The words that start no keyword (a short string and a count) take a sixth, the words
    // that do half.
    constexpr size_t kWordBytes = 384, kHeadBytes = 96, kNoStartBytes = 96;
    const size_t share = ZorlCacheShare(), words = share / 2 / kWordBytes / 2;
    fWords.SetLimit(words);
    fNoStart.SetLimit(share / 6 / kNoStartBytes / 2);
    fHeads.SetLimit(share / 3 / kHeadBytes / 2);
    if (!(now == fPrefixSource) || words == 0) {
        fWords.Clear();
        fNoStart.Clear();
        fHeads.Clear();
        fPrefixSource = now;
    }
    // Whether a word begins a keyword depends on its key form and on the key forms of the
    // index: a term removed ends every answer; a new term only the "no" answers (by count).
    const uint64_t epoch = fKey->PrefixAnswersEpoch();
    if (epoch != fBeginsEpoch) {
        fWords.Clear();
        fNoStart.Clear();
        fHeads.Clear();
        fBeginsEpoch = epoch;
    }
    fBeginsCount = fKey->PrefixAnswersCount();
}

std::string cScanKey::KeyFormPrefix(const std::string &text) {
    std::string prefix;
    if (fKey->InPlaceKeyPrefix(text, prefix))
        return prefix;
    std::string normal = text;
    fKey->ApplyNormalForm(normal);
    if (!normal.empty()) {
        prefix = normal;
        fKey->MakeKeyForm(prefix);
        prefix.resize(std::min(normal.size(), prefix.size()));
    }
    return prefix;
}

uint64_t cScanKey::CountOf(const std::string &prefix) const {
    return fBeginsCount + fKey->PrefixStartCount(prefix);
}

uint64_t cScanKey::CountOf(const std::vector<std::string> &prefixes) const {
    uint64_t count = fBeginsCount;
    for (const std::string &prefix : prefixes)
        count += fKey->PrefixStartCount(prefix);
    return count;
}

bool cScanKey::Begins(const std::string &prefix, bool remember) {
    return !prefix.empty() && fKey->KeyFormBeginsWith(prefix, remember);
}

cScanKey::Word &cScanKey::WordOf(const std::string &word) {
    if (Word *known = fWords.Find(word))
        return *known;
    // The word's part before a hyphen, and that with the suffix table applied.
    Word w;
    std::string start = word.substr(0, word.find('-'));
    w.startPrefixes.push_back(KeyFormPrefix(start));
    if (ApplySuffix(start))
        w.startPrefixes.push_back(KeyFormPrefix(start));
    w.startPrefixes.erase(std::remove(w.startPrefixes.begin(), w.startPrefixes.end(), std::string()),
                          w.startPrefixes.end());
    w.startCount = kNotAsked;
    return fWords.Emplace(word, std::move(w));
}

uint64_t cScanKey::CountOf(const NoStart &n) const {
    uint64_t count = fBeginsCount;
    for (uint8_t i = 0; i < n.slots; ++i)
        count += fKey->StartCountAt(n.slot[i]);
    return count;
}

bool cScanKey::NoKeywordStarts(const std::string &word) {
    // The prefixes WordOf makes (the word's part before a hyphen, and that with the suffix
    // table applied), keyed in place into buffers kept from word to word.
    fStartScratch.assign(word, 0, word.find('-'));
    if (!fKey->InPlaceKeyPrefix(fStartScratch, fStartPrefix) || !fKey->KeyFormsRefuse(fStartPrefix))
        return false;
    if (!ApplySuffix(fStartScratch))
        return true;
    return fKey->InPlaceKeyPrefix(fStartScratch, fStartPrefix) && fKey->KeyFormsRefuse(fStartPrefix);
}

bool cScanKey::StartsKeyword(const std::string &word) {
    fStartWord = nullptr;
    // A word no key form's first word begins with is told so by the key's filter, without a
    // memo (and with no room taken for the word).
    if (NoKeywordStarts(word))
        return false;
    // Most words of a text start no keyword: their answer is kept small, apart from the
    // words that do (whose entries hold their spellings and phrases), so that a library's
    // whole vocabulary fits the memo.
    if (const NoStart *known = fNoStart.Find(word); known && known->count == CountOf(*known))
        return false;
    Word &w = WordOf(word);
    fStartWord = &w;
    if (w.starts)
        return true;
    const uint64_t count = CountOf(w.startPrefixes);
    if (w.startCount != count) {
        for (const std::string &prefix : w.startPrefixes)
            if ((w.starts = Begins(prefix, true)))
                break;
        w.startCount = count;
    }
    if (w.starts)
        return true;
    NoStart n;
    n.count = count;
    for (const std::string &prefix : w.startPrefixes)
        if (n.slots < 2)
            n.slot[n.slots++] = uint32_t(TZorlDBMSimpKey::StartSlot(prefix));
    if (w.startPrefixes.size() <= 2) {
        // Kept here alone: the word's entry goes (it holds nothing else yet).
        fStartWord = nullptr;
        if (!w.hasVariants)
            fWords.Erase(word);
        fNoStart.Emplace(word, n);
    }
    return false;
}

bool cScanKey::HeadBegins(std::string_view head, char separator) {
    if (fStartWord && !fCandidate.empty() && head == fCandidate[0])
        return HeadBegins(fStartWord->heads[separator == '-'], head, separator);
    fHeadKey.assign(1, separator);
    fHeadKey += head;
    Head *h = fHeads.Find(fHeadKey);
    if (!h)
        h = &fHeads.Emplace(fHeadKey, Head{});
    return HeadBegins(*h, head, separator);
}

bool cScanKey::HeadBegins(Head &h, std::string_view head, char separator) {
    if (!h.made) {
        // The head's key form prefix with the separator's: the start of the key form of any
        // text that begins with them, when a text made of them comes out of the normal form
        // as it went in.
        std::string text(head);
        text += separator;
        text += 'X';
        std::string normal = text;
        fKey->ApplyNormalForm(normal);
        if (normal == text && text[0] != '=') {
            fKey->MakeKeyForm(normal);
            h.prefix = normal.substr(0, head.size() + 1);
        }
        h.made = true;
        h.count = kNotAsked;
    }
    if (h.prefix.empty())
        return true; // no answer for its phrases: each is asked itself
    if (h.begins)
        return true;
    const uint64_t count = CountOf(h.prefix);
    if (h.count == count)
        return false;
    h.begins = Begins(h.prefix, true);
    h.count = count;
    return h.begins;
}

bool cScanKey::PhraseBegins(const std::string &phrase, bool &inPlace) {
    if (fKey->InPlaceKeyPrefix(phrase, fPrefixScratch)) {
        // Its own normal form, keyed in place: the head answers first, as below.
        inPlace = true;
        size_t head = 0;
        const size_t at = phrase.find_first_of(" -");
        if (at != std::string::npos && at > 0) {
            if (!HeadBegins(std::string_view(phrase).substr(0, at), phrase[at]))
                return false;
            head = at + 1;
        }
        return fKey->KeyFormBeginsWithUnder(fPrefixScratch, head);
    }
    std::string normal = phrase;
    fKey->ApplyNormalForm(normal);
    inPlace = false;
    if (normal.empty())
        return false;
    // The head answers for a phrase the normal form leaves as it is (no blanks collapsed, no
    // codes dropped), whose key form keys each character in place.
    size_t head = 0;
    if (fDb->Header().setting1 == 0 && normal == phrase && phrase[0] != '=') {
        inPlace = true;
        const size_t at = phrase.find_first_of(" -");
        if (at != std::string::npos && at > 0) {
            if (!HeadBegins(std::string_view(phrase).substr(0, at), phrase[at]))
                return false;
            head = at + 1; // the head's key form: its characters and the separator, in place
        }
    }
    std::string prefix = normal;
    fKey->MakeKeyForm(prefix);
    prefix.resize(std::min(normal.size(), prefix.size()));
    // The phrases under one head are answered from the forms that begin with it.
    return !prefix.empty() && fKey->KeyFormBeginsWithUnder(prefix, head);
}

std::string cScanKey::EqualPrefix(const std::string &spelling) {
    // The key form FindTermEqual looks for: that of the text's normal form, the text made
    // as TryVariants hands it over.
    std::string form = fKey->ToCodes(fKey->FromCodes(spelling));
    fKey->ApplyNormalForm(form);
    if (form.empty())
        return form;
    const size_t length = form.size();
    fKey->MakeKeyForm(form);
    form.resize(std::min(form.size(), length + 1));
    return form;
}

bool cScanKey::PhraseAbsent(const std::string &spelling) {
    // The form FindTermEqual looks for is the spelling's in-place key form when the spelling
    // is its own normal form and reads as plain text (no styled-text header).
    if (spelling.compare(0, 5, "{\\rtf") == 0 || !fKey->InPlaceKeyPrefix(spelling, fPrefixScratch))
        return false;
    const size_t at = spelling.find_first_of(" -");
    return at != std::string::npos && at > 0 && fKey->KnownAbsentUnder(fPrefixScratch, at + 1);
}

bool cScanKey::TryCandidate(const std::string &candidate) {
    if (!Phrase(candidate)) {
        // A single word is the first word of its candidates, whose entry StartsKeyword found.
        Word *word = fStartWord ? fStartWord : &WordOf(candidate);
        if (word->triedScan != fScanNumber) {
            word->triedExtensible = TryVariants(candidate, word);
            word->triedScan = fScanNumber;
        }
        return word->triedExtensible;
    }
    if (NoSpellingBegins(candidate))
        return false;
    if (auto known = fTried.find(candidate); known != fTried.end())
        return known->second;
    bool extensible = TryVariants(candidate, nullptr);
    fTried.emplace(candidate, extensible);
    return extensible;
}

bool cScanKey::NoSpellingBegins(const std::string &phrase) {
    // Without a hyphen a phrase's spellings are the phrase, its blanks made hyphens, and each
    // of those with the suffix table applied, which changes letters of its last word only.
    // When the phrase keys in place, so do they (but a suffixed one ending in a blank), and
    // PhraseBegins answers for each from the head (the first word with the blank or hyphen
    // after it) and then from the forms under it. A form that begins with a spelling begins
    // with the part it shares with its suffixed twin: when no form begins with that, under
    // either head, no spelling begins a keyword.
    if (phrase.find('-') != std::string::npos || !fKey->InPlaceKeyPrefix(phrase, fPrefixScratch))
        return false;
    const size_t head = phrase.find(' ') + 1;
    const std::string_view first = std::string_view(phrase).substr(0, head - 1);
    // The shared start of a spelling and its suffixed twin (false: the twin keys otherwise).
    auto shared = [&](const std::string &spelling, size_t &length) {
        fSuffixScratch = spelling;
        if (ApplySuffix(fSuffixScratch) && fSuffixScratch.back() == ' ')
            return false;
        length = std::mismatch(spelling.begin(), spelling.end(), fSuffixScratch.begin(), fSuffixScratch.end())
                     .first -
                 spelling.begin();
        return true;
    };
    size_t length = 0;
    if (!shared(phrase, length))
        return false;
    if (HeadBegins(first, ' ')) {
        fPrefixScratch.resize(std::min(length, fPrefixScratch.size()));
        if (fKey->KeyFormBeginsWithUnder(fPrefixScratch, head))
            return false;
    }
    if (!HeadBegins(first, '-'))
        return true;
    fHyphenScratch = phrase;
    std::replace(fHyphenScratch.begin(), fHyphenScratch.end(), ' ', '-');
    if (!shared(fHyphenScratch, length) || !fKey->InPlaceKeyPrefix(fHyphenScratch, fPrefixScratch))
        return false;
    fPrefixScratch.resize(std::min(length, fPrefixScratch.size()));
    return !fKey->KeyFormBeginsWithUnder(fPrefixScratch, head);
}

const cScanKey::Variants &cScanKey::VariantsOf(const std::string &candidate, Word *word) {
    const bool phrase = !word;
    if (word && word->hasVariants) {
        Variants &known = word->variants;
        if (known.all)
            return known;
        const uint64_t count = CountOf(known.others);
        if (known.count == count)
            return known;
        bool same = true;
        for (const std::string &prefix : known.others)
            if (Begins(prefix, true)) {
                same = false;
                break;
            }
        if (same) {
            known.count = count;
            return known;
        }
    }
    // The spellings, made in buffers kept from call to call.
    std::vector<std::string> &variants = fVariantScratch;
    size_t made = 0;
    auto next = [&]() -> std::string & {
        if (made == variants.size())
            variants.emplace_back();
        return variants[made++];
    };
    auto withSuffix = [&] {
        std::string &s = next();
        s = variants[made - 2];
        ApplySuffix(s);
    };
    auto replaced = [&](char from, std::string_view to) {
        std::string &out = next();
        out.clear();
        for (char c : candidate) {
            if (c == from)
                out += to;
            else
                out.push_back(c);
        }
    };
    next() = candidate;
    withSuffix();
    bool hyphens = candidate.find('-') != std::string::npos,
         blanks = candidate.find(' ') != std::string::npos;
    if (hyphens) {
        replaced('-', " ");
        withSuffix();
    }
    if (blanks) {
        replaced(' ', "-");
        withSuffix();
    }
    if (hyphens) {
        replaced('-', "");
        withSuffix();
    }
    // Odd entries are the suffixed forms, which a longer candidate never starts with. A
    // phrase's spellings are asked afresh; a word's keep their prefixes (see
    // Variants::others), and the key remembers their answers, so that a term added that
    // one of them begins (also the blank spelling of a hyphenated word) moves the count on.
    Variants found;
    found.all = true;
    // A phrase's spelling and that spelling with an "S" added: the longer begins a keyword
    // only when the shorter does, when the shorter keys in place and holds no codes (the
    // normal form then leaves both as they are).
    bool lastBegins = true, lastInPlace = false;
    for (size_t i = 0; i < made; ++i) {
        if (variants[i].empty()) {
            lastBegins = true;
            continue;
        }
        bool begins;
        std::string prefix;
        if (phrase) {
            const std::string &shorter = variants[i - (i % 2)];
            if (i % 2 == 1 && !lastBegins && lastInPlace && variants[i].size() == shorter.size() + 1 &&
                variants[i].back() == 'S' && variants[i].compare(0, shorter.size(), shorter) == 0 &&
                std::none_of(shorter.begin(), shorter.end(), [](char c) { return uint8_t(c) < 0x20; }))
                begins = false;
            else
                begins = PhraseBegins(variants[i], lastInPlace);
            lastBegins = begins;
        } else {
            prefix = KeyFormPrefix(variants[i]);
            begins = Begins(prefix, true);
        }
        if (!begins) {
            found.all = false;
            if (!phrase && !prefix.empty())
                found.others.push_back(std::move(prefix));
            continue;
        }
        if (i % 2 == 0)
            found.extensible = true;
        if (!phrase)
            found.equalPrefixes.push_back(EqualPrefix(variants[i]));
        found.beginning.push_back(std::move(variants[i]));
    }
    if (phrase)
        return fPhraseVariants = std::move(found);
    found.count = CountOf(found.others); // nothing asked moved the start counts
    word->variants = std::move(found);
    word->hasVariants = true;
    return word->variants;
}

bool cScanKey::TryVariants(const std::string &candidate, Word *word) {
    const Variants &variants = VariantsOf(candidate, word);
    // A word's spellings keep the terms they found (VariantsOf makes them anew when the
    // words of the index may have changed).
    std::vector<Variants::Found> *known = word ? &word->variants.found : nullptr;
    if (known && known->size() != variants.beginning.size())
        known->assign(variants.beginning.size(), Variants::Found{});
    const uint64_t stamp = fKey->MatchStamp();
    for (size_t i = 0; i < variants.beginning.size(); ++i) {
        if (known && (*known)[i].stamp == stamp) {
            AddFound((*known)[i].term, (*known)[i].form);
            continue;
        }
        const std::string &v = variants.beginning[i];
        if (i < variants.equalPrefixes.size() && !variants.equalPrefixes[i].empty() &&
            !Begins(variants.equalPrefixes[i], true))
            continue; // no such term: one answer of the key's memo, not an index search
        if (!word && PhraseAbsent(v))
            continue; // not among the forms under its head: no index search
        TDBMBasicSimpKeyType term(fKey->FromCodes(v));
        if (fKey->FindTermEqual(term) != 0)
            continue;
        std::string form = CompareForm(*fDb, *fKey, term.GetText());
        AddFound(term, form);
        // Kept only for a term whose change would move the stamp on.
        if (known && term.GetTermNumber().Get() <= fKey->HighestMatched() && fKey->MatchStamp() == stamp)
            (*known)[i] = Variants::Found{stamp, term, std::move(form)};
    }
    return variants.extensible;
}

void cScanKey::AddFound(const TDBMBasicSimpKeyType &term, const std::string &form) {
    if (std::find(fFound->begin(), fFound->end(), form) != fFound->end() || fFound->size() >= 255)
        return;
    fTarget->SetEmpty(0);
    fTarget->SetTerm(int(fFound->size()), std::make_unique<TDBMBasicSimpKeyType>(term));
    fFound->push_back(form);
    ++fAdded;
}

int cScanKey::Scan(TZorlDBContext &db, TZorlDBMSimpKey &key, const TDBMBaseRefFieldType &value,
                   TDBMRepeatingSimpKeyType &target, std::vector<std::string> &found) {
    fDb = &db;
    fKey = &key;
    fTarget = &target;
    fFound = &found;
    fText = key.ToCodes(TDBMString(value));
    fPos = 0;
    KeepOrForgetPrefixes();
    key.ForgetProbes();
    fTried.clear();
    ++fScanNumber;
    fStartWord = nullptr;
    if (found.empty())
        for (int i = 0, lastI = target.GetLastIndex(); i <= lastI; ++i)
            if (TDBMBasicSimpKeyType *t = target.GetTerm(i))
                found.push_back(CompareForm(db, key, t->GetText()));
    fAdded = 0;
    fEnd = fPendingBoundary = fHasPendingWord = fHasHeld = false;
    fPendingWord.clear();
    fHeld.clear();
    fBuffer.clear();
    fBufferChars = 0;
    fCandidate.clear();
    fState = 0;
    fCandidateDead = false;
    // With the per-character collation a key form of a longer text begins with the key form of
    // its start, so once no unsuffixed form of a candidate begins a keyword, no longer
    // candidate from the same word can: the scan moves on to the next start.
    const bool prune = db.Header().setting1 == 0;
    for (std::string c = NextCandidate(); !c.empty(); c = NextCandidate())
        if (!TryCandidate(c) && prune)
            fCandidateDead = true;
    return fAdded;
}
