// Tests of the word index base: splitting, indexing whole references, the
// contains-search modes and error propagation; and of the term key base.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMRefWordIdx.h"
#include "database/model/TDBMSimpKey.h"

namespace {

// Comparison form of an upper-case ASCII word.
std::string Form(const std::string &word) {
    // Each character takes two bytes, a class byte 2 and the character itself, so AB becomes 2 A 2
    // B. Nothing is folded here, which is why callers must pass upper case.
    std::string f;
    for (char c : word) {
        f.push_back(2);
        f.push_back(c);
    }
    return f;
}

// Keeps the word list and the postings in maps in place of a database, so that the base class's
// splitting, indexing and searching can be tested alone. The fail members make single storage
// calls report an error. Since words is an ordered map, walking it gives the words in byte order,
// with bytes above 127 after the ASCII ones.
class MemoryWordIndex : public TDBMRefWordIdx {
public:
    using TDBMRefWordIdx::TDBMRefWordIdx;
    int AddPosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields) override {
        if (failPostings)
            return 11099;
        // Bits are added to those already there, so a further call for the same word and record
        // with another field keeps the earlier field. A missing entry starts at 0.
        postings[word][rec.Get()] |= fields;
        return 0;
    }
    int RemovePosting(uint32_t word, const TDBMRecNum &rec, uint64_t) override {
        // The whole record entry goes, whatever fields were passed. The word's own entry stays
        // behind with an empty map, and the word keeps its number.
        postings[word].erase(rec.Get());
        return 0;
    }
    int GetWordNumber(const std::string &word, uint32_t &number) override {
        // An unknown word is added on request and gets the next number, counting from 1: with two
        // words held, the next new one becomes 3. Words are never removed, so no number is given
        // out twice.
        auto it = words.find(word);
        if (it == words.end())
            it = words.emplace(word, static_cast<uint32_t>(words.size() + 1)).first;
        number = it->second;
        return 0;
    }
    const std::string &GetFirstWord(std::string &word, uint32_t &number) override {
        // This call must come before GetNextWord, because it is what first gives the cursor a
        // position.
        cursor = words.begin();
        return Current(word, number);
    }
    const std::string &GetNextWord(std::string &word, uint32_t &number) override {
        // At the end the cursor stays where it is, so further calls go on giving the empty word
        // instead of stepping past the map.
        if (cursor != words.end())
            ++cursor;
        return Current(word, number);
    }
    void BeginRead(int &rc) override { rc = failRead; }
    void EndRead(int &rc) override { rc = 0; }
    void BeginWrite(int &rc) override {
        rc = failWrite;
        ++writes;
    }
    void EndWrite(int &rc) override { rc = 0; }

    std::map<std::string, uint32_t> words;
    std::map<uint32_t, std::map<uint32_t, uint64_t>> postings;
    bool failPostings = false;
    int failRead = 0;
    int failWrite = 0;
    int writes = 0;

private:
    const std::string &Current(std::string &word, uint32_t &number) {
        // An empty word with number 0 marks the end of the list. It cannot be mistaken for an
        // entry, as numbers start at 1.
        if (cursor == words.end()) {
            word.clear();
            number = 0;
        } else {
            word = cursor->first;
            number = cursor->second;
        }
        return word;
    }
    std::map<std::string, uint32_t>::iterator cursor;
};

// A database with one reference type, number 1, that defines three fields: 3 and 6 of kind 5, and
// 7 of kind 3. The indexing tests depend on this choice: they expect words from 3 and 6, none from
// 7, and none from 12, which the type does not define.
class Database : public TDBMDataBase {
public:
    Database() {
        auto type = std::make_unique<TDBMRefDefType>();
        for (int f : {3, 6, 7}) {
            TDBMFieldDefType *fd = NewFieldDef(nullptr);
            fd->SetValueKind(f == 7 ? 3 : 5);
            type->SetField(f, fd);
        }
        def.SetRefType(1, std::move(type));
        SetDatabaseDef(&def);
    }
    TDBMDatabaseDef def;
};

