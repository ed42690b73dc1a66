// Sort keys of references: authors, year and title of a record joined by 0x01,
// ended with the record's input position and turned into a key of the current
// language sort, so that plain byte comparison gives the wanted order.
//
// Contract: keys never hold NUL; positions up to 10 digits keep their order.
// Not thread-safe (reads the program-wide language sort).
#pragma once

#include <string>
#include <vector>

#include "CStyledString.h"

class VLDBRecord;
class COutputStyleDoc;

enum RecordSortType : int {
    kSortKeyInput = 0,
    kSortKeyAuthorYearTitle,
    kSortKeyYearAscending,
    kSortKeyYearDescending,
    kSortKeyAuthorYearTitle2,
    kSortKeyAuthorTitle,
    kSortKeyAuthorTitleYear,
    kSortKeyFirstAuthorCountYear,
    kSortKeyFirstAuthorYearCount,
    kSortKeyStyleAuthors = 99,
};

// The year part: "%.4d", a blank before B.C. years, digits complemented for B.C.
// years in ascending and for other years in descending order; 0x01 and the
// suffix follow when the suffix is not 0.
std::string GetYearSortText(const VLDBRecord &record, bool ascending, char yearSuffix);
// The text the key is made of, before the language sort.
CStyledString MakeSortKeyText(int type, const VLDBRecord &record, long position, char yearSuffix,
                              const COutputStyleDoc *style);
std::string MakeSortKey(int type, const VLDBRecord &record, long position, char yearSuffix,
                        const COutputStyleDoc *style);
// Sorts indexes [first, last] of `order` by keys[order[i]], byte-wise.
void SortRecordIndexes(std::vector<uint32_t> &order, const std::vector<std::string> &keys, int first,
                       int last);
// The record sort type of a style's sort order (reference list or citations).
int SortTypeOfStyleOrder(int order);
