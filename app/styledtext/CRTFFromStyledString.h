// CRTFFromStyledString: writes a styled string (text plus style runs) as a
// complete RTF document, the form in which styled field texts are stored.
//
// Contract: one writer serves many conversions in turn; its font table only
// grows (a face added for one text stays numbered for later ones). Every
// conversion starts from the plain default style. One thread.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "CStyledString.h"

class CRTFFromStyledString {
public:
    explicit CRTFFromStyledString(int unused = 0);
    virtual ~CRTFFromStyledString() = default;

    virtual void SetDefaultFont(const std::string &face);
    virtual void SetDefaultSize(int size) { fDefaultSize = size; }
    // Empties `out` and writes the whole document of `text` into it; returns 0.
    int Convert(std::string &out, const CStyledString &text);
    void AddFont(const std::string &face);

protected:
    virtual void WriteHeader();
    virtual void WriteTrailer() { *fOut += "}"; }
    virtual void WriteDocumentFormat();
    virtual void CloseGroup();
    virtual void WriteBody(const CStyledString &text);

private:
    int FontNumber(const std::string &face) const;
    void WriteEscaped(const char *text, size_t length);

    std::string *fOut = nullptr;
    CStyleRun fPrevious;
    bool fGroupOpen = false;
    bool fLastWasCR = false; // a CR LF pair makes one paragraph mark
    std::vector<std::string> fFontEntries;
    std::unordered_map<std::string, int> fFontNumbers;
    std::string fFontTable;
    bool fFontTableChanged = true;
    std::string fDefaultFont;
    int fDefaultSize = 0;
};
