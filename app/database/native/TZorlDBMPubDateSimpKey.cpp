// The native database's publication-year key: years stored padded to four digits (a sign
// before them), so that they sort as numbers, and handed out without the padding.
#include "database/native/TZorlDBMSimpKey.h"

TDBM_IMPLEMENT_CLASS(TZorlDBMPubDateSimpKey, TZorlDBMSimpKey)

TZorlDBMPubDateSimpKey::TZorlDBMPubDateSimpKey(TZorlDBContext *database) : TZorlDBMSimpKey(database, 6, 0) {
    fFlagA = 0;
    fFlagB = 1;
}

void TZorlDBMPubDateSimpKey::ApplyNormalForm(std::string &codes) {
    TZorlDBMSimpKey::ApplyNormalForm(codes);
    if (codes.empty())
        return;
    bool minus = codes[0] == '-';
    if (minus)
        codes.erase(0, 1);
    if (codes.size() < 4)
        codes.insert(0, 4 - codes.size(), '0');
    if (minus)
        codes.insert(0, 1, '-');
}

namespace {
void UnpadYear(std::string &t) {
    bool minus = !t.empty() && t[0] == '-';
    if (minus)
        t.erase(0, 1);
    size_t nz = t.find_first_not_of('0');
    t.erase(0, nz == std::string::npos ? t.size() : nz);
    if (minus)
        t.insert(0, 1, '-');
}
} // namespace

int TZorlDBMPubDateSimpKey::MatchTermText(TDBMRecNum &term, TDBMString &text, int &attribute, int n) {
    int rc = TZorlDBMSimpKey::MatchTermText(term, text, attribute, n);
    if (rc == 0)
        UnpadYear(text);
    return rc;
}

int TZorlDBMPubDateSimpKey::FillTermFromRecord(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) {
    int rc = TZorlDBMSimpKey::FillTermFromRecord(term, termNumber);
    if (rc == 0)
        UnpadYear(term.GetText());
    return rc;
}
