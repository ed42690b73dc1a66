// The in-memory database of the tests and benchmarks that need only the abstract
// database interface: references by record number (record order is sort order and the
// order they were added), term keys with positions, postings and up to five forms per
// term, an optional word index, list lines from the title, and counters and failure
// switches that let a test see what was asked of the database.
//
// As an import target (kImportTarget) it also holds the default definition (35 reference
// types, 37 fields each) and posts every stored reference's terms in its keys, as the
// native database does; it then has no publication-year key.
//
// Contract: the database owns its keys, word index and definition. Single thread.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMRefWordIdx.h"
#include "database/model/TDBMSimpKey.h"

// A term key kept as a sorted vector. Terms order by their upper-case text padded with
// blanks to 255 bytes, the form the merged keys compare; a term is also found by any of
// its forms (synonym slots 0-4).
class CDBHMemoryKey : public TDBMSimpKey {
public:
    static constexpr int kNotFound = 12011;
    static constexpr int kNotSupported = 12901;

    struct Term {
        std::string form;
        TDBMString text;
        uint32_t number = 0;
        std::vector<uint32_t> postings;
        std::map<int, std::string> forms; // synonym slot -> text
    };

    explicit CDBHMemoryKey(uint32_t firstNumber = 1) : fNext(firstNumber) {}

    static std::string Form(const std::string &text) {
        std::string f = text;
        for (char &c : f)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        f.resize(255, ' ');
        return f;
    }
    size_t LowerBound(const std::string &form) const {
        return static_cast<size_t>(
            std::lower_bound(fTerms.begin(), fTerms.end(), form,
                             [](const Term &t, const std::string &f) { return t.form < f; }) -
            fTerms.begin());
    }
    // Adds a term (or finds it) and answers its number.
    uint32_t Add(const std::string &text) {
        const std::string form = Form(text);
        const size_t at = LowerBound(form);
        if (at < fTerms.size() && fTerms[at].form == form)
            return fTerms[at].number;
        Term t{form, TDBMString(text), fNext++, {}, {}};
        fTerms.insert(fTerms.begin() + static_cast<long>(at), t);
        return t.number;
    }
    // Bulk load of already unique texts (sorted once at the end).
    void AddUnsorted(const std::string &text) {
        fTerms.push_back({Form(text), TDBMString(text), fNext++, {}, {}});
    }
    void SortNow() {
        std::sort(fTerms.begin(), fTerms.end(), [](const Term &a, const Term &b) { return a.form < b.form; });
    }
    const std::vector<Term> &Terms() const { return fTerms; }
    Term *ByNumber(uint32_t n) {
        // The term added last is the one most often asked for next (bulk fixtures).
        if (!fTerms.empty() && fTerms.back().number == n)
            return &fTerms.back();
        for (Term &t : fTerms)
            if (t.number == n)
                return &t;
        return nullptr;
    }

