// The names of one synonym entry as the tests read them: the entry of a keyed index that
// holds a term, slot by slot.
#pragma once

#include <string>
#include <vector>

#include "database/model/TDBMSimpKey.h"

// The first `slots` synonyms of the entry of `key` that holds `name` ("" for an empty slot);
// nothing when no entry holds it.
inline std::vector<std::string> EntryForms(TDBMSimpKey &key, const std::string &name, int slots = 4) {
    std::vector<std::string> forms;
    TDBMString text(name);
    TDBMRecNum number;
    TDBMSimpSynonyms set;
    if (key.FindTermTextEqual(text, number) != 0 || key.GetSynonymsOfNumber(number, set) != 0)
        return forms;
    for (int slot = 0; slot < slots; ++slot)
        forms.push_back(set.GetSlot(slot) ? std::string(set.GetSlot(slot)->GetText()) : "");
    return forms;
}
