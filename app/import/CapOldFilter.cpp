// Old filter layouts: reading of versions 0 and 100 and their conversion.
#include "CapOldFilter.h"

#include "CapParseOptions.h"
#include "CapStatus.h"

int CCapNormalParse::ConvertOld(const CCapBaseType &, int) {
    return 0;
}
int CCapMultiKeyParse::ConvertOld(const CCapBaseType &, int) {
    return 0;
}
int CCapPeriodicalParse::ConvertOld(const CCapBaseType &, int) {
    return 0;
}
int CCapReprintParse::ConvertOld(const CCapBaseType &, int) {
    return 0;
}
int CCapSourceParse::ConvertOld(const CCapBaseType &, int) {
    return 0;
}

int ReadOldFilter(CCapService &, TCompressedFile &, int &) {
    return kCapBadVersion;
}