    int GetTermCount() override { return static_cast<int>(fTerms.size()); }
    int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &n) override {
        if (position < 0 || position >= GetTermCount())
            return kNotFound;
        text = fTerms[static_cast<size_t>(position)].text;
        n = fTerms[static_cast<size_t>(position)].number;
        return 0;
    }
    // A found term's text and number; kNotFound for none.
    static int Answer(const Term *term, TDBMString &text, TDBMRecNum &n) {
        if (!term)
            return kNotFound;
        text = term->text;
        n = term->number;
        return 0;
    }
    int FindTermText(const TDBMString &text, int &position) override {
        position = static_cast<int>(LowerBound(Form(text)));
        return 0;
    }
    int FindTermTextEqual(TDBMString &text, TDBMRecNum &n) override {
        const std::string form = Form(text);
        const size_t at = LowerBound(form);
        const Term *found = at < fTerms.size() && fTerms[at].form == form ? &fTerms[at] : nullptr;
        for (size_t i = 0; !found && fHasForms && i < fTerms.size(); ++i)
            for (const auto &[slot, f] : fTerms[i].forms)
                if (Form(f) == form)
                    found = &fTerms[i];
        return Answer(found, text, n);
    }
    int FindTermTextAtLeast(TDBMString &text, TDBMRecNum &n) override {
        const size_t at = LowerBound(Form(text));
        return Answer(at < fTerms.size() ? &fTerms[at] : nullptr, text, n);
    }
    int FindTermTextGreater(TDBMString &text, TDBMRecNum &n) override {
        const std::string form = Form(text);
        auto it = std::upper_bound(fTerms.begin(), fTerms.end(), form,
                                   [](const std::string &f, const Term &t) { return f < t.form; });
        return Answer(it == fTerms.end() ? nullptr : &*it, text, n);
    }
    int FindTermTextLess(TDBMString &text, TDBMRecNum &n) override {
        const size_t at = LowerBound(Form(text));
        return Answer(at == 0 ? nullptr : &fTerms[at - 1], text, n);
    }
    int FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear, int,
                                int limit) override {
        if (clear)
            result.RemoveAll();
        std::string needle = Form(text);
        needle.erase(needle.find_last_not_of(' ') + 1);
        for (const Term &t : fTerms)
            if (result.GetSize() < limit && t.form.find(needle) != std::string::npos)
                result.Add(t.number);
        return 0;
    }
    int ReadTermText(TDBMString &text, const TDBMRecNum &n) override {
        Term *t = ByNumber(n.Get());
        if (!t)
            return kNotFound;
        text = t->text;
        return 0;
    }
    int AddTermText(const TDBMString &text, TDBMRecNum &n, int, int) override {
        n = Add(text);
        return 0;
    }
    int RewriteTermAlone(TDBMBasicSimpKeyType &) override { return kNotSupported; }
    int RewriteTermTextAlone(const TDBMString &, int) override { return kNotSupported; }
    int DeleteTermNumber(const TDBMRecNum &n) override {
        auto it =
            std::find_if(fTerms.begin(), fTerms.end(), [&](const Term &t) { return t.number == n.Get(); });
        if (it == fTerms.end())
            return kNotFound;
        fTerms.erase(it);
        return 0;
    }
    // Posts a term text for a record, adding the term when no term has that text or form.
    void Post(const std::string &text, uint32_t rec) {
        TDBMString t(text);
        TDBMRecNum n;
        if (FindTermTextEqual(t, n) != 0)
            n = Add(text);
        AddPostingNumber(n, TDBMRecNum(rec));
    }
    int AddPostingNumber(const TDBMRecNum &term, const TDBMRecNum &rec) override {
        Term *t = ByNumber(term.Get());
        if (!t)
            return kNotFound;
        if (std::find(t->postings.begin(), t->postings.end(), rec.Get()) == t->postings.end())
            t->postings.push_back(rec.Get());
        return 0;
    }
    int RemovePostingNumber(const TDBMRecNum &term, const TDBMRecNum &rec) override {
        Term *t = ByNumber(term.Get());
        if (!t)
            return kNotFound;
        t->postings.erase(std::remove(t->postings.begin(), t->postings.end(), rec.Get()), t->postings.end());
        return 0;
    }
    int GetFirstRecordOfTermNumber(const TDBMRecNum &term, TDBMRecNum &rec) override {
        Term *t = ByNumber(term.Get());
        if (!t || t->postings.empty())
            return kNotFound;
        rec = t->postings.front();
        return 0;
    }
    int GetNextRecordOfTermNumber(const TDBMRecNum &term, TDBMRecNum &rec) override {
        Term *t = ByNumber(term.Get());
        if (!t)
            return kNotFound;
        auto it = std::find(t->postings.begin(), t->postings.end(), rec.Get());
        if (it == t->postings.end() || ++it == t->postings.end())
            return kNotFound;
        rec = *it;
        return 0;
    }
    void NormaliseTermText(TDBMString &text) override {
        for (char &c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Slot 0 is the term's text unless a form was set there.
    int GetSynonymsOfNumber(const TDBMRecNum &n, TDBMSimpSynonyms &synonyms) override {
        Term *t = ByNumber(n.Get());
        if (!t)
            return kNotFound;
        synonyms.DeleteAll();
        synonyms.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(t->text);
        for (const auto &[slot, form] : t->forms)
            synonyms.GetSlot(slot) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(form));
        return 0;
    }
    int WriteTermNumberSynonyms(TDBMSimpSynonyms &synonyms, const TDBMRecNum &n, const TDBMRecNum &,
                                int) override {
        return SetSynonymsOfNumber(n, synonyms);
    }
    int SetSynonymsOfNumber(const TDBMRecNum &n, TDBMSimpSynonyms &synonyms) override {
        Term *t = ByNumber(n.Get());
        if (!t)
            return kNotFound;
        t->forms.clear();
        for (int i = 0; i <= synonyms.GetLastUsedSlot(); ++i)
            if (synonyms.GetSlot(i))
                t->forms[i] = synonyms.GetSlot(i)->GetText();
        fHasForms = fHasForms || !t->forms.empty();
        return 0;
    }
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override {
        return std::strncmp(Form(a).c_str(), Form(b).c_str(), static_cast<size_t>(bytes));
    }

private:
    std::vector<Term> fTerms;
    uint32_t fNext;
    bool fHasForms = false; // whether a lookup must also look at forms
};

