// The kind byte at offset 4 of every record in the native data file: what the record holds.
// The values are stored in the file and never change.
#pragma once

#include <cstdint>

enum TZorlRecordKind : uint8_t {
    kZorlRecReference = 1,
    kZorlRecAuthorTerm = 2,
    kZorlRecKeywordTerm = 3,
    kZorlRecJournalTerm = 4,
    kZorlRecHeader = 5,
    kZorlRecDefinition = 6,
    kZorlRecPubYearTerm = 7,
};
