// A document of `count` citations that carry their own records (author "WriterN", year from
// 1950, title "Study number N"), so that no database need be open to format it.
#pragma once

#include <string>

#include "WTRecords.h"

inline WT::FormatSpec EmbeddedCitationsDocument(int count, int32_t docId, const std::string &style) {
    WT::FormatSpec format;
    format.DocID = docId;
    format.Style = style;
    for (int i = 0; i < count; ++i) {
        WT::FormattedCitation c;
        const std::string n = std::to_string(i + 1);
        c.RecNum = n;
        c.Author = "Writer" + n;
        c.Year = std::to_string(1950 + i % 70);
        c.IDText = "Study number " + n;
        c.EmbeddedRecord = "<MDL><Ref_ID>" + n + "</Ref_ID><Title_Primary>Study number " + n +
                           "</Title_Primary><Authors_Primary>Writer" + n +
                           ", A.</Authors_Primary><Date_Primary>" + c.Year + "</Date_Primary></MDL>";
        format.Citations.push_back(c);
    }
    return format;
}
