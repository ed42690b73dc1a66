// TReadOnlySimpKey: a term key that offers no writing. Every write of a term, a posting or
// the synonyms of a term number answers `kRefused`, the refusal code of the database the
// key belongs to; the reads are the key's own.
#pragma once

#include "database/model/TDBMSimpKey.h"

template <int kRefused> class TReadOnlySimpKey : public TDBMSimpKey {
public:
    int AddTermText(const TDBMString &, TDBMRecNum &, int, int) override { return kRefused; }
    int RewriteTermAlone(TDBMBasicSimpKeyType &) override { return kRefused; }
    int RewriteTermTextAlone(const TDBMString &, int) override { return kRefused; }
    int DeleteTermNumber(const TDBMRecNum &) override { return kRefused; }
    int AddPostingNumber(const TDBMRecNum &, const TDBMRecNum &) override { return kRefused; }
    int RemovePostingNumber(const TDBMRecNum &, const TDBMRecNum &) override { return kRefused; }
    int WriteTermNumberSynonyms(TDBMSimpSynonyms &, const TDBMRecNum &, const TDBMRecNum &, int) override {
        return kRefused;
    }
    int SetSynonymsOfNumber(const TDBMRecNum &, TDBMSimpSynonyms &) override { return kRefused; }
};
