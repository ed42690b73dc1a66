// Records as the formatting tests build them: the fields given as (field, text) pairs.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "database/model/VLDBRecord.h"

namespace formattest {

using FieldTexts = std::vector<std::pair<int, const char *>>;

// A journal article by two authors with volume, issue and pages.
inline const FieldTexts kJournalArticle = {{4, "Zeller, Anna B.\nKohl, Peter"},
                                           {5, "1998"},
                                           {3, "Rivers of the north"},
                                           {11, "J. Hydrol."},
                                           {12, "12"},
                                           {15, "3"},
                                           {9, "101"},
                                           {10, "108"}};

inline VLDBRecord MakeRecord(const FieldTexts &fields, int type = 0, int recNum = 0) {
    VLDBRecord r;
    r.SetRefType(static_cast<int16_t>(type));
    r.SetRecNum(recNum);
    for (const auto &[field, text] : fields)
        r.SetField(CStyledString(text), field);
    return r;
}

} // namespace formattest