// A word index over words given directly: word number -> postings.
class CDBHMemoryWordIdx : public TDBMRefWordIdx {
public:
    explicit CDBHMemoryWordIdx(TDBMDataBase *db) : TDBMRefWordIdx(db) {}
    void Put(const std::string &word, uint32_t rec) {
        uint32_t n = 0;
        GetWordNumber(word, n);
        fPostings[n].push_back(rec);
    }
    int GetFirstPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) override {
        fWalk = 0;
        return GetNextPosting(word, rec, fields);
    }
    int GetNextPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) override {
        auto &list = fPostings[word];
        if (fWalk >= list.size())
            return 12011;
        rec = list[fWalk++];
        fields = 1u << 3;
        return 0;
    }
    int AddPosting(uint32_t word, const TDBMRecNum &rec, uint64_t) override {
        fPostings[word].push_back(rec.Get());
        return 0;
    }
    int RemovePosting(uint32_t, const TDBMRecNum &, uint64_t) override { return 0; }
    int GetWordNumber(const std::string &word, uint32_t &number) override {
        auto it = fWords.find(word);
        if (it == fWords.end())
            it = fWords.emplace(word, static_cast<uint32_t>(fWords.size() + 1)).first;
        number = it->second;
        return 0;
    }
    const std::string &GetFirstWord(std::string &word, uint32_t &number) override {
        fWordWalk = fWords.begin();
        return GetNextWord(word, number);
    }
    const std::string &GetNextWord(std::string &word, uint32_t &number) override {
        if (fWordWalk == fWords.end()) {
            word.clear();
            return word;
        }
        word = fWordWalk->first;
        number = fWordWalk->second;
        ++fWordWalk;
        return word;
    }
    void BeginRead(int &r) override { r = 0; }
    void EndRead(int &r) override { r = 0; }
    void BeginWrite(int &r) override { r = 0; }
    void EndWrite(int &r) override { r = 0; }

private:
    std::map<std::string, uint32_t> fWords;
    std::map<std::string, uint32_t>::iterator fWordWalk;
    std::map<uint32_t, std::vector<uint32_t>> fPostings;
    size_t fWalk = 0;
};

// The default definition: 35 types, 37 fields each, with the value kinds, key kinds and
// labels of the program's built-in definition.
std::unique_ptr<TDBMDatabaseDef> MakeDefaultDefinition();

class CDBHMemoryDatabase : public TDBMDataBase {
public:
    static constexpr int kNoRecord = 12010;
    static constexpr int kEnd = 12012;
    static constexpr struct ImportTarget {
    } kImportTarget{};

