// VUZStrHandler: converts between style codes and 8-bit text in the OEM code
// page (437), the form tagged import and export use. Greek and mathematical OEM
// characters become Symbol-font letters and back; carriage returns become line
// breaks and back.
//
// Contract: ToRTF and ToCompareForm read OEM text; RTFToCodes writes OEM text.
// Same threading and state rules as DBMStrHandler.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "DBMStrHandler.h"
#include "TCharMap.h"

class VUZStrHandler : public DBMStrHandler {
public:
    VUZStrHandler();
    ~VUZStrHandler() override;

    // Reads OEM bytes as codes while converting (pending bytes first).
    int GetChar() override;
    int ToRTF(std::string &text) override;
    std::string &RTFToCodes(std::string &text, int dropTrailingBlanks) override;
    // As RTFToCodes, with the text left in Windows-1252 (Symbol-font letters still
    // become their OEM partners): the form of styled fields in a file whose plain
    // fields are Windows-1252.
    std::string &RTFToAnsiCodes(std::string &text, int dropTrailingBlanks);
    void ToCompareForm(std::string &text) override;

    uint8_t OemToAnsi(uint8_t c) const { return fOemToAnsi[c]; }
    uint8_t AnsiToOem(uint8_t c) const { return fAnsiToOem[c]; }

private:
    std::string &RTFToTaggedCodes(std::string &text, int dropTrailingBlanks, bool oemText);

    uint8_t fOemToAnsi[256];
    uint8_t fAnsiToOem[256];
    TCharMap fCharMap;
    std::deque<uint8_t> fPending;
    bool fConverting = false;
};
