// The "ReferenceEdit" settings that the batch commands and the reference editor share.
#pragma once

struct RefEditSettings {
    int autoAssignRefId = 1;
    int scanKeywords = 1;
    int checkDuplicates = 1;
    int dupOwnDbOnly = 0;
    int numericRefIds = 1; // the inverse of "Ref ID Mode"
    int sortKeywords = 1;
};

// String-table ids of the record's value names (the editor's own follow them).
enum : unsigned {
    kRefEditValAutoAssign = 24101,
    kRefEditValScanKeywords,
    kRefEditValCheckDup,
    kRefEditValDupOwnDb,
    kRefEditValRefIdMode,
    kRefEditValSortKeywords,
    kRefEditValLast = kRefEditValSortKeywords,
};

// The record as stored in section "ReferenceEdit"; every value is its default without the
// program's settings object.
RefEditSettings LoadReferenceEditSettings();
