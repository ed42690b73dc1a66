// Parameter validation: checks the terms of a line against a database's term keys
// (rte::NotFound(n) for sub-parameter n, kTermTooLong above 255 characters), range
// texts (CRTERange: "a-b, c"; kRangeError) and dates typed in the system's short date
// format (kBadDate). The program-wide date settings that a date parse needs are changed
// only for the parse and restored afterwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TRTEParameters.h"

class TDBMDataBase;

class CRTERange {
public:
    enum Mode { kNumeric = 0, kRefIDs = 1 };
    // Parses the text; false (and an empty list) when it is not a valid range list.
    bool Set(const std::string &text, int mode);
    int FirstRange(std::string &low, std::string &high);
    int NextRange(std::string &low, std::string &high);
    void Clear() { fRanges.clear(); }
    const std::vector<std::pair<std::string, std::string>> &Ranges() const { return fRanges; }

private:
    std::vector<std::pair<std::string, std::string>> fRanges;
    size_t fPos = 0;
};

class CRTEParamCheck {
public:
    explicit CRTEParamCheck(TDBMDataBase *db) : fDatabase(db) {}
    int CheckTermsInKey(int keyKind, CRTEParseParameter &parser);
    int CheckRanges(CRTEParseParameter &parser, int mode);
    // Checks the first sub-parameter as a date in the given short date format and
    // separator (the system's; defaults "MM/dd/yy" and "/").
    int CheckDate(CRTEParseParameter &parser, const std::string &shortFormat = "MM/dd/yy",
                  char separator = '/');
    bool CheckTerm(int keyKind, TRTETerm &term);

private:
    TDBMDataBase *fDatabase;
};
