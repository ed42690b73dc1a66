// Periodical and casing dictionaries: loading, saving, normalising, learning
// full words, marking abbreviations and the case-insensitive term match.
#include "CapDictionaries.h"

#include <cctype>
#include <cstring>

#include "CapFolders.h"
#include "VlFiles.h"
#include "database/model/TDBMString.h"

namespace {

// Unlike kTermEnds this set has no apostrophe, so "Int'l" stays one word when a periodical name is
// split, while "DNA's" can still match the casing term "DNA".
const char kWordDelimiters[] = ". !@#$%&*()-_=+[]{}\\|;:\",></?";
const char kTermEnds[] = ". `~!@#$%^&*()-_=+[]{}\\|;:'\",></?";

bool IsIn(const char *set, char c) {
    // strchr also finds the closing NUL of the set, so a NUL byte in a text would count as a
    // delimiter without the first test.
    return c != 0 && std::strchr(set, c) != nullptr;
}

// The terms of a dictionary file, one a line; none when the file cannot be read.
std::set<std::string> ReadTerms(const std::string &path) {
    std::set<std::string> terms;
    std::string data;
    if (!vl::os::ReadWholeFile(path, data))
        return terms;
    size_t i = 0;
    while (i < data.size()) {
        size_t j = i;
        while (j < data.size() && data[j] != '\r' && data[j] != '\n')
            ++j;
        // The empty stretch between CR and LF, like a blank line, adds no term.
        if (j > i)
            terms.insert(data.substr(i, j - i));
        i = j + 1;
    }
    return terms;
}

// Writes the terms back when they were changed: 0, or 1213 when the file cannot be
// written (the terms stay marked as changed).
int SaveTerms(const std::string &path, const std::set<std::string> &terms, bool &modified) {
    if (!modified)
        return 0;
    std::string data;
    for (const std::string &t : terms)
        data += t + "\r\n";
    if (!vl::os::WriteFileAtomic(path, data))
        return 1213;
    modified = false;
    return 0;
}

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// ---- periodical dictionary ----

CPeriodicalDictionary::CPeriodicalDictionary() {
    Load();
}

CPeriodicalDictionary::~CPeriodicalDictionary() {
    Save();
}

std::string CPeriodicalDictionary::GetPath() {
    std::string path = "perdict.dat";
    PrependProgramFolder(path);
    return path;
}

void CPeriodicalDictionary::Load() {
    fTerms = ReadTerms(GetPath());
    fModified = false;
}

int CPeriodicalDictionary::Save() {
    return SaveTerms(GetPath(), fTerms, fModified);
}

// Brings a term to the one form in which fTerms holds it: outer blanks cut, inner runs of blanks
// reduced to one, upper case. "  J  Biol " becomes "J BIOL". Contains does not call this, so its
// callers must pass a normalised term.
void CPeriodicalDictionary::Normalise(std::string &text) {
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    text = out;
}

// The caller's string is left normalised even when 0 is returned for a term that is already known.
int CPeriodicalDictionary::AddWord(std::string &text) {
    if (text.empty())
        return 0;
    Normalise(text);
    if (text.empty() || fTerms.count(text))
        return 0;
    fTerms.insert(text);
    fModified = true;
    return 1;
}

int CPeriodicalDictionary::RemoveWord(std::string text) {
    Normalise(text);
    if (!fTerms.erase(text))
        return 0;
    fModified = true;
    return 1;
}

// The old term goes first, so a new text that normalises to the same term still counts as
// replaced. When the new text is blank or already present, AddWord returns 0 and the old term is
// put back; fModified stays set although the terms are the same as before.
int CPeriodicalDictionary::ReplaceWord(const std::string &oldText, const std::string &newText) {
    if (!RemoveWord(oldText))
        return 0;
    std::string added = newText;
    if (!AddWord(added)) {
        std::string back = oldText;
        AddWord(back);
        return 0;
    }
    return 1;
}

// Learns nothing unless the dictionary file exists and is writable. From "J. Biological Chem."
// only "BIOLOGICAL" is added: "J" and "Chem" end at a period and are dropped as abbreviations, and
// the empty word between ". " is ignored by AddWord.
void CPeriodicalDictionary::AddTermsFromText(const TDBMString &value) {
    vl::os::FileInfo info;
    if (!vl::os::GetFileInfo(GetPath(), info) || (info.attributes & vl::os::kAttrReadOnly))
        return;
    TDBMString plain;
    value.GetPlainText(plain, 1, 0);
    std::string word;
    for (char c : plain) {
        if (IsIn(kWordDelimiters, c)) {
            if (c != '.')
                AddWord(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    AddWord(word);
}

// Copies the text word by word, each with the delimiter that ends it, and looks words up in
// normalised form. In mode 0 a word missing from the dictionary gets a period. With only "JOURNAL"
// known, "Journal Biol Chem" gives "Journal Biol.Chem.".
std::string CPeriodicalDictionary::MarkAbbreviations(const std::string &input, int mode) const {
    size_t b = input.find_first_not_of(' ');
    size_t e = input.find_last_not_of(' ');
    std::string text = b == std::string::npos ? std::string() : input.substr(b, e - b + 1);
    std::string result, word;
    auto known = [&](const std::string &w) {
        std::string n = w;
        Normalise(n);
        return !n.empty() && fTerms.count(n) != 0;
    };
    for (char c : text) {
        if (!IsIn(kWordDelimiters, c)) {
            word.push_back(c);
            continue;
        }
        if (c == '.' || word.empty()) {
            // In mode 1 a word that ends at a delimiter is copied unchanged; only a word that runs
            // to the end of the text is looked up, after the loop.
            word.push_back(c);
        } else if (mode == 1) {
            word.push_back(c);
        } else {
            // The period takes the place of a blank after an unknown word, but other delimiters
            // are kept behind it: "Biol-" becomes "Biol.-".
            if (!known(word)) {
                word.push_back('.');
                if (c != ' ')
                    word.push_back(c);
            } else {
                word.push_back(c);
            }
        }
        result += word;
        word.clear();
    }
    if (!word.empty()) {
        if (!known(word))
            word.push_back('.');
        result += word;
    }
    return result;
}

// ---- casing dictionary ----

CCasingDictionary::CCasingDictionary() {
    Load();
}

CCasingDictionary::~CCasingDictionary() {
    if (fModified)
        Save();
}

std::string CCasingDictionary::GetPath() {
    std::string path = "IgDict.dat";
    PrependProgramDataFolder(path);
    return path;
}

int CCasingDictionary::Load() {
    fTerms = ReadTerms(GetPath());
    fModified = false;
    return 0;
}

int CCasingDictionary::Save() {
    return SaveTerms(GetPath(), fTerms, fModified);
}

int CCasingDictionary::AddTerm(const std::string &term) {
    if (term.empty() || fTerms.count(term))
        return 0;
    fTerms.insert(term);
    fModified = true;
    return 1;
}

int CCasingDictionary::RemoveTerm(const std::string &term) {
    if (fTerms.empty() || !fTerms.erase(term))
        return 0;
    fModified = true;
    return 1;
}

// The text runs on to the end of the title, not just to the end of a word. A term equal to all of
// it wins at once; otherwise the longest term that begins it and is followed by a kTermEnds
// character is taken. For "dna polymerase activity", "DNA polymerase" beats "DNA". Lower changes
// no lengths, so the term found covers exactly as many bytes of the text as it has itself.
bool CCasingDictionary::MatchAt(const char *text, int length, std::string &term) const {
    if (fTerms.empty() || !text || length <= 0)
        return false;
    std::string lowered = Lower(std::string(text, static_cast<size_t>(length)));
    const std::string *best = nullptr;
    for (const std::string &t : fTerms) {
        std::string lt = Lower(t);
        if (lt.size() == lowered.size()) {
            if (lt == lowered) {
                term = t;
                return true;
            }
        } else if (lowered.size() > lt.size() && lowered.compare(0, lt.size(), lt) == 0 &&
                   IsIn(kTermEnds, lowered[lt.size()])) {
            // Of terms that differ only in case, the first in set order is kept, as a later one of
            // equal length does not replace it.
            if (!best || t.size() > best->size())
                best = &t;
        }
    }
    if (!best)
        return false;
    term = *best;
    return true;
}