    explicit CDBHMemoryDatabase(std::string name = "Memory", int type = kKindNative)
        : fName(std::move(name)) {
        fType = type;
        fCapabilityB = 1;
        fAccessMode = kReadWriteExclusive;
        fPath = TDBMString("/memory/" + fName);
        for (int kind : {kKeyAllAuthors, kKeyKeywords, kKeyPeriodicals, kKeyYears, kKeyRefIDs})
            MakeKey(kind);
    }
    // A temporary database with the default definition that posts its references' terms.
    explicit CDBHMemoryDatabase(ImportTarget) : fName("Import"), fOwnedDef(MakeDefaultDefinition()) {
        fType = kKindTemporary;
        fCapabilityB = 1;
        fAccessMode = kReadWriteExclusive;
        fDefinition = fOwnedDef.get();
        for (int kind : {kKeyKeywords, kKeyPeriodicals, kKeyRefIDs, kKeyAllAuthors})
            MakeKey(kind);
    }
    ~CDBHMemoryDatabase() override {
        for (int kind = 0; kind < kKeySlots; ++kind)
            SetKey(kind, nullptr);
        ++destroyed;
    }

    // Adds a reference with a title (field 3) and authors (field 4); answers its number.
    uint32_t AddTitled(const std::string &title, std::vector<std::string> authors = {}) {
        TDBMReference ref(1);
        auto text = std::make_unique<TDBMFreeTextType>();
        text->SetText(TDBMString(title));
        ref.SetField(3, std::move(text));
        if (!authors.empty()) {
            auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
            for (size_t i = 0; i < authors.size(); ++i)
                list->SetTerm(static_cast<int>(i),
                              std::make_unique<TDBMBasicSimpKeyType>(TDBMString(authors[i])));
            list->SetEmpty(0);
            ref.SetField(4, std::move(list));
        }
        TDBMRecNum rec;
        AddReference(rec, ref);
        return rec.Get();
    }
    CDBHMemoryKey *Key(int kind) { return fOwnedKeys[static_cast<size_t>(kind)].get(); }
    void EnableWordIndex() {
        fWords = std::make_unique<CDBHMemoryWordIdx>(this);
        fWordIndex = fWords.get();
    }
    CDBHMemoryWordIdx *Words() { return fWords.get(); }
    void SetAccess(int mode) { fAccessMode = mode; }
    void SetOpen(int open) { fOpen = open; }
    void SetPathText(const std::string &path) { fPath = TDBMString(path); }
    // The stored references in record order, which is the order they were added.
    std::vector<const TDBMReference *> References() const {
        std::vector<const TDBMReference *> out;
        for (const auto &[n, ref] : fRecords)
            out.push_back(&ref);
        return out;
    }
    // Plain text of a field of the index-th stored reference ("" when absent): term lists
    // joined with "; ", dates as year/month/day/other, the reprint status as a number.
    std::string FieldText(size_t index, int field) const;