// Letters and digits form words and everything else separates them, so 2nd-order gives 2ND and
// ORDER, and text made of punctuation gives no words at all. Folding also covers accented letters:
// byte E9 becomes C9 and keeps its accent.
TEST(WordSplitting, WordsAreFoldedFormsOfLettersAndDigits) {
    Database db;
    MemoryWordIndex idx(&db);
    struct Case {
        const char *text;
        std::vector<std::string> words;
    } cases[] = {
        {"Smith, J.", {Form("SMITH"), Form("J")}},
        {"  --  ...", {}},
        {"tab\tand\nbreak", {Form("TAB"), Form("AND"), Form("BREAK")}},
        {"2nd-order", {Form("2ND"), Form("ORDER")}},
        {"caf\xe9", {std::string("\2C\2A\2F\2\xc9", 8)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idx.SplitWords(TDBMString(c.text)), c.words) << c.text;

    // Formatting codes must neither show up in a word nor change its form: the styled Bold gives
    // the same form as plain text would.
    TDBMString styled("\2Bold\4 word");
    styled.ConvertToRTF();
    EXPECT_EQ(idx.SplitWords(styled), (std::vector<std::string>{Form("BOLD"), Form("WORD")}));
}

TEST(WordSplitting, LongWordsAreCut) {
    Database db;
    MemoryWordIndex idx(&db);
    std::string longWord(2000, 'a');
    auto words = idx.SplitWords(TDBMString(longWord + " next"));
    ASSERT_EQ(words.size(), 2u);
    // The limit counts characters, and a form has two bytes for each, hence the factor 2. What
    // lies beyond the limit is dropped and does not become a word of its own, so NEXT is the
    // second word and not a later one.
    EXPECT_EQ(words[0].size(), 2 * TDBMRefWordIdx::kMaxWordChars);
    EXPECT_EQ(words[1], Form("NEXT"));
}

TEST(WordIndex, IndexesTextFieldsOnly) {
    Database db;
    MemoryWordIndex idx(&db);
    TDBMReference ref(1);
    ref.GetRecNum().Set(5);
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("Heart disease")));
    ref.SetField(6, std::make_unique<TDBMFreeTextType>(TDBMString("heart")));
    auto kw = std::make_unique<TDBMRepeatingSimpKeyType>();
    kw->AddTerm(TDBMBasicSimpKeyType(TDBMString("Keyword")));
    ref.SetField(7, std::move(kw));
    ref.SetField(12, std::make_unique<TDBMStrFieldType>(TDBMString("undefined field")));
    EXPECT_EQ(idx.IndexReference(ref), 0);
    EXPECT_EQ(idx.words.size(), 2u) << "term lists and fields the type lacks are not indexed";
    uint32_t heart = idx.words.at(Form("HEART"));
    // Bit n stands for field n: fields 3 and 6 give 8 + 64 = 72. Heart and heart fold to one form,
    // so both fields end up in the posting of one word for record 5.
    EXPECT_EQ(idx.postings[heart][5], (uint64_t{1} << 3) | (uint64_t{1} << 6));
    EXPECT_EQ(idx.UnindexReference(ref), 0);
    EXPECT_TRUE(idx.postings[heart].empty());

    TDBMReference blank(1);
    blank.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("-- !")));
    // A fresh index is needed, because idx.postings still has entries for its words, though
    // without records, and would not be empty.
    MemoryWordIndex none(&db);
    EXPECT_EQ(none.IndexReference(blank), 0);
    EXPECT_TRUE(none.postings.empty());
}

// New words take their numbers in the order the index asks for them, which is the byte order
// of their forms: words alike in their first bytes, one the start of another, and a byte
// above 127 must keep that order, since the numbers are stored.
TEST(WordIndex, ReferenceWordsAreNumberedInByteOrder) {
    Database db;
    MemoryWordIndex idx(&db);
    TDBMReference ref(1);
    ref.GetRecNum().Set(3);
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(
                        "zebra applesauces ca apple applesauce caf\xe9 cafe ab bz abcd applesaucf")));
    ref.SetField(6, std::make_unique<TDBMFreeTextType>(TDBMString("Apple zebra")));
    ASSERT_EQ(idx.IndexReference(ref), 0);
    // Turns the word map round, so that slot number - 1 holds the word with that number. A number
    // outside 1 to 11 would make at() throw and fail the test.
    std::vector<std::string> byNumber(idx.words.size());
    for (const auto &[word, number] : idx.words)
        byNumber.at(number - 1) = word;
    // Text order would have made ZEBRA number 1; in byte order it comes last, as 11. CAFE precedes
    // the accented form because E (45 hex) is less than C9 when bytes compare as unsigned; as
    // signed values they would swap.
    const std::vector<std::string> expected = {Form("AB"),          Form("ABCD"),
                                               Form("APPLE"),       Form("APPLESAUCE"),
                                               Form("APPLESAUCES"), Form("APPLESAUCF"),
                                               Form("BZ"),          Form("CA"),
                                               Form("CAFE"),        std::string("\2C\2A\2F\2\xc9", 8),
                                               Form("ZEBRA")};
    EXPECT_EQ(byNumber, expected);
    EXPECT_EQ(idx.postings[idx.words.at(Form("APPLE"))][3], (uint64_t{1} << 3) | (uint64_t{1} << 6))
        << "a word of two fields is one posting with both bits";
}

