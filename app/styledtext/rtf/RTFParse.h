// RTFParse: the table-driven reader of the RTF subset that every RTF consumer of
// the program derives from. It tracks groups, character, paragraph, section and
// document properties and the document's font table, skips other destinations,
// and hands each text character, with the character properties in force, to
// the subclass through PutChar.
//
// Contract:
// - Parse() answers 0 on success or one of the RTFParse::k... codes; it stops at
//   the first error and keeps the state reached so far. Unknown control words
//   never fail.
// - Fonts are named by their index in a font table. By default every parser
//   shares one process-wide table (entry 0 "Arial"), alive while any parser
//   exists; a subclass may point the parser at a private table of its own.
// - Input comes from a direct source (SetDirectSource, NUL-terminated) or from
//   GetChar/UngetChar. A 0 byte ends the input; after it the parser reads no more.
// - Not thread-safe; one parse at a time per object (user-interface thread).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RTFFontTable.h"

struct RTFCharProps {
    uint8_t bold = 0;
    uint8_t underline = 0;
    uint8_t italic = 0;
    uint8_t superscript = 0;
    uint8_t subscript = 0;
    uint8_t protect = 0;
    int fontIndex = 0; // index in the parser's font table
    int fontSize = 0;  // half points

    bool operator==(const RTFCharProps &) const = default;
};

struct RTFParaProps {
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    uint8_t justification = 0; // 0 left, 1 right, 2 centre, 3 justified
    bool operator==(const RTFParaProps &) const = default;
};

struct RTFSectProps {
    int columns = 0;
    uint8_t breakKind = 0; // 0 none, 1 column, 2 even, 3 odd, 4 page
    int pageNumberX = 0;
    int pageNumberY = 0;
    uint8_t pageNumberFormat = 0;
    bool operator==(const RTFSectProps &) const = default;
};

struct RTFDocProps {
    int paperWidth = 0;
    int paperHeight = 0;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    int firstPage = 0;
    uint8_t facingPages = 0;
    uint8_t landscape = 0;
    bool operator==(const RTFDocProps &) const = default;
};

class RTFParse {
public:
    // Result codes of Parse.
    static constexpr int kOk = 0;
    static constexpr int kStackUnderflow = 1; // more group ends than starts
    static constexpr int kStackOverflow = 2;  // a group record could not be allocated
    static constexpr int kUnmatchedBrace = 3; // groups still open at the end
    static constexpr int kInvalidHex = 4;     // a non-hex digit after \'
    static constexpr int kBadTable = 5;       // keyword table entry of unknown kind
    static constexpr int kAssertion = 6;      // unknown input state
    static constexpr int kEndOfFile = 7;      // end of input inside a control word or \bin data
    static constexpr int kBadBinary = 8;      // a \bin count that is negative or too large
    // Group nesting deeper than this is refused with kStackOverflow.
    static constexpr int kMaxDepth = 256;
    // Largest \bin count accepted (binary data is skipped, never kept).
    static constexpr long kMaxBinary = 64L * 1024 * 1024;

    RTFParse();
    virtual ~RTFParse();
    RTFParse(const RTFParse &) = delete;
    RTFParse &operator=(const RTFParse &) = delete;

    // Reads the whole input and answers a result code.
    virtual int Parse();
    // Next input byte as an unsigned value, 0 at the end.
    virtual int GetChar() = 0;
    // Steps the input back by one byte.
    virtual void UngetChar() = 0;
    // One text character of the normal destination; CharProps() is in force.
    virtual void PutChar(int ch) = 0;
    // Font-table index of the document's default font (the fallback font when
    // the document does not declare it).
    virtual int GetDefaultFontIndex();

    // Makes sure the face is in the font table and makes it the font that
    // undeclared document font numbers resolve to and the current font.
    // The character-set byte is accepted and not used. Answers the index.
    int SetDefaultFont(uint8_t charSet, uint8_t family, uint8_t pitch, const std::string &faceName);
    // Finds the face in the font table or appends it while there is room (its
    // character set from the installed-font registry, family and pitch from
    // `entry`); a found entry with family or pitch 0 takes the given non-zero
    // value. A full table answers 0.
    int LookupOrAddFont(const RTFFontEntry &entry);
    // Copies a font-table entry; false when the index is outside the table.
    bool GetFontEntry(int index, RTFFontEntry &out) const;

