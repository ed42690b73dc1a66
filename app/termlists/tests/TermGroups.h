// Term groups as the term-list and formatting tests set them up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/model/TDBMSimpKey.h"

// Makes `forms` one group of `key`: the first form's term takes the others as synonyms (an
// empty text leaves its slot free). The first form's term is added when missing, unless it
// must already be stored.
inline void GroupTerms(TDBMSimpKey &key, const std::vector<std::string> &forms, bool firstMustExist = false) {
    TDBMString first(forms[0]);
    TDBMRecNum n;
    if (firstMustExist) {
        ASSERT_EQ(key.FindTermTextEqual(first, n), 0) << forms[0];
    } else if (key.FindTermTextEqual(first, n) != 0) {
        ASSERT_EQ(key.AddTermText(TDBMString(forms[0]), n, 0, 0), 0);
    }
    TDBMSimpSynonyms group;
    for (size_t i = 0; i < forms.size(); ++i)
        if (!forms[i].empty())
            group.GetSlot(int(i)) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(forms[i]));
    ASSERT_EQ(key.SetSynonymsOfNumber(n, group), 0);
}