    uint32_t GetRecordCount() override { return static_cast<uint32_t>(fRecords.size()); }
    char *GetListLine(uint32_t recNum, char *buffer) override {
        std::memset(buffer, 0, kListLineSize);
        auto it = fRecords.find(recNum);
        std::string title = it == fRecords.end() ? std::string() : TitleOf(it->second);
        std::snprintf(buffer, kListLineSize, "%s %10u", title.c_str(), recNum);
        return buffer;
    }
    void ApplySortOrder(const int32_t *sortOrder) override {
        ++sortApplied;
        if (sortOrder)
            std::copy(sortOrder, sortOrder + 6, lastSpec);
    }
    int IsOpen() override { return fOpen; }
    int Open(int) override {
        if (failOpen)
            return 12002;
        fOpen = 1;
        return 0;
    }
    int Close() override {
        ++closes;
        fOpen = 0;
        return 0;
    }
    int ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) override {
        ++reads;
        if (failReads)
            return failReads;
        auto it = fRecords.find(rec.Get());
        if (it == fRecords.end())
            return kNoRecord;
        ref.Assign(it->second);
        ref.GetRecNum() = rec.Get();
        return 0;
    }
    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &, int) override {
        return ReadWholeReference(rec, ref);
    }
    int AddReference(TDBMRecNum &recOut, TDBMReference &ref) override {
        if (failWrites)
            return failWrites;
        const uint32_t n = fNextRec++;
        ref.GetRecNum() = n;
        if (fOwnedDef)
            PostTerms(ref, n);
        if (keepReferences) {
            fRecords[n].Assign(ref);
            fRecords[n].GetRecNum() = n;
        }
        recOut = n;
        return 0;
    }
    // Sorts the keywords (field 7) of a reference.
    int SortKeywordField(TDBMReference &ref) override;
    int UpdateReference(TDBMReference &ref) override {
        ++updates;
        if (failWrites)
            return failWrites;
        auto it = fRecords.find(ref.GetRecNum().Get());
        if (it == fRecords.end())
            return kNoRecord;
        it->second.Assign(ref);
        it->second.GetRecNum() = ref.GetRecNum();
        return 0;
    }
    int DeleteReference(TDBMRecNum &rec) override {
        if (failWrites)
            return failWrites;
        return fRecords.erase(rec.Get()) ? 0 : kNoRecord;
    }
    int BeginRead() override {
        ++readBrackets;
        return failBrackets;
    }
    int EndRead() override { return 0; }
    int GetFirstRecNum(TDBMRecNum &rec, int) override {
        fWalkSteps = 0;
        if (fRecords.empty())
            return kEnd;
        rec = fRecords.begin()->first;
        return 0;
    }
    int GetNextRecNum(TDBMRecNum &rec, int) override {
        // A walk broken off early, as a damaged index or a lost cursor ends one.
        if (walkEndsAfter >= 0 && ++fWalkSteps >= walkEndsAfter)
            return kEnd;
        auto it = fRecords.upper_bound(rec.Get());
        if (it == fRecords.end())
            return kEnd;
        rec = it->first;
        return 0;
    }
    int GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int) override {
        if (position >= fRecords.size())
            return kEnd;
        auto it = fRecords.begin();
        std::advance(it, position);
        rec = it->first;
        return 0;
    }
    TDBMString &GetDisplayName(TDBMString &out) override { return out = TDBMString(fName); }
    int GetFontCount() override { return static_cast<int>(fonts.size()); }
    void GetFont(int index, RTFFontEntry &out) override {
        if (index >= 0 && index < GetFontCount())
            out = fonts[static_cast<size_t>(index)];
    }
    int AddFont(const RTFFontEntry &font, int) override {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].faceName == font.faceName)
                return static_cast<int>(i);
        fonts.push_back(font);
        return static_cast<int>(fonts.size()) - 1;
    }
    int GetDefaultFont() override { return defaultFont; }
    void SetDefaultFont(int index, int) override { defaultFont = index; }
    int GetFontSize() override { return fontSize; }
    void SetFontSize(int points, int) override { fontSize = points; }
    int IsSameFile(const std::string &path) const override { return path == fPath.GetString(); }

    static std::string TitleOf(const TDBMReference &ref) {
        const auto *f = dynamic_cast<const TDBMStrFieldType *>(ref.GetField(3));
        return f ? std::string(f->GetText()) : std::string();
    }

    int reads = 0;
    int updates = 0;
    int closes = 0;
    int readBrackets = 0;
    int sortApplied = 0;
    int32_t lastSpec[6] = {};
    int failReads = 0;
    // When not negative, every record walk ends after that many references.
    int walkEndsAfter = -1;
    int fWalkSteps = 0;
    int failWrites = 0;
    int failBrackets = 0;
    bool failOpen = false;
    // Off: references are counted and their terms posted, but not kept (long runs).
    bool keepReferences = true;
    std::vector<RTFFontEntry> fonts{RTFFontEntry{0, 0, 0, "Arial"}};
    int defaultFont = 0;
    int fontSize = 10;
    static inline int destroyed = 0;

private:
    void MakeKey(int kind) {
        fOwnedKeys[static_cast<size_t>(kind)] = std::make_unique<CDBHMemoryKey>();
        SetKey(kind, fOwnedKeys[static_cast<size_t>(kind)].get());
    }
    // Posts the key terms of a reference's fields in the keys their definition names.
    void PostTerms(const TDBMReference &ref, uint32_t rec);

    std::string fName;
    std::unique_ptr<TDBMDatabaseDef> fOwnedDef;
    int fOpen = 1;
    uint32_t fNextRec = 1;
    std::map<uint32_t, TDBMReference> fRecords;
    std::array<std::unique_ptr<CDBHMemoryKey>, kKeySlots> fOwnedKeys;
    std::unique_ptr<CDBHMemoryWordIdx> fWords;
};
