// Temporary: compiles the sort-key interface until the tables land.
#include "CLanguageSort.h"
#include <cstring>
CLanguageSort *gLanguageSort = nullptr;
uint16_t gSortMethod = 0;
uint16_t gSortLanguage = 0;
uint8_t gLocaleCollationRanks[256];
uint8_t gLocaleUpperCase[256];
const uint8_t *gWordCharClasses[256];
// Zero means no contraction starts here, and the position is left where it was, so the caller has
// to step over the character itself.
int CLanguageSortCzech::GetContraction(const char *, int *) const {
    return 0;
}
int CLanguageSortSpanish::GetContraction(const char *, int *) const {
    return 0;
}
CLanguageSort::CLanguageSort(int language) {
    SetLanguage(language);
}
// Ignores the requested number: the object always ends up holding 255, the same number
// GetLanguageNumber gives for any index.
int CLanguageSort::SetLanguage(int) {
    fLanguage = 255;
    return 0;
}
uint16_t CLanguageSort::GetVersion() const {
    return 0;
}
void CLanguageSort::Serialize(std::vector<uint8_t> &) const {}
bool CLanguageSort::Serialize(const uint8_t *, size_t) {
    return false;
}
// With n = 4 and "abcde" the result is "abc". strncpy adds no terminator when the source fills the
// count, so the last byte is set separately; for n of 0 or less nothing is written.
void CLanguageSort::MakeSortKey(char *d, int n, const char *s, int) const {
    if (n > 0) {
        std::strncpy(d, s, n - 1);
        d[n - 1] = 0;
    }
}
void CLanguageSort::InitStaticSorts() {}
int CLanguageSort::GetLanguageCount() {
    return 0;
}
const char *CLanguageSort::GetLanguageName(int) {
    return "";
}
int CLanguageSort::GetLanguageNumber(int) {
    return 255;
}
void InitLanguageSorting() {}
void FreeLanguageSorting() {}
bool SetSortLocale(const char *) {
    return false;
}
// Leaves the text untouched. Method 0 returns -2 and method 2 returns 0.
int MakeCollationKey(char *, int, int method, int, const uint8_t *, const uint8_t *) {
    return method - 2;
}
void MakeLocaleSortKey(char *d, int n, const char *, int) {
    if (n > 0)
        d[0] = 0;
}
void EncodeFontCodesAsBytes(char *d, int n, const char *) {
    if (n > 0)
        d[0] = 0;
}
void EncodeFontRunsAsBytes(char *d, int n, const std::string &, const std::vector<TFontRun> &) {
    if (n > 0)
        d[0] = 0;
}
int GetFontCharset(const char *) {
    return 0;
}
uint8_t LeadByteForCharset(int) {
    return 0x81;
}
// Both results are written unconditionally, so neither pointer may be null.
void MeasureSortablePrefix(const char *, int *a, int *b) {
    *a = 0;
    *b = 0;
}
