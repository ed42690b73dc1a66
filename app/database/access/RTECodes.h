// Result codes of the retrieval engine and of the result sets it fills. Every engine
// operation answers 0 for success or one of these; 10018 + n says that sub-parameter n
// of a line (counted from 1) was not found.
#pragma once

namespace rte {

constexpr int kOk = 0;
constexpr int kIncompleteParameter = 10001; // a field-group line with code 13
constexpr int kElementNotStored = 10002;
constexpr int kNoDatabase = 10005;
constexpr int kPastLastEntry = 10006;
constexpr int kWalkerNotInitialised = 10007;
constexpr int kWalkerNoCode = 10008;
constexpr int kNoKeyKind = 10009;
constexpr int kNoFurtherKeyKind = 10010;
constexpr int kNoFields = 10011;
constexpr int kNoFurtherField = 10012;
constexpr int kBadConnector = 10013;
constexpr int kCancelled = 10014;
constexpr int kLineNotEvaluated = 10015;
constexpr int kNoSuchLine = 10016;
constexpr int kSyntaxError = 10017;
constexpr int kNotFoundBase = 10018; // + n for sub-parameter n
constexpr int kNoFirstElement = 10035;
constexpr int kNoNextElement = 10036;
constexpr int kUnknownRefType = 10037;
constexpr int kUnknownReprintStatus = 10038;
constexpr int kNoFurtherRange = 10040;
constexpr int kHitPastEnd = 10042;
constexpr int kTermTooLong = 10043;
constexpr int kRangeError = 10044;
constexpr int kBadDate = 10045;
constexpr int kRecordNotPresent = 10046; // also: empty set, unreadable record
constexpr int kTooManyElements = 10047;
constexpr int kUnknownReferenceIndex = 10048;
// A task would hold more search infos than it has room for.
constexpr int kTooManySearchInfos = 10049;

inline int NotFound(int subParameter) {
    return kNotFoundBase + subParameter;
}

} // namespace rte