TEST(WordIndex, FailedWritesAreReported) {
    Database db;
    MemoryWordIndex idx(&db);
    TDBMReference ref(1);
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("word")));
    idx.failWrite = 12010;
    EXPECT_EQ(idx.IndexReference(ref), 12010);
    // The write must be able to begin again, or its error would hide the one from AddPosting that
    // is tested next.
    idx.failWrite = 0;
    idx.failPostings = true;
    EXPECT_EQ(idx.IndexReference(ref), 11099);
    idx.failRead = 12011;
    TDBMContainsResultArray results;
    EXPECT_EQ(idx.FindWordsContaining(TDBMString("word"), results, 1), 12011);
}

// The cases include a search longer than the word, a search equal to it, and false starts. In
// BANANAS the search NAS fails at the first N, where NAN stands, and must still be found two
// characters later.
TEST(WordIndex, ContainsModes) {
    struct Case {
        const char *index;
        const char *search;
        int mode;
        bool match;
    } cases[] = {
        {"CARDIOLOGY", "LOGY", TDBMRefWordIdx::kEndsWith, true},
        {"CARDIOLOGY", "CARD", TDBMRefWordIdx::kEndsWith, false},
        {"CARDIOLOGY", "CARD", TDBMRefWordIdx::kBeginsWith, true},
        {"CARDIOLOGY", "LOGY", TDBMRefWordIdx::kBeginsWith, false},
        {"CARDIOLOGY", "DIOL", TDBMRefWordIdx::kContains, true},
        {"CARDIOLOGY", "XYZ", TDBMRefWordIdx::kContains, false},
        {"HEART", "HEART", TDBMRefWordIdx::kEquals, true},
        {"HEARTS", "HEART", TDBMRefWordIdx::kEquals, false},
        {"AB", "ABC", TDBMRefWordIdx::kContains, false},
        {"BANANAS", "NAS", TDBMRefWordIdx::kContains, true},
        {"AAB", "AB", TDBMRefWordIdx::kContains, true},
        {"LOGY", "LOGY", TDBMRefWordIdx::kContains, true},
        {"BANANA", "NAB", TDBMRefWordIdx::kContains, false},
        {"ABAB", "B", TDBMRefWordIdx::kContains, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDBMRefWordIdx::Matches(Form(c.index), Form(c.search), c.mode), c.match)
            << c.index << " " << c.search << " " << c.mode;
    // Whole characters only: a byte match across two characters does not count.
    EXPECT_FALSE(TDBMRefWordIdx::Matches(std::string("\2A\2B", 4), std::string("A\2", 2), 2));
    // A character byte that first turns up as a class byte, and then where it belongs.
    EXPECT_TRUE(TDBMRefWordIdx::Matches(std::string("\2A\1B\2\1\2B", 8), std::string("\2\1\2B", 4), 2));
    // The three search bytes do occur in the word, but from byte 1, inside the first character. A
    // hit counts only at an even offset.
    EXPECT_FALSE(TDBMRefWordIdx::Matches(std::string("\2A\1B", 4), std::string("A\1B", 3), 2));
}

// The one-pass search over words held as one text finds the words the word-by-word match
// finds: a hit that runs into the next word, or starts inside a character, is none.
TEST(WordIndex, OnePassContainsFindsWhatMatchesFinds) {
    // The order matters, since some searches hit only across a border. AB then BA puts two Bs side
    // by side for BB, and CARDIO then HEART spells DIOH. RTH occurs both across HEART and HEARTH
    // and inside HEARTH, so the search has to go on after the false hit and report HEARTH.
    std::vector<std::string> words = {Form("AB"),        Form("BA"),     Form("CARDIO"),
                                      Form("HEART"),     Form("HEARTH"), std::string("\2A\1B", 4),
                                      Form("OPENHEART"), Form("Z")};
    std::string text;
    std::vector<uint32_t> ends, numbers;
    for (size_t i = 0; i < words.size(); ++i) {
        text += words[i];
        // Each entry is the offset just past its word, and the words follow each other without a
        // separator. The first three end at 4, 8 and 20, so CARDIO occupies bytes 8 to 19.
        ends.push_back(uint32_t(text.size()));
        numbers.push_back(uint32_t(10 + i));
    }
    // The struct takes raw pointers into ends and numbers, so it is built only once both vectors
    // have stopped growing.
    const TDBMRefWordIdx::WordText held{text, ends.data(), numbers.data(), words.size()};
    for (const std::string &search : {Form("HEART"), Form("BB"), Form("AB"), Form("A"), Form("DIOH"),
                                      std::string("A\1", 2), Form("Z"), Form("ZZ"), Form("RTH")}) {
        std::vector<uint32_t> expected;
        for (size_t i = 0; i < words.size(); ++i)
            if (TDBMRefWordIdx::Matches(words[i], search, TDBMRefWordIdx::kContains))
                expected.push_back(numbers[i]);
        TDBMSimpkeyContainsResult found;
        TDBMRefWordIdx::ContainingWords(held, search, found);
        EXPECT_EQ(found.Numbers(), expected) << search.size();
    }
    // The loop above only shows that the two searches agree. This fixed answer also shows that
    // they are right: numbers start at 10, so HEART is 13, HEARTH 14 and OPENHEART 16.
    TDBMSimpkeyContainsResult heart;
    TDBMRefWordIdx::ContainingWords(held, Form("HEART"), heart);
    EXPECT_EQ(heart.Numbers(), (std::vector<uint32_t>{13, 14, 16}));
}

TEST(WordIndex, SearchGivesOneResultPerWord) {
    Database db;
    MemoryWordIndex idx(&db);
    // The words go straight into the list without any reference, as the search reads words and not
    // postings. The number itself is not needed here.
    uint32_t n;
    for (const char *w : {"CARDIOLOGY", "HEART", "HEARTBEAT", "DISEASE", "OPENHEART"})
        idx.GetWordNumber(Form(w), n);
    TDBMContainsResultArray results;
    ASSERT_EQ(idx.FindWordsContaining(TDBMString("heart"), results, 1), 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].GetSize(), 3) << "a single word is found inside words";
    EXPECT_EQ(idx.GetSearchModes(), (std::vector<uint16_t>{TDBMRefWordIdx::kContains}));

    ASSERT_EQ(idx.FindWordsContaining(TDBMString("open heart disease"), results, 1), 0);
    ASSERT_EQ(results.size(), 3u);
    // A phrase may begin and end inside words: its first word has to match the end of an index
    // word, a middle one a whole word, and the last one the start of a word. That is why OPENHEART
    // does not count for OPEN, nor HEARTBEAT for HEART.
    EXPECT_EQ(idx.GetSearchModes(), (std::vector<uint16_t>{0, 3, 1}));
    EXPECT_EQ(results[0].GetSize(), 0) << "no index word ends with OPEN";
    EXPECT_EQ(results[1].Numbers(), std::vector<uint32_t>{idx.words.at(Form("HEART"))});
    EXPECT_EQ(results[2].Numbers(), std::vector<uint32_t>{idx.words.at(Form("DISEASE"))});

    // The last argument 0 keeps the three earlier results, so the one for BEAT lands at index 3.
    ASSERT_EQ(idx.FindWordsContaining(TDBMString("beat"), results, 0), 0);
    ASSERT_EQ(results.size(), 4u) << "without clearing, this search's results follow the earlier ones";
    EXPECT_EQ(results[3].Numbers(), std::vector<uint32_t>{idx.words.at(Form("HEARTBEAT"))});
    EXPECT_EQ(results[0].GetSize(), 0);

    // A search text without any word is no error: the call returns 0 and, as clearing was asked
    // for, leaves the array empty.
    ASSERT_EQ(idx.FindWordsContaining(TDBMString("..."), results, 1), 0);
    EXPECT_TRUE(results.empty());
}

