// Getting a bibliography out of the reference list: the references of a list (all of
// them, the marked ones or the selected rows) formatted by an output style and
// printed, previewed, saved to a file, or put on the clipboard as RTF, HTML and text
// beside the program's own reference formats.
//
// Contract: the list of open databases stays the caller's and open while a run
// lasts. A reference that cannot be read is left out and counted. The print source
// formats one reference per call, so a print job formats only as far as its pages
// ask. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CPrintStream.h"
#include "FormatItems.h"
#include "OSLayoutRecords.h"
#include "database/model/VLDBRecord.h"

class CBibliographySetupDlg;
class CDBHDatabaseList;
class COleDataSource;
class COutputStyleDoc;

// How a bibliography is laid out: the style's file and its reference-list set-up
// (font, reference layout, optional fields, margins) and the page numbers.
struct BibliographyRequest {
    std::string stylePath;
    bool markedOnly = false;
    bool writeTitle = true; // the reference list's title before the references
    OSBibliographySpec spec;
    int pageNumbers = 0;
    int firstPageNumber = 1;
    int titlePage = 0;   // 1: no number on the first page
    int numberPlace = 0; // 0 header, 1 footer
    int numberAlignment = 1;
};

// The request the bibliography set-up sheet holds after OK.
BibliographyRequest RequestFromSetup(const CBibliographySetupDlg &dlg);
// The request of a style by itself: its own reference layout, every optional field.
BibliographyRequest RequestForStyle(const COutputStyleDoc &style, const std::string &path);

// The references of list `id` in the list's order, each record number with its
// database's id in the top 4 bits: all of them, or only the marked ones.
std::vector<uint32_t> ListReferences(CDBHDatabaseList &list, uint16_t id, bool markedOnly);

// An opened style and the references read for it, in the style's reference-list order.
class BibliographyContent {
public:
    BibliographyContent();
    ~BibliographyContent();
    BibliographyContent(const BibliographyContent &) = delete;
    BibliographyContent &operator=(const BibliographyContent &) = delete;

    // Opens the style and reads the references from their databases. False when the
    // style cannot be opened.
    bool Load(CDBHDatabaseList &list, const std::string &stylePath, const std::vector<uint32_t> &packed);
    COutputStyleDoc &Style() { return *m_style; }
    // The references in the order they are written.
    const std::vector<VLDBRecord *> &Ordered() const { return m_ordered; }
    // The year letters the style gives the references in that order.
    CAmbiguityMap &Letters() { return m_letters; }
    int Unreadable() const { return m_unreadable; }

private:
    std::unique_ptr<COutputStyleDoc> m_style;
    std::vector<VLDBRecord> m_records;
    std::vector<VLDBRecord *> m_ordered;
    CAmbiguityMap m_letters;
    int m_unreadable = 0;
};

// The bibliography as a document of one file type (kFormatWordRTF, kFormatHTML or
// kFormatText of SaveFormatted.h).
std::string FormatBibliographyDocument(BibliographyContent &content, const BibliographyRequest &request,
                                       int type);

// Formats the content into a print stream one reference per call.
std::unique_ptr<CPrintSource> MakeBibliographyPrintSource(std::shared_ptr<BibliographyContent> content,
                                                          BibliographyRequest request);

// Prints (after the person chose the printer) or previews what the source formats.
void PrintOrPreview(std::unique_ptr<CPrintSource> source, bool preview, const std::string &title);

// Asks for the file and its type and writes the bibliography into it. False when the
// person cancelled.
bool SaveBibliography(BibliographyContent &content, const BibliographyRequest &request);

// The style references are copied with: the clipboard style of the options when its
// file exists, else the style the reference pane shows, else the first style of the
// styles folder; empty when there is none.
std::string ClipboardStylePath();
// Puts the references formatted by the clipboard style on the data source as rich
// text, HTML and plain text. False (nothing cached) when no style opens.
bool CacheFormattedReferences(COleDataSource &source, CDBHDatabaseList &list,
                              const std::vector<uint32_t> &packed);
// "HTML Format": the formatted references as an HTML document.
UINT HtmlClipFormat();
