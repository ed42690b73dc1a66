// The word index base: splitting texts into words, indexing whole references
// and the contains-search over the index words.
#include "database/model/TDBMRefWordIdx.h"

#include <algorithm>
#include <cstring>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

TDBM_IMPLEMENT_CLASS(TDBMRefWordIdx, TDBMObject)

namespace {

// The first bytes of a word (at most 8, zero-padded) as one big-endian number: two words whose
// heads differ compare as their heads do.
uint64_t WordHead(const char *word, size_t length) {
    uint8_t bytes[8] = {};
    std::memcpy(bytes, word, length < 8 ? length : 8);
    uint64_t head = 0;
    for (uint8_t b : bytes)
        head = head << 8 | b;
    return head;
}

} // namespace

TDBMRefWordIdx::TDBMRefWordIdx(TDBMDataBase *database) : fDatabase(database) {
    for (int c = 128; c < 256; ++c)
        fWordChar[static_cast<size_t>(c)] = true;
    for (int c = '0'; c <= '9'; ++c)
        fWordChar[static_cast<size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) {
        fWordChar[static_cast<size_t>(c)] = true;
        fWordChar[static_cast<size_t>(c + 32)] = true;
    }
}

void TDBMRefWordIdx::BeginScan(const TDBMString &text) {
    if (text.IsRTF()) {
        fScanText = text;
        fScanText.MakeCompareKey(1);
    } else {
        // Plain text is a code string without commands: its folded form has
        // the same two-byte layout as that of styled text.
        GetSharedStrHandler()->CodesToCompareForm(text, fScanText);
    }
    fScanPos = 0;
}

bool TDBMRefWordIdx::NextWordRange(size_t &start, size_t &length) {
    const std::string &s = fScanText;
    auto isWordChar = [&](size_t pos) { return fWordChar[static_cast<uint8_t>(s[pos + 1])]; };
    while (fScanPos + 1 < s.size() && !isWordChar(fScanPos))
        fScanPos += 2;
    // The word's characters are one run of the form, cut at the longest word kept.
    start = fScanPos;
    while (fScanPos + 1 < s.size() && isWordChar(fScanPos))
        fScanPos += 2;
    length = std::min(fScanPos - start, kMaxWordChars * 2);
    return length != 0;
}

std::string TDBMRefWordIdx::NextWord() {
    size_t start = 0, length = 0;
    if (!NextWordRange(start, length))
        return {};
    return fScanText.substr(start, length);
}

std::vector<std::string> TDBMRefWordIdx::SplitWords(const TDBMString &text) {
    std::vector<std::string> words;
    BeginScan(text);
    for (std::string w = NextWord(); !w.empty(); w = NextWord())
        words.push_back(std::move(w));
    return words;
}

int TDBMRefWordIdx::IndexReference(const TDBMReference &ref) {
    return IndexOrUnindex(ref, true);
}

int TDBMRefWordIdx::UnindexReference(const TDBMReference &ref) {
    return IndexOrUnindex(ref, false);
}

int TDBMRefWordIdx::IndexOrUnindex(const TDBMReference &ref, bool add) {
    int rc = 0;
    BeginWrite(rc);
    if (rc != 0)
        return rc;
    // Every word with its field's bit, then in word order with the bits of one word merged:
    // a reference's few hundred words sort faster than a hash map takes them. The words stay
    // in one text and the sort moves their small entries.
    fWordText.clear();
    fWordFields.clear();
    const TDBMDatabaseDef *def = fDatabase ? fDatabase->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type = def ? def->GetRefType(ref.GetRefType()) : nullptr;
    if (type) {
        for (int n = 1; n <= TDBMReference::kFieldCount; ++n) {
            const TDBMBaseRefFieldType *v = ref.GetField(n);
            if (!v || v->IsEmpty() || !type->HasField(n))
                continue;
            if (v->GetKind() != TDBMBaseRefFieldType::kKindString &&
                v->GetKind() != TDBMBaseRefFieldType::kKindFreeText)
                continue;
            const auto *s = dynamic_cast<const TDBMStrFieldType *>(v);
            if (!s)
                continue;
            BeginScan(s->GetText());
            const std::string &form = fScanText;
            for (size_t start = 0, length = 0; NextWordRange(start, length);) {
                fWordFields.push_back({WordHead(form.data() + start, length), uint32_t(fWordText.size()),
                                       uint32_t(length), uint64_t{1} << n});
                fWordText.append(form, start, length);
            }
        }
    }
    const std::string_view text(fWordText);
    auto wordOf = [&](const WordField &w) { return text.substr(w.at, w.length); };
    std::sort(fWordFields.begin(), fWordFields.end(), [&](const WordField &a, const WordField &b) {
        return a.head != b.head ? a.head < b.head : wordOf(a) < wordOf(b);
    });
    size_t merged = 0;
    for (size_t i = 0; i < fWordFields.size(); ++i) {
        if (merged && fWordFields[merged - 1].head == fWordFields[i].head &&
            wordOf(fWordFields[merged - 1]) == wordOf(fWordFields[i]))
            fWordFields[merged - 1].fields |= fWordFields[i].fields;
        else
            fWordFields[merged++] = fWordFields[i];
    }
    fMergedWords.clear();
    for (size_t i = 0; i < merged; ++i)
        fMergedWords.push_back({wordOf(fWordFields[i]), fWordFields[i].fields});
    rc = PostWords(fMergedWords, ref.GetRecNum(), add);
    int endRc = 0;
    EndWrite(endRc);
    return rc != 0 ? rc : endRc;
}