// A key over a fixed list of terms with postings.
class MemoryKey : public TDBMSimpKey {
public:
    // Record numbers by term number, in the order the walk gives them out. Of the term and record
    // lookups below, just the two that walk this map can succeed; the rest return 1, so the counts
    // tested later have to come from that walk.
    std::map<uint32_t, std::vector<uint32_t>> postings;
    int GetTermCount() override { return 0; }
    int GetTermTextAt(int, TDBMString &, TDBMRecNum &) override { return 1; }
    int FindTermText(const TDBMString &, int &) override { return 1; }
    int FindTermTextEqual(TDBMString &, TDBMRecNum &) override { return 1; }
    int FindTermTextAtLeast(TDBMString &, TDBMRecNum &) override { return 1; }
    int FindTermTextGreater(TDBMString &, TDBMRecNum &) override { return 1; }
    int FindTermTextLess(TDBMString &, TDBMRecNum &) override { return 1; }
    int FindTermsContainingText(const TDBMString &, TDBMSimpkeyContainsResult &, int, int, int) override {
        return 1;
    }
    int ReadTermText(TDBMString &, const TDBMRecNum &) override { return 1; }
    int AddTermText(const TDBMString &, TDBMRecNum &, int, int) override { return 1; }
    int RewriteTermAlone(TDBMBasicSimpKeyType &) override { return 1; }
    int RewriteTermTextAlone(const TDBMString &, int) override { return 1; }
    int DeleteTermNumber(const TDBMRecNum &) override { return 1; }
    int AddPostingNumber(const TDBMRecNum &, const TDBMRecNum &) override { return 1; }
    int RemovePostingNumber(const TDBMRecNum &, const TDBMRecNum &) override { return 1; }
    int GetFirstRecordOfTermNumber(const TDBMRecNum &term, TDBMRecNum &rec) override {
        // Looking up with find does not add an unknown term. A term that is missing and one with
        // an empty list both return 1, and only a successful call sets the cursor back to the
        // start.
        auto it = postings.find(term.Get());
        if (it == postings.end() || it->second.empty())
            return 1;
        cursor = 0;
        rec = it->second[0];
        return 0;
    }
    int GetNextRecordOfTermNumber(const TDBMRecNum &term, TDBMRecNum &rec) override {
        auto &list = postings[term.Get()];
        // Continues from the position GetFirstRecordOfTermNumber set, so that call must come
        // first. The cursor is shared by all terms, and two walks cannot be mixed. For 10, 11, 12
        // the first call gives 10, the next two 11 and 12, and the one after returns 1.
        if (++cursor >= list.size())
            return 1;
        rec = list[cursor];
        return 0;
    }
    void NormaliseTermText(TDBMString &) override {}
    int GetSynonymsOfNumber(const TDBMRecNum &, TDBMSimpSynonyms &) override { return 1; }
    int WriteTermNumberSynonyms(TDBMSimpSynonyms &, const TDBMRecNum &, const TDBMRecNum &, int) override {
        return 1;
    }
    int SetSynonymsOfNumber(const TDBMRecNum &, TDBMSimpSynonyms &) override { return 1; }
    // At most the given number of bytes of each text takes part, so a and ab are equal over 1
    // byte, while over 2 bytes a comes first.
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override {
        return a.GetString().compare(0, static_cast<size_t>(bytes), b.GetString(), 0,
                                     static_cast<size_t>(bytes));
    }
    size_t cursor = 0;
};

