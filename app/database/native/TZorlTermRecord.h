// TZorlTermRecord: the stored form of a term record of a native database (kinds 2 to 5, one
// for each term key). Bytes 5.. are scrambled on disk like every record's.
//   0 4 term number   4 1 kind   5 1 synonym count n   6 1 highest synonym slot used
//   7 . n synonyms: 1 byte attribute (the slot, for keys by attribute), the text in internal
//       code and a zero byte
//
// Contract: Decode answers 0 or 12007 (another number or kind, or a record cut short);
// Encode answers 0 or 12008 (more synonyms or text than the record holds).
#pragma once

#include <cstdint>

class TDBMSimpSynonyms;

class TZorlTermRecord {
public:
    // The synonyms of the record `p` (length bytes) of term `term` of kind `kind`, each in its
    // slot (the attribute's, by attribute) with the attribute and term number; `count` is one
    // past the last slot filled.
    static int Decode(const uint8_t *p, int length, uint32_t term, uint8_t kind, bool byAttribute,
                      TDBMSimpSynonyms &synonyms, int &count, int &highest);
    // The room Encode needs for the synonyms.
    static int Room(TDBMSimpSynonyms &synonyms);
    // Writes the record into `p` (`room` bytes, zeroed) and its length into `length`.
    static int Encode(TDBMSimpSynonyms &synonyms, uint32_t term, uint8_t kind, int highest, bool byAttribute,
                      uint8_t *p, int room, int &length);
};
