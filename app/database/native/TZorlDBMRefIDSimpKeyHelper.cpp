// The reference-ID key's helper: stores IDs in the RefID member (no term records; an ID's
// position is its reference's record number), with the ID's normal and key forms and the
// reservations of IDs not yet stored.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "DBMStrHandler.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "kf_engine.h"

TDBM_IMPLEMENT_CLASS(TZorlDBMRefIDSimpKeyHelper, TZorlDBMSimpKey)

TZorlDBMRefIDSimpKeyHelper::TZorlDBMRefIDSimpKeyHelper(TZorlDBContext *database)
    : TZorlDBMSimpKey(database, 7, 0) {
    fFlagA = 0;
    fFlagB = 0;
    fByAttribute = false;
    fTermKind = 2;
}

void TZorlDBMRefIDSimpKeyHelper::Upper(std::string &codes) {
    const uint8_t *table = fDatabase->Header().caseTable;
    // A table of zeros (none stored) leaves the case to the C locale.
    static constexpr uint8_t kNone[255] = {};
    const bool any = std::memcmp(table + 1, kNone, sizeof kNone) != 0;
#ifdef __GLIBC__
    // The C library's own case table of the current locale, as toupper reads it, taken
    // once for the whole text rather than called for every character.
    const int32_t *localeUpper = *__ctype_toupper_loc();
    auto toUpper = [localeUpper](uint8_t b) { return uint8_t(localeUpper[b]); };
#else
    auto toUpper = [](uint8_t b) { return uint8_t(std::toupper(b)); };
#endif
    for (char &c : codes) {
        uint8_t b = uint8_t(c);
        c = char(any && table[b] ? table[b] : toUpper(b));
    }
}

void TZorlDBMRefIDSimpKeyHelper::ApplyNormalForm(std::string &codes) {
    TZorlDBMSimpKey::ApplyNormalForm(codes);
    Upper(codes);
    if (!codes.empty() && std::isdigit(uint8_t(codes[0]))) {
        size_t last = codes.find_last_not_of(' ');
        codes.resize(last == std::string::npos ? 0 : last + 1);
        if (codes.size() < size_t(kMaxIDLength))
            codes.insert(0, size_t(kMaxIDLength) - codes.size(), '0');
    }
}

void TZorlDBMRefIDSimpKeyHelper::MakeKeyForm(std::string &codes) {
    codes.resize(kKeyFormLength, ' ');
}

void TZorlDBMRefIDSimpKeyHelper::NormaliseIDText(TDBMString &text) {
    std::string codes = ToCodes(text);
    size_t b = codes.find_first_not_of(' ');
    size_t e = codes.find_last_not_of(' ');
    if (b == std::string::npos) {
        codes.clear();
    } else {
        codes.erase(e + 1);
        codes.erase(0, b);
    }
    // Leading zeros go after upper-casing. A numeric ID's key form is padded with zeros to
    // the full ID length, so where the case table leaves '0' as it is, the zeros go first
    // too and only the ID's own characters are upper-cased; the result is the same.
    std::string zero(1, '0');
    Upper(zero);
    if (zero[0] == '0')
        codes.erase(0, std::min(codes.find_first_not_of('0'), codes.size()));
    Upper(codes);
    size_t nz = codes.find_first_not_of('0');
    codes.erase(0, nz == std::string::npos ? codes.size() : nz);
    text = FromCodes(codes);
}

int TZorlDBMRefIDSimpKeyHelper::MatchTermText(TDBMRecNum &term, TDBMString &text, int &attribute, int) {
    attribute = 0;
    std::string codes = text.GetString();
    size_t last = codes.find_last_not_of(' ');
    codes.resize(last == std::string::npos ? 0 : last + 1);
    text = FromCodes(codes);
    NormaliseIDText(text);
    return term.Get() == 0 ? kZorlNoMatch : 0;
}

int TZorlDBMRefIDSimpKeyHelper::ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) {
    // An ID is read through its reference, not through a term record.
    (void)text;
    (void)termNumber;
    return kZorlIDNotSupported;
}

int TZorlDBMRefIDSimpKeyHelper::AddTermText(const TDBMString &text, TDBMRecNum &termNumber, int, int recNum) {
    return InTransaction(true, [&] {
        int rc = 0;
        termNumber = kAllReferences;
        std::string form;
        rc = NormalKeyForm(text, form);
        if (rc == 0 &&
            KfAddKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data()), uint32_t(recNum), 0))
            rc = kZorlKeyAddFailed;
        if (rc == 0) {
            rc = AddPostingNumber(kAllReferences, TDBMRecNum(uint32_t(recNum)));
            if (rc)
                KfDeleteKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data()));
        }
        if (rc == 0)
            LogKeyChange();
        return rc;
    });
}

int TZorlDBMRefIDSimpKeyHelper::AddTerm(TDBMBasicSimpKeyType &term, int unused, int recNum) {
    TDBMRecNum number;
    int rc = AddTermText(term.GetText(), number, unused, recNum);
    if (rc == 0)
        term.SetTermNumber(number);
    return rc;
}

int TZorlDBMRefIDSimpKeyHelper::DeleteTerm(const TDBMBasicSimpKeyType &term) {
    return DeleteIDOf(term.GetText(), 0);
}

int TZorlDBMRefIDSimpKeyHelper::DeleteIDOf(const TDBMString &text, uint32_t owner) {
    return InTransaction(true, [&] {
        int rc = 0;
        std::string form;
        rc = NormalKeyForm(text, form);
        uint32_t recNum = 0;
        if (rc == 0) {
            recNum = KfGetEqualKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data()));
            if (!recNum || (owner && recNum != owner))
                rc = kZorlIDNotStored;
        }
        if (rc == 0 && recNum != kAllReferences && RemovePostingNumber(kAllReferences, recNum) != 0)
            rc = kZorlIDNotStored;
        if (rc == 0 && KfDeleteKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data())) == 0)
            rc = kDBMEngineBase + (KfLastError() ? KfLastError() : KF_KEY_NOT_FOUND);
        if (rc == 0)
            LogKeyChange();
        return rc;
    });
}

int TZorlDBMRefIDSimpKeyHelper::ReserveID(const TDBMString &text) {
    return InTransaction(true, [&] {
        int rc = 0;
        std::string form;
        rc = NormalKeyForm(text, form);
        if (rc == 0 &&
            KfAddKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data()), kAllReferences, 0))
            rc = kZorlReserveFailed;
        if (rc == 0)
            LogKeyChange();
        return rc;
    });
}

int TZorlDBMRefIDSimpKeyHelper::DropReservation(const TDBMString &text) {
    return InTransaction(true, [&] {
        int rc = 0;
        std::string form;
        rc = NormalKeyForm(text, form);
        if (rc == 0) {
            // Only a reservation is dropped: a stored ID keeps its reference.
            uint32_t pos = KfGetEqualKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data()));
            if (pos != kAllReferences ||
                KfDeleteKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data())) == 0)
                rc = kZorlUnreserveFailed;
        }
        fList.DropCursor();
        return rc;
    });
}