TEST(TDBMSimpKey, CountsPostings) {
    MemoryKey key;
    key.postings[3] = {10, 11, 12};
    EXPECT_EQ(key.CountRecordsOfTermNumber(TDBMRecNum(3)), 3);
    EXPECT_EQ(key.CountRecordsOfTermNumber(TDBMRecNum(4)), 0) << "a term no reference uses";
    TDBMBasicSimpKeyType term;
    term.SetTermNumber(3);
    EXPECT_EQ(key.CountRecordsOfTerm(term), 3);
    EXPECT_EQ(key.TermHasRecords(term), 1);
    EXPECT_EQ(key.GetSynonymCapacity(), 256);
    EXPECT_EQ(key.GetKeyExtra(), 0);
}

TEST(TDBMSimpKey, DuplicateSynonyms) {
    MemoryKey key;
    TDBMSimpSynonyms syn;
    // The name d stands in slots 3 and 7. The search reports the lower slot, and removal empties
    // that one and keeps the later copy.
    const char *names[] = {"a", "b", "c", "d", "e", "f", "g", "d"};
    for (int i = 0; i < 8; ++i)
        syn.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(names[i]));
    EXPECT_EQ(key.FindDuplicateSynonym(syn), 3);
    EXPECT_EQ(key.RemoveDuplicateSynonyms(syn), TDBMSimpKey::kNoDuplicate);
    EXPECT_EQ(syn.GetSlot(3), nullptr);
    EXPECT_NE(syn.GetSlot(7), nullptr);
    EXPECT_EQ(key.FindDuplicateSynonym(syn), TDBMSimpKey::kNoDuplicate);
    // Removal leaves a gap and moves nothing up, so the last used slot is still 7. Searches have
    // to cope with the empty slot 3.
    EXPECT_EQ(syn.GetLastUsedSlot(), 7);
    syn.DeleteAll();
    EXPECT_EQ(syn.GetLastUsedSlot(), -1);
}

} // namespace