    const RTFCharProps &CharProps() const { return fChar; }
    const RTFParaProps &ParaProps() const { return fPara; }
    const RTFSectProps &SectProps() const { return fSect; }
    const RTFDocProps &DocProps() const { return fDoc; }
    const RTFFontEntry &CurrentFontEntry() const { return fTable->At(fChar.fontIndex); }
    RTFFontTable &FontTable() { return *fTable; }
    const RTFFontTable &FontTable() const { return *fTable; }

protected:
    // Reads from this NUL-terminated text instead of GetChar (null: GetChar).
    void SetDirectSource(const char *text) { fDirect = text; }
    const char *DirectSource() const { return fDirect; }
    // Points the parser at a private font table (null: the shared table).
    void UseFontTable(RTFFontTable *table);
    // Sets the character properties in force (for subclasses that report text
    // outside a parse, e.g. when falling back to plain text).
    void SetCharProps(const RTFCharProps &props) { fChar = props; }
    // Index that undeclared document font numbers resolve to.
    int FallbackFont() const { return fFallbackFont; }
    void SetFallbackFont(int index) { fFallbackFont = index; }

public:
    // Keyword table row (shared by all parsers).
    struct Keyword {
        const char *word;
        int defaultValue;
        bool useDefault;
        int kind;
        int index;
    };

private:
    enum Dest { kDestNormal = 0, kDestSkip = 1, kDestFontTable = 2 };
    enum Input { kInNormal = 0, kInBinary = 1, kInHex = 2 };

    struct DocFont {
        bool used = false;
        int number = 0;
        RTFFontEntry entry;
    };
    struct PendingFont {
        RTFFontEntry entry;
        int number = 0;
        bool operator==(const PendingFont &) const = default;
    };
    struct Props {
        RTFCharProps chr;
        RTFParaProps para;
        RTFSectProps sect;
        RTFDocProps doc;
        bool skipIfUnknown = false;
        int defaultFontNumber = 0;
        bool operator==(const Props &) const = default;
    };
    // The last font table read from a direct source and what reading it did: the texts a
    // program reads mostly carry one header, whose font table is then taken from here
    // instead of being read again. Valid for the same bytes read in the same state.
    struct FontTableMemo {
        bool valid = false;
        std::string content; // the group's bytes after \fonttbl, up to its closing brace
        Props before, after;
        std::vector<DocFont> fonts;
        PendingFont pending;
        std::string nameBuffer;
    };
    struct SavedGroup {
        RTFCharProps chr;
        RTFParaProps para;
        RTFSectProps sect;
        RTFDocProps doc;
        int dest;
        int input;
        // A group may open inside a "\'" escape: the digits read so far go with the
        // group, so the escape resumes with its own count when the group closes.
        int hexValue;
        int hexDigits;
    };

    int ReadByte();
    void PutBack();
    int ParseControlWord();
    int DispatchKeyword(const Keyword &kw, int param, bool hasParam);
    void HandleChar(int ch);
    void ApplyProperty(const Keyword &kw, int value);
    int PushGroup();
    int PopGroup();
    void StorePendingFont();
    void EndFontTable();
    Props CurrentProps() const {
        return Props{fChar, fPara, fSect, fDoc, fSkipIfUnknown, fDefaultFontNumber};
    }
    // At \fonttbl: takes the fonts from the memo and moves to the group's closing brace
    // when it holds these bytes, else starts recording them (true: taken).
    bool TakeRememberedFontTable();
    // At the end of the font table group: keeps what reading it did, when it was recorded.
    void RememberFontTable();
    int ResolveFontNumber(int number);
    void ForgetFontNumbers();

    RTFFontTable *fTable = nullptr;
    bool fOwnsSharedRef = true;
    const char *fDirect = nullptr;
    bool fAtEnd = false;

    std::vector<DocFont> fDocFonts; // the first fDocFontCount are in use
    size_t fDocFontCount = 0;
    std::vector<int> fNumberCache;   // document font number -> table index, -1 unknown
    std::vector<int> fCachedNumbers; // the numbers fNumberCache holds an index for
    int fDefaultFontNumber = 0;      // \deff
    int fFallbackFont = 0;
    PendingFont fPending;
    std::string fNameBuffer;

    RTFCharProps fChar;
    RTFParaProps fPara;
    RTFSectProps fSect;
    RTFDocProps fDoc;
    int fDest = kDestNormal;
    int fInput = kInNormal;
    long fBinCount = 0;
    int fHexValue = 0;
    int fHexDigits = 0;
    int fDepth = 0;
    std::vector<SavedGroup> fStack;
    bool fSkipIfUnknown = false;
    FontTableMemo fFontMemo;
    int fRecordingDepth = -1;            // the depth of the font table being recorded (-1: none)
    const char *fRecordingEnd = nullptr; // its closing brace in the direct source
};