int TDBMRefWordIdx::PostWords(const std::vector<FieldWord> &words, const TDBMRecNum &rec, bool add) {
    for (const FieldWord &w : words) {
        fWord.assign(w.word);
        uint32_t number = 0;
        int rc = GetWordNumber(fWord, number);
        if (rc == 0)
            rc = add ? AddPosting(number, rec, w.fields) : RemovePosting(number, rec, w.fields);
        if (rc != 0)
            return rc;
    }
    return 0;
}

bool TDBMRefWordIdx::Matches(std::string_view indexWord, std::string_view searchWord, int mode) {
    size_t n = indexWord.size(), m = searchWord.size();
    if (m > n)
        return false;
    switch (mode) {
    case kEndsWith:
        return indexWord.substr(n - m) == searchWord;
    case kBeginsWith:
        return indexWord.substr(0, m) == searchWord;
    case kContains:
        // Whole characters only: the forms are pairs of bytes, so a match at an odd offset
        // is no match and the search goes on after it.
        if (m < 2) {
            for (size_t off = 0; off + m <= n; off += 2)
                if (indexWord.compare(off, m, searchWord) == 0)
                    return true;
            return false;
        }
        // Every character's first byte is its class, mostly the same one: look for the
        // character byte of the search word's first character, then compare from its start.
        for (size_t at = 1; at <= n - m + 1;) {
            const void *hit = std::memchr(indexWord.data() + at, searchWord[1], n - m + 2 - at);
            if (!hit)
                return false;
            const size_t p = size_t(static_cast<const char *>(hit) - indexWord.data());
            if ((p - 1) % 2 == 0 && indexWord.compare(p - 1, m, searchWord) == 0)
                return true;
            at = p + 1;
        }
        return false;
    case kEquals:
        return indexWord == searchWord;
    default:
        return false;
    }
}

void TDBMRefWordIdx::ContainingWords(const WordText &words, std::string_view searchWord,
                                     TDBMSimpkeyContainsResult &result) {
    const size_t m = searchWord.size();
    if (m == 0 || words.count == 0)
        return;
    const std::string_view text = words.text;
    const uint32_t *ends = words.ends, *last = words.ends + words.count;
    const uint32_t *word = ends; // the first word not yet passed
    for (size_t from = 0; from + m <= text.size();) {
        const void *hit = memmem(text.data() + from, text.size() - from, searchWord.data(), m);
        if (!hit)
            return;
        const size_t p = size_t(static_cast<const char *>(hit) - text.data());
        word = std::upper_bound(word, last, uint32_t(p));
        if (word == last)
            return;
        const size_t start = word == ends ? 0 : word[-1];
        if (p + m <= *word && (p - start) % 2 == 0) {
            result.Add(words.numbers[word - ends]);
            from = *word; // one answer a word
        } else {
            from = p + 1;
        }
    }
}

void TDBMRefWordIdx::VisitWords(const WordVisitor &visit) {
    std::string word;
    uint32_t number = 0;
    for (GetFirstWord(word, number); !word.empty(); GetNextWord(word, number))
        visit(word, number);
}

int TDBMRefWordIdx::FindWordsContaining(const TDBMString &text, TDBMContainsResultArray &results, int clear) {
    int rc = 0;
    BeginRead(rc);
    if (rc != 0)
        return rc;
    if (clear)
        results.clear();
    fSearchWords = SplitWords(text);
    fSearchModes.clear();
    size_t count = fSearchWords.size();
    for (size_t j = 0; j < count; ++j) {
        uint16_t mode = count == 1 ? kContains : j == 0 ? kEndsWith : j + 1 == count ? kBeginsWith : kEquals;
        fSearchModes.push_back(mode);
    }
    // This search's results follow whatever the array already held.
    size_t base = results.size();
    results.resize(base + count);
    WordText held;
    if (count == 1 && GetWordText(held))
        ContainingWords(held, fSearchWords[0], results[base]);
    else if (count > 0)
        VisitWords([&](std::string_view word, uint32_t number) {
            for (size_t j = 0; j < count; ++j)
                if (Matches(word, fSearchWords[j], fSearchModes[j]))
                    results[base + j].Add(number);
        });
    int endRc = 0;
    EndRead(endRc);
    return endRc;
}
