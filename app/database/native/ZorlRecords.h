// Record framing of the native data file: every record is its 4-byte record number, a kind
// byte and a scrambled payload. These helpers read, rewrite, add and delete records by number
// through the record-number index, and hold the small utilities the keys share (sort keys,
// the collation table, big-endian numbers).
//
// Stored record layout:
//   offset 0  4  record number (little-endian, written by the engine from the serial counter)
//   offset 4  1  record kind (TZorlRecordKind)
//   offset 5  n  payload; byte i (i >= 5) is stored XOR (s + i) mod 256, s = byte 0
//
// Contract: ReadDataRecord and AddSerialRecord return engine codes as they are (callers add
// 11000); WriteDataRecord and DeleteDataRecord return engine codes with 11000 added; 12021
// when a buffer cannot be had, 12005 when a new number does not fit 28 bits. The shared
// buffer belongs to the database and is reused for every record image.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "database/native/ZorlRecordKind.h"

constexpr uint32_t kZorlMaxRecNum = 0x0FFFFFFE;

// Scrambles or unscrambles (the same operation) bytes 5..length-1 with s = record[0].
void ZorlScramble(uint8_t *record, int length);
void ZorlScrambleWith(uint8_t *record, int length, uint8_t s);
// The same from `from` into `to` in one pass (bytes 0..4 copied as they are).
void ZorlScrambleCopy(const uint8_t *from, uint8_t *to, int length);

int EnsureBuffer(char *&buffer, int &size, int wanted);
int ReadDataRecord(int index, int data, uint32_t recNum, char *&buffer, int &bufferSize, int &length);
int WriteDataRecord(int index, int data, char *image, uint32_t recNum, int length);
int AddSerialRecord(int index, int data, uint32_t &recNum, uint8_t kind);
// Rewrites the record AddSerialRecord just added to `data` with `image` (as WriteDataRecord
// does), for a caller that has done nothing on the data file since: that record is still
// current, so it is not found again by number. Codes as WriteDataRecord's.
int RewriteAddedRecord(int data, char *image, uint32_t recNum, int length);
int DeleteDataRecord(int index, int data, uint32_t recNum);

uint32_t ByteSwap32(uint32_t v);

struct TZorlHeaderBlock;
// Turns the text into its sort key in place by the header's language settings and tables;
// returns the key length.
int MakeSortKey(char *text, int size, const TZorlHeaderBlock &header);
// The collation ranks of the 256 byte values under the user's locale; character 5 (a style
// code) ranks last.
uint8_t *BuildCollationTable(uint8_t table[256]);
// The upper-case table of the user's locale (byte 0 stays 0).
void BuildCaseTable(uint8_t table[256]);
