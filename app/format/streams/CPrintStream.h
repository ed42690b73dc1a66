// CPrintStream: the format stream that feeds the page layout and draws pages with
// their page numbers on a printer or preview device. CPrintStreamView drives it
// through the window layer's print flow, formatting only as many references as
// the pages asked for need, from a print source (a formatter with its records, or
// any producer of output).
//
// Contract: BeginPrinting raises CStreamFileException when the page file cannot
// be made; the views report exceptions and stop the job. UI thread only.
#pragma once

#include <memory>

#include "CFormatStream.h"
#include "CPageCache.h"
#include "ui_docview.h"
#include "ui_print.h"

class CPrintStream : public CFormatStream {
public:
    void BeginDocument() override { m_done = false; }
    void EndDocument() override { m_done = true; }
    void WriteRaw(const char *piece, int length) override;
    void EndBody() override;

    int GetPageCount() const { return m_cache.GetPageCount(); }
    bool IsDone() const { return m_done; }

    void BeginPrinting(CDC *dc, CPrintInfo *info);
    // Draws page info->m_nCurPage with its number.
    void PrintPage(CDC *dc, CPrintInfo *info);
    void EndPrinting();
    // Moves the edges of a rect of the printable area (twips) so that it lies the
    // page set-up's margins inside the paper's edges.
    void ApplyMargins(CTwipsDC &dc, CTwipsRect &rect) const;
    void DrawPageNumber(CTwipsDC &dc, int page, const CTwipsRect &rect, bool header);

    CPageCache &Cache() { return m_cache; }

private:
    void LayOut();

    bool m_done = false;
    CStyledString m_pending;
    CPageCache m_cache;
    std::unique_ptr<CDC> m_measure; // the device the job is laid out on
    std::unique_ptr<CTwipsDC> m_measureTwips;
    CTwipsRect m_printable;
    int m_savedFirstIndent = 0;
    bool m_firstIndentSaved = false;
};

// What a print view formats from: begin writes the document's start into the
// stream, FormatNext one more unit (a reference) and returns false when nothing
// is left, End the document's end.
class CPrintSource {
public:
    virtual ~CPrintSource() = default;
    virtual void Begin(CPrintStream &stream) = 0;
    virtual bool FormatNext(CPrintStream &stream) = 0;
    virtual void End(CPrintStream &stream) = 0;
};

class CPrintStreamView : public CView {
public:
    // Takes ownership of the source.
    explicit CPrintStreamView(std::unique_ptr<CPrintSource> source) : m_source(std::move(source)) {}

    CPrintStream &Stream() { return m_stream; }
    // Formats until the stream holds `page` pages or is done.
    void FormatUntilPage(int page);

    void OnBeginPrinting(CDC *dc, CPrintInfo *info) override;
    void OnPrepareDC(CDC *dc, CPrintInfo *info) override;
    void OnPrint(CDC *dc, CPrintInfo *info) override;
    void OnEndPrinting(CDC *dc, CPrintInfo *info) override;

    CPrintStreamView(const CPrintStreamView &) = delete;
    CPrintStreamView &operator=(const CPrintStreamView &) = delete;

private:
    void Report(const std::exception &e, CPrintInfo *info);

    CPrintStream m_stream;
    std::unique_ptr<CPrintSource> m_source;
    bool m_ended = false;
};
