// Read-only base of the sibling-product readers, and the previous format's
// control-character stripping.
#include "database/model/TAlienDataBase.h"

#include <algorithm>

// Fixes the kind and capability that a foreign reader reports, and supplies two stateless helpers
// for finding a usable term and cleaning text.
TDBM_IMPLEMENT_CLASS(TAlienDataBase, TDBMDataBase)

TAlienDataBase::TAlienDataBase(int kind) {
    // Both fields are inherited, so they are assigned here and not in the initializer list.
    fType = kind;
    fCapabilityB = 1;
}

TDBMBasicSimpKeyType *TAlienDataBase::FindFirstUsableKey(const TDBMRepeatingSimpKeyType *list) {
    if (!list)
        return nullptr;
    for (int i = 0; i < TDBMRepeatingSimpKeyType::kSlots; ++i) {
        TDBMBasicSimpKeyType *t = list->GetTerm(i);
        // Empty slots may lie between used ones, so the search goes on past them.
        if (t && !t->GetText().empty())
            return t;
    }
    return nullptr;
}

void StripLegacyControlChars(std::string &text) {
    auto isControl = [](char c) {
        switch (static_cast<unsigned char>(c)) {
        case 2:
        case 4:
        case 16:
        case 17:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 25:
            return true;
        default:
            return false;
        }
    };
    text.erase(std::remove_if(text.begin(), text.end(), isControl), text.end());
}
