// Temporary: compiles the compressed-file interface until the codec lands.
#include "TCompressedFile.h"
// Gives each declared function a body that opens no file and builds no table: the bool functions
// other than Close report failure, and Encode and Decode report zero bytes done. fFile stays null,
// so IsOpen is false throughout.
void BuildCodeTablesFromCounts(const uint64_t[256], TCodeTable &, TDecodeTree &) {}
bool BuildCodeTables(const char *, TCodeTable &, TDecodeTree &) {
    return false;
}
void EncodeTreeImage(const TDecodeTree &, uint8_t[574]) {}
bool DecodeTreeImage(const uint8_t[574], TDecodeTree &) {
    return false;
}
TCompressedFile::~TCompressedFile() {
    Close();
}
bool TCompressedFile::OpenForWrite(const char *, int, const TCodeTable &, const TDecodeTree &, int *) {
    return false;
}
// Only the count is written; the total behind the first pointer keeps the caller's value.
void TCompressedFile::Encode(int *, const uint8_t *, int, int *n) {
    if (n)
        *n = 0;
}
bool TCompressedFile::OpenForRead(const char *, int, int *) {
    return false;
}
void TCompressedFile::Decode(int *, uint8_t *, int, int *n) {
    if (n)
        *n = 0;
}
bool TCompressedFile::Close() {
    return true;
}
bool TCompressedFile::LoadWindow(int64_t) {
    return false;
}
bool TCompressedFile::FlushWrite(size_t) {
    return false;
}
