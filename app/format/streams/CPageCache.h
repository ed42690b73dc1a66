// CPageCache: lays out styled paragraphs into pages (lines broken at blanks and
// slashes, tab stops, alignment, spacing, widow and orphan control) and keeps the
// finished pages in a temporary page file, so that a print job or a preview of
// any length holds only three pages in memory.
//
// Contract: Begin raises CStreamFileException when the page file cannot be made;
// GetPage raises std::out_of_range for a page that does not exist. Errors while
// storing a page are logged and the layout goes on. Single-threaded.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "CFormatStream.h"
#include "CPageLayout.h"

class CPageCache {
public:
    CPageCache() = default;
    ~CPageCache();
    CPageCache(const CPageCache &) = delete;
    CPageCache &operator=(const CPageCache &) = delete;

    void Begin(CTwipsDC *dc, const CTwipsRect &pageRect);
    void AddText(const CStyledString &text, const CStreamParaFormat &para);
    void FinishPage(int state);
    void ReplaceLastPage(const CStyledPage &page);
    int GetPageCount() const { return static_cast<int>(m_offsets.size()); }
    const CStyledPage &GetPage(int index);
    void End();
    // Lays out what is left and stores the last page (the end of a document).
    void FinishDocument();

    // The page being built (for tests and the end of a document).
    const CStyledPage &CurrentPage() const { return m_page; }
    CStyledFontList &Fonts() { return m_fonts; }
    const std::string &FilePath() const { return m_path; }

private:
    void StartLine(const CStreamParaFormat &para);
    void EndLine(int reason, const CStreamParaFormat &para);
    void EndCell(const CStreamParaFormat &para);
    void NoteFont(const CStyleRun &run);
    int Measure(const CStyledString &text, int from, int to);
    void Place(const CStyledString &text, int from, int to);
    void PageFull();
    void PlacePending();
    void CheckWidow();
    std::string ReadStored(int index);
    void StorePage(const CStyledPage &page, long offset);
    // Starts an empty current page at the top left of the page rectangle.
    void StartPage(int state);

    CTwipsDC *m_dc = nullptr;
    CTwipsRect m_rect;
    CStyledPage m_page;
    CStyledPage m_last;
    bool m_hasLast = false;
    CStyledFontList m_fonts;
    std::vector<CPageLine> m_pending;
    std::vector<long> m_offsets;
    std::string m_path;
    std::FILE *m_file = nullptr;
    CStyledPage m_loaded;
    int m_loadedIndex = -1;
};
