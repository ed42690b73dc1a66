// TAlienDataBase: the common base of the read-only readers of sibling
// products' databases. The readers themselves come with the foreign-database
// subsystem; this base fixes what the rest of the model relies on: writes are
// refused with kNotSupported, the header number is 2147483647, and a term
// list's first usable term can be found.
//
// Contract: as TDBMDataBase. User-interface thread only.
#pragma once

#include <string>

#include "database/model/TDBMDataBase.h"

class TAlienDataBase : public TDBMDataBase {
    TDBM_DECLARE_CLASS(TAlienDataBase)
public:
    explicit TAlienDataBase(int kind);

    int32_t GetHeaderNumber() override { return 2147483647; }
    int DeleteFiles() override { return kNotSupported; }
    int AddReference(TDBMRecNum &, TDBMReference &) override { return kNotSupported; }
    int UpdateReference(TDBMReference &) override { return kNotSupported; }
    int DeleteReference(TDBMRecNum &) override { return kNotSupported; }

    // The first of the list's 256 slots, in slot order, holding a term whose
    // text is not empty; null when there is none.
    static TDBMBasicSimpKeyType *FindFirstUsableKey(const TDBMRepeatingSimpKeyType *list);
};

// Removes the previous format's control characters (codes 2, 4, 16, 17, 19,
// 20, 21, 22, 23 and 25) from a text.
void StripLegacyControlChars(std::string &text);
