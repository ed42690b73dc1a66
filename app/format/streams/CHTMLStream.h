// CHTMLStream: formatted references as an HTML page: paragraphs, line breaks,
// centring, an ordered list for numbered reference lists, character formats as
// styled spans relative to the base font, entities, and links for web and file
// addresses. The page declares UTF-8; characters from 0x80 are written as numeric
// references of their Unicode code points (the text is Windows-1252).
//
// Contract: see CFileBasedStream.
#pragma once

#include "CFormatStream.h"

class CHTMLStream : public CFileBasedStream {
public:
    // The page title (the reference-list title of the bibliography set-up).
    void SetTitle(const std::string &title) { m_title = title; }

    void BeginBody() override;
    void WriteRaw(const char *piece, int length) override;
    void EndBody() override;

private:
    void WriteSpan();
    void WriteText(const char *text, int length);
    void WriteLinks(const std::string &text);

    std::string m_title;
    CStreamFont m_span{"", 0, 0};
    bool m_inList = false;
    bool m_paraStart = true;
    bool m_pendingTab = false;
};

// Text escaped for HTML: the four markup characters as entities and bytes from
// 0x80 as numeric references of their Unicode code points.
std::string HtmlEscape(const std::string &text);
