// DBMStrHandler: turns styled field text (RTF of a small fixed subset) into the
// compact internal style codes and back, and makes comparison forms. Each
// handler keeps its own font table (the database's font table when it belongs
// to a database header); style code 5 n names font n - 1 of that table.
//
// Style codes: a NUL-terminated byte string. Bytes 32..255 are characters
// (Windows-1252), 9 a tab, 10 a line break, and these bytes are commands:
//   2 / 4   bold on / off          21 / 23  underline on / off
//   16 / 17 italic on / off        20 / 25  superscript on / off
//   22 / 19 subscript on / off     3 / 7    protected on / off
//   5, n    change to font n - 1   6        back to the default font
// Other bytes below 32 are ignored when codes are written as RTF.
//
// Contract: every conversion starts with Reset() and leaves its result in the
// string it is given. Styled text the reader cannot parse is kept whole, as
// plain text in the default font; GetLastParseStatus() then reports the reader's
// code (RTFParse::k...). Handlers are used on the user-interface thread only and
// are not re-entrant.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "RTFParse.h"

namespace StyleCode {
constexpr uint8_t kBoldOn = 2, kBoldOff = 4;
constexpr uint8_t kUnderlineOn = 21, kUnderlineOff = 23;
constexpr uint8_t kItalicOn = 16, kItalicOff = 17;
constexpr uint8_t kSuperOn = 20, kSuperOff = 25;
constexpr uint8_t kSubOn = 22, kSubOff = 19;
constexpr uint8_t kProtectOn = 3, kProtectOff = 7;
constexpr uint8_t kFont = 5, kDefaultFont = 6;
constexpr uint8_t kTab = 9, kLineBreak = 10;
// True for the style on/off commands (not 5 and 6).
bool IsStyleCommand(uint8_t c);
} // namespace StyleCode

// True when the text begins with exactly "{\rtf".
bool IsStyledText(const std::string &text);

class DBMStrHandler : public RTFParse {
public:
    DBMStrHandler();
    ~DBMStrHandler() override;

    // Reading: the byte at the read pointer, advancing; 0 at the end.
    int GetChar() override;
    void UngetChar() override;
    // One character reported by the reader: writes the commands for the format
    // changes, then the character.
    void PutChar(int ch) override;

    virtual void CodesToRTF(const std::string &codes, std::string &out);
    virtual int ToRTF(std::string &text);
    // A text that does not begin with "{\rtf" is returned unchanged.
    virtual std::string &RTFToCodes(std::string &text, int dropTrailingBlanks);
    virtual void CodesToCompareForm(const std::string &codes, std::string &out);
    virtual void ToCompareForm(std::string &text);
    virtual void CopyText(const std::string &text, std::string &out) { out = text; }
    virtual int PassValue(int value) { return value; }
    using RTFParse::SetDefaultFont;
    virtual void SetDefaultFont(int index);
    virtual void Reset();
    virtual void RebuildFontTable();
    virtual void InitFontTable();

    int GetDefaultFont() const { return fDefaultFont; }
    int GetFontSize() const { return fFontSize; }
    void SetFontSize(int points) { fFontSize = points; }
    int GetFontCount() const { return FontTable().Count(); }
    // Finds the font or adds it; answers its index (0 when the table is full).
    int AddFont(const RTFFontEntry &entry);
    // Replaces the font table by stored entries (a database header's table).
    void SetFontTable(const std::vector<RTFFontEntry> &entries, int defaultFont, int points);
    // Status of the last RTF read: 0, or the reader's error code.
    int GetLastParseStatus() const { return fLastStatus; }
    // Upper-case form of a byte (Windows-1252).
    uint8_t Upper(uint8_t c) const { return fUpper[c]; }
    // Charset of a font index (the default font's when out of range).
    uint8_t FontCharSet(int index) const;

protected:
    // Runs the reader over `rtf`, reporting characters through PutChar. When it
    // stops early, RestartRead() is called and the original text is reported
    // again as plain characters in the default font.
    int ReadRTF(const std::string &rtf);
    // Forgets what a failed read produced before the plain-text fallback.
    virtual void RestartRead();
    // The written-format machinery that PutChar uses.
    void EmitFormatted(int ch);
    void WriteOffCommands(const RTFCharProps &format);
    void WriteOnCommands(const RTFCharProps &format);
    void FinishCodes(int dropTrailingBlanks);
    // Font index as style codes can carry it (fonts from 255 on fall back to
    // the default font).
    int CodeFont(int index) const;
    void SetReadText(const std::string &text);
    void WriteByte(uint8_t c) { fOut.push_back(static_cast<char>(c)); }
    void WriteText(const char *text) { fOut += text; }
    void WriteNumber(int n) { fOut += std::to_string(n); }
    // The number of visible characters a styled text this handler wrote lately reads as
    // (its final line break not counted); false when the text is not one of them.
    bool WrittenVisibleLength(const std::string &rtf, int &length) const;

    std::string fOut;      // result being built
    RTFCharProps fWritten; // format last written
    std::string fReadText; // input being read (codes or text)
    size_t fReadPos = 0;
    int fDefaultFont = 1;
    int fFontSize = 8;

private:
    void WriteHeader();
    void RewriteGroup();

    RTFFontTable fPrivateTable;
    std::string fRTFSource;
    std::string fHeaderCache;
    int fHeaderFonts = -1;
    RTFCharProps fCodeFormat; // format while codes are written as RTF
    bool fOffPending = false;
    bool fGroupOpen = false;
    int fLastStatus = 0;
    uint8_t fUpper[256];

    // The last styled texts read into codes, with all that the reading depended on: a field's
    // text is read several times while a reference is stored, and the keyword scan's reading
    // of every free-text field must still be here when the reference is stored after it.
    struct ReadMemo {
        std::string rtf;
        std::string codes;
        uint64_t table = 0;
        int defaultFont = -1;
        int fallbackFont = -1;
        int dropTrailingBlanks = 0;
        int status = 0;
    };
    std::array<ReadMemo, 64> fReadMemo;
    size_t fNextRead = 0;
    // The last styled texts written from codes and their visible lengths.
    std::array<std::pair<std::string, int>, 4> fWrittenMemo;
    size_t fNextWritten = 0;
};
