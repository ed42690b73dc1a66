// The printed filter report: a plain-text description of a whole filter (its
// identity, formats, text styles, databases, common tags with their parse
// settings and, for one chosen database, its reference types and their tags),
// laid out line by line for a fixed-pitch font, and the page layout the print
// loop uses to find and draw one page.
//
// Contract: the report reads the filter only through the document and changes
// nothing. Filter texts that must match raw files are shown in display form
// (OstrelHiddenChars.h) with a NUL byte as "\0". User-interface thread.
#pragma once

#include <string>
#include <vector>

class COstrelDoc;

struct OstrelReportLine {
    std::string text; // may hold tab characters
    bool centred = false;
    int tabStop = 0; // tab stops every this many characters; 0 for the ordinary ones
};

// The report; `selectedDatabase` (from 1) adds that database's section, 0 none.
std::vector<OstrelReportLine> BuildFilterReport(COstrelDoc &doc, int selectedDatabase);

// One line as it prints on a page `width` characters wide (tabs expanded,
// centred when asked), without wrapping.
std::string RenderReportLine(const OstrelReportLine &line, int width);
// The whole report as text, one line per report line, ending in "\n".
std::string RenderFilterReport(const std::vector<OstrelReportLine> &lines, int width);

// The print loop's layout of page `page` (from 1) on pages of `width`
// characters and `height` rows: lays the report out from the start, wrapping
// lines at words, and returns the rows that fall on that page. `lastPage`
// becomes the number of the report's last page when the layout reached the
// end without passing the page, else it is left alone.
std::vector<std::string> LayoutReportPage(const std::vector<OstrelReportLine> &lines, int page, int width,
                                          int height, int &lastPage);
