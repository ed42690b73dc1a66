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
