// DBMStringHelper: a DBMStrHandler whose per-character step goes through a
// replaceable hook, so that styled text can be measured, cut, searched, marked
// and filtered while it is read. The process-wide instance carries out every
// TDBMString operation that looks inside styled text.
//
// Contract: operations work on the string in place; a styled text begins with
// "{\rtf". Operations that change a text (DeleteRange, InsertText, AppendText,
// SurroundText, MarkRange, FilterCharacters) always leave styled text. Positions
// count visible characters (what the reader reports: tabs and line breaks
// included, formatting excluded) from 0. Not re-entrant; user-interface thread.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DBMStrHandler.h"
#include "RTFValidChars.h"

class VUZStrHandler;

// A range of visible positions, first and last inclusive.
struct TDBMCodeRange {
    int first = 0;
    int last = 0;
    bool operator==(const TDBMCodeRange &) const = default;
};

class DBMStringHelper : public DBMStrHandler {
public:
    DBMStringHelper();

    void PutChar(int ch) override;
    int ToRTF(std::string &text) override;
    std::string &RTFToCodes(std::string &text, int dropTrailingBlanks) override;
    void ToCompareForm(std::string &text) override;

    void MakeCompareForm(std::string &text, int fold);
    int GetVisibleLength(const std::string &text);
    void CutRange(std::string &text, int start, int count);
    void DeleteRange(std::string &text, int start, int count);
    void InsertText(std::string &text, const std::string &insert, int position);
    void AppendText(std::string &text, const std::string &other);
    void ToPlainText(std::string &text, int dropLineFeeds, int crBeforeLF);
    int FindText(const std::string &find, const std::string &text, int fold, int start);
    // Fills at most `capacity` ranges; answers the number found in `count`.
    void FindCodeRanges(const std::string &text, uint8_t on, uint8_t off, TDBMCodeRange *ranges, int capacity,
                        int &count);
    void SurroundText(std::string &text, char before, char after);
    void MarkRange(std::string &text, uint8_t on, uint8_t off, int start, int count);
    // Answers the number of characters dropped (the text's final line break not
    // counted).
    int FilterCharacters(std::string &text, const CRTFValidChars *table);

protected:
    void RestartRead() override;

private:
    enum Hook { kEmit, kCut, kDelete, kInsert, kCount, kCompare, kPlain, kFilter, kMark };

    // True when `text` is plain text of which the filter keeps every character.
    bool FilterKeepsAll(const std::string &text, const CRTFValidChars *table);
    // Codes of a text: a styled text is read, a plain text already is codes.
    std::string CodesOf(const std::string &text);
    void ReadWithHook(Hook hook, std::string &text);
    void BeginHook(Hook hook);

    Hook fHook = kEmit;
    long long fStart = 0;
    long long fCount = 0;
    long long fSeen = 0;
    long long fKept = 0;
    int fLastChar = 0;
    int fFold = 0;
    int fDropLF = 0;
    int fCRLF = 0;
    bool fPendingLF = false;
    std::string fInsertCodes;
    bool fInserted = false;
    const CRTFValidChars *fFilter = nullptr;
    int fFilterCharSet = -1;
    int fFilterEntry = -1;
    std::bitset<256> fFilterAllowed; // the characters of entry fFilterEntry
    long long fDropped = 0;
    bool fLastDropped = false;
    uint8_t fMarkOn = 0;
    uint8_t fMarkOff = 0;
    bool fMarkOnWritten = false;
    bool fMarkOffWritten = false;
};

// The helper behind every TDBMString operation, made on first use.
DBMStringHelper *GetSharedStrHandler();
// The OEM text handler used for imported text, made on first use.
VUZStrHandler *GetSharedVuzHandler();
// Applies the display font to both shared handlers.
void SetSharedDefaultFont(const char *faceName, int points, int charSet);
