// What the formatting engine tests share: records built from (field, text) pairs, the
// shipped style files, and a list written through a style into a stream.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Bibliography.h"
#include "CFormatStream.h"
#include "COutputStyleDoc.h"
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

inline std::vector<VLDBRecord *> PointersTo(std::vector<VLDBRecord> &records) {
    std::vector<VLDBRecord *> out;
    for (VLDBRecord &r : records)
        out.push_back(&r);
    return out;
}

// Opens a shipped style file, named with its extension, for formatting.
inline bool OpenShippedStyle(COutputStyleDoc &doc, const std::string &file) {
    return doc.OpenFile(std::string(VL_SHIPPED_STYLES) + "/" + file, kOpenForFormatting);
}

// The list of `records` as `style` writes it, title included, through `stream`; the
// records' indexes in list order go to `order` when given.
inline std::string WriteList(const COutputStyleDoc &style, CFileBasedStream &stream,
                             const std::vector<VLDBRecord *> &records,
                             std::vector<uint32_t> *order = nullptr) {
    std::string out;
    stream.SetBuffer(&out);
    BibliographyRun run;
    run.style = &style;
    run.stream = &stream;
    std::vector<uint32_t> written = FormatBibliography(run, records);
    if (order)
        *order = std::move(written);
    return out;
}

} // namespace formattest
