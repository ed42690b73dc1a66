// The import dictionaries: the periodical term dictionary ("perdict.dat" in the
// program folder: words that periodical names use written out in full) and the
// casing term dictionary ("IgDict.dat" in the per-user data folder: terms that
// keep their own capitals when a title is re-cased). Both files are plain
// text, one term per line, written with CR LF.
//
// Contract: a dictionary loads itself when constructed and saves itself, when
// modified, when destroyed; a missing file gives an empty dictionary without a
// message. Saves replace the file atomically and also write a dictionary whose
// last term was removed. Save returns 0 or an error code (1213 cannot open,
// 1216 cannot write). User-interface thread.
#pragma once

#include <set>
#include <string>

class TDBMString;

class CPeriodicalDictionary {
public:
    CPeriodicalDictionary();
    virtual ~CPeriodicalDictionary();
    void Load();
    int Save();
    // Normalises the caller's text; 1 when the term was added.
    int AddWord(std::string &text);
    int RemoveWord(std::string text);
    int ReplaceWord(const std::string &oldText, const std::string &newText);
    // Learns the full words of a periodical name (words not followed by ".").
    void AddTermsFromText(const TDBMString &value);
    // Marks the abbreviated words with "."; mode 1: only the last word and
    // words ended by something other than a blank are looked up.
    std::string MarkAbbreviations(const std::string &text, int mode) const;
    bool Contains(const std::string &term) const { return fTerms.count(term) != 0; }
    int GetCount() const { return static_cast<int>(fTerms.size()); }
    bool IsModified() const { return fModified; }
    const std::set<std::string> &Terms() const { return fTerms; }
    static std::string GetPath();
    static void Normalise(std::string &text);

private:
    std::set<std::string> fTerms;
    bool fModified = false;
};

class CCasingDictionary {
public:
    CCasingDictionary();
    virtual ~CCasingDictionary();
    int Load();
    int Save();
    int AddTerm(const std::string &term);
    int RemoveTerm(const std::string &term);
    // The term to copy over `text` (of `length` bytes, at a word start).
    bool MatchAt(const char *text, int length, std::string &term) const;
    int GetCount() const { return static_cast<int>(fTerms.size()); }
    bool IsModified() const { return fModified; }
    const std::set<std::string> &Terms() const { return fTerms; }
    static std::string GetPath();

private:
    std::set<std::string> fTerms;
    bool fModified = false;
};
