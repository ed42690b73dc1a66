// CSStrRTFConverter: conversion in both directions between RTF text and
// CStyledString, on top of the program's RTF reader. One shared converter serves
// RTFToStyledString and StyledStringToRTF; services that need their own default
// font keep an instance of their own.
//
// Contract: ParseToStyledString answers the reader's status (0 success, see
// RTFParse::k...). When the reader stops early on damaged RTF the output holds
// the whole original text as plain text, so that no field text is lost; when
// only the final group ends are missing the output holds everything read. The
// shared instance lives until program exit and is not re-entrant (user-interface
// thread only).
#pragma once

#include <string>

#include "CStyledString.h"
#include "RTFParse.h"

class CSStrRTFConverter : public RTFParse {
public:
    CSStrRTFConverter();
    ~CSStrRTFConverter() override;

    // Makes `faceName` the default font (registering it when absent) and, when
    // `size` is not 0, `size` (half points) the default size. Answers 1, or 0
    // when the face cannot be registered (then nothing changes).
    int SetDefaultFontAndSize(const std::string &faceName, int size);
    int GetDefaultFontNumber() const { return fDefaultFont; }
    int GetDefaultSize() const { return fDefaultSize; }

    int ParseToStyledString(CStyledString &out, const std::string &rtf, int trim);
    int WriteStyledString(std::string &out, const CStyledString &in);

    int GetChar() override;
    void UngetChar() override;
    void PutChar(int ch) override;
    virtual void FlushRun();

private:
    int fDefaultFont = 0;
    int fDefaultSize = 20;
    CStyledString *fOut = nullptr;
    const std::string *fIn = nullptr;
    size_t fPos = 0;
    RTFCharProps fPending;
    std::string fPendingText;
};

// The process-wide converter, made on first use.
CSStrRTFConverter &GetStyledStringRTFConverter();
int RTFToStyledString(CStyledString &out, const std::string &rtf, int trim);
int StyledStringToRTF(std::string &out, const CStyledString &in);
