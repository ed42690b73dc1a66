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
class TVuzDate;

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

    // Checks a parsed line by its kind and field or group code (terms in keys, ranges,
    // reference types, reprint statuses, dates, reference-index names); codes that need
    // no check answer 0. `keyKind` is the key the caller searches for the line.
    int CheckParameter(int kind, int code, int keyKind, CRTEParseParameter &parser,
                       const std::string &shortFormat = "MM/dd/yy", char separator = '/');
    // Each sub-parameter must be found in one of the keys (those the database has).
    int CheckTermsInKeys(const std::vector<int> &keyKinds, CRTEParseParameter &parser);
    int CheckRefTypes(CRTEParseParameter &parser);
    int CheckReprintStatus(CRTEParseParameter &parser);
    // The first sub-parameter must name one of the reference indexes (SetReferenceIndexes).
    int CheckReferenceIndex(CRTEParseParameter &parser);
    void SetReferenceIndexes(std::vector<std::string> names) { fIndexNames = std::move(names); }

    // The reference type named by the text (no case): 0, or rte::kUnknownRefType.
    int CompileRefType(const std::string &text, int &refType) const;
    // The reprint status (1..3) named by the text (no case): 0, or rte::kUnknownReprintStatus.
    int CompileReprintStatus(const std::string &text, int &status) const;
    // A date typed in the given short date format and separator: 0, or rte::kBadDate.
    static int CompileDate(const std::string &text, TVuzDate &date,
                           const std::string &shortFormat = "MM/dd/yy", char separator = '/');

private:
    TDBMDataBase *fDatabase;
    std::vector<std::string> fIndexNames;
};
