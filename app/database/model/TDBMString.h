// TDBMString: the text value of the database model (field texts, terms, labels,
// names, paths). Its text is plain (Windows-1252, line feeds as line breaks) or
// styled (RTF of the styled-text subset, beginning with "{\rtf"). Every
// operation that looks inside a styled text goes through the shared string
// helper; positions and lengths count visible characters.
//
// Contract: a value type derived from std::string (never deleted through a
// std::string pointer). Operations that change the text through the helper
// (Delete, Insert, Append, Surround, MarkRange, FilterCharacters) leave styled
// text. ValidateRTF() tells whether a styled text reads cleanly. User-interface
// thread only (the shared helper is not re-entrant).
#pragma once

#include <cstdint>
#include <string>

#include "DBMStringHelper.h"

class IRichEditCell;
class IWindowText;
class TDBMBaseRefFieldType;
class CRTFValidChars;

class TDBMString : public std::string {
public:
    TDBMString() = default;
    TDBMString(const std::string &text) : std::string(text) {}
    TDBMString(const char *text) : std::string(text ? text : "") {}
    TDBMString(const TDBMString &) = default;
    TDBMString(TDBMString &&) noexcept = default;
    // The text of a string field value or term (empty for other kinds).
    explicit TDBMString(const TDBMBaseRefFieldType &value);
    TDBMString &operator=(const TDBMString &) = default;
    TDBMString &operator=(TDBMString &&) noexcept = default;
    TDBMString &operator=(const std::string &text) {
        std::string::operator=(text);
        return *this;
    }
    TDBMString &operator=(const char *text) {
        std::string::operator=(text ? text : "");
        return *this;
    }
    virtual ~TDBMString() = default;

    virtual TDBMString &LoadFromControl(IRichEditCell &control);
    virtual TDBMString &LoadFromWindowText(const IWindowText &window);
    virtual TDBMString &Self(int) { return *this; }
    virtual TDBMString &SelfToo(int) { return *this; }
    virtual TDBMString &AssignFieldText(const TDBMBaseRefFieldType &value);
    virtual TDBMString &AssignFieldTextToo(const TDBMBaseRefFieldType &value) {
        return AssignFieldText(value);
    }
    virtual TDBMString &AssignString(const TDBMString &other);
    virtual TDBMString &AssignCString(const std::string &text);
    virtual TDBMString &AssignText(const char *text);

    const std::string &GetString() const { return *this; }
    int IsRTF() const { return IsStyledText(*this) ? 1 : 0; }

    static int CompareText(const TDBMString &a, const TDBMString &b);
    static int CompareTextNoCase(const TDBMString &a, const TDBMString &b);
    int IsEqual(const TDBMString &other, int matchCase) const;
    void MakeCompareKey(int fold);
    int GetTextLength() const;
    TDBMString &GetPlainText(TDBMString &out, int dropLineFeeds, int crBeforeLF) const;
    TDBMString &Mid(TDBMString &out, int start, int count) const;
    int Find(const TDBMString &text, int matchCase, int start) const;
    TDBMString &Delete(int start, int count);
    TDBMString &Insert(const TDBMString &text, int position);
    TDBMString &Append(const TDBMString &other);
    void Surround(char before, char after);
    void MarkRange(uint8_t onCommand, uint8_t offCommand, int start, int count);
    void FindCodeRanges(uint8_t onCommand, uint8_t offCommand, TDBMCodeRange *ranges, int capacity,
                        int &count) const;
    int FilterCharacters(const CRTFValidChars *table);
    void ConvertToRTF();
    void ConvertImportTextToRTF();
    // 0 for plain text and for styled text that reads cleanly; otherwise the RTF
    // reader's error code (the text is then shown as plain text).
    int ValidateRTF() const;
};
