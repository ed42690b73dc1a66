/*
 * Turns packed record numbers and an output style into a formatted reference list for the printer,
 * a file or the clipboard. BibliographyContent::Load opens the style, reads the records, and fixes
 * their order and year letters; this must succeed before anything is formatted. BibliographyWriter
 * then drives one CRefFormatter over that content in the sequence Begin, FormatNext until false,
 * End. The print and file sources are thin adapters that pass those three calls to a writer, while
 * FormatBibliographyDocument runs the same loop itself into a string. The writer and its formatter
 * only point at the content, so it has to stay alive and unchanged during a run.
 */
#include "RefBibliography.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Bibliography.h"
#include "BibliographySetup.h"
#include "CFormatStream.h"
#include "CHTMLStream.h"
#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "CRefFormatter.h"
#include "CZorlSettings.h"
#include "RecordWalk.h"
#include "RefListContext.h"
#include "RefListIds.h"
#include "SaveFormatted.h"
#include "StyleCodes.h"
#include "StyleFiles.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_dataobject.h"
#include "ui_docview.h"
#include "ui_strings.h"

namespace {

// The error_code overload makes an unreachable or malformed path answer false where the plain one
// would throw.
bool FileExists(const std::string &path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Writes the content into a stream: the set-up first, then the title, one reference
// per step, and the document's end. Shared by printing, saving and the clipboard.
class BibliographyWriter {
public:
    BibliographyWriter(BibliographyContent &content, const BibliographyRequest &request)
        : m_content(content), m_request(request) {}

    // Prepares the stream before the formatter is attached to it, because BeginOutput and the
    // title may already write. The formatter keeps a pointer to the stream until End.
    void Begin(CFormatStream &stream) {
        ApplyBibliographySpecToStream(stream, m_request.spec, static_cast<int>(m_content.Ordered().size()));
        // Page numbering comes from the request itself, not from its spec, so it is copied
        // separately.
        CStreamPageSetup &setup = stream.m_setup;
        setup.pageNumbers = m_request.pageNumbers;
        setup.firstPageNumber = m_request.firstPageNumber;
        setup.titlePage = m_request.titlePage;
        setup.numberPlace = m_request.numberPlace;
        setup.numberAlignment = m_request.numberAlignment;
        m_formatter = std::make_unique<CRefFormatter>(
            m_content.Style(), m_request.spec.m_referenceLayout.m_firstNumber, &m_content.Letters());
        ApplyBibliographySpecToFormatter(*m_formatter, m_request.spec, 0);
        m_formatter->SetOutputStream(&stream);
        m_formatter->BeginOutput();
        if (m_request.writeTitle)
            WriteBibliographyTitle(*m_formatter);
        // Starting again at zero lets one writer run over the same content more than once.
        m_next = 0;
    }
    // The answer tells whether more references remain, not whether one was written. With three
    // records the calls answer true, true, false, and the third call still formats the last
    // record. An empty list answers false at once.
    bool FormatNext() {
        const auto &records = m_content.Ordered();
        if (m_next >= records.size())
            return false;
        m_formatter->FormatRecord(*records[m_next++]);
        return m_next < records.size();
    }
    // Does nothing when Begin was never called. Dropping the formatter here ends its hold on the
    // stream, which the caller may close next.
    void End() {
        if (m_formatter)
            m_formatter->EndOutput();
        m_formatter.reset();
    }

private:
    BibliographyContent &m_content;
    BibliographyRequest m_request;
    std::unique_ptr<CRefFormatter> m_formatter;
    size_t m_next = 0;
};

// Shares ownership of the content, so a print job can go on formatting after the caller has let go
// of its own pointer.
class BibliographyPrintSource : public CPrintSource {
public:
    BibliographyPrintSource(std::shared_ptr<BibliographyContent> content, BibliographyRequest request)
        : m_content(std::move(content)), m_writer(*m_content, std::move(request)) {}
    void Begin(CPrintStream &stream) override { m_writer.Begin(stream); }
    bool FormatNext(CPrintStream &) override { return m_writer.FormatNext(); }
    void End(CPrintStream &) override { m_writer.End(); }

private:
    // Must stay declared before m_writer: members are built in declaration order and the writer
    // binds to *m_content. Destruction runs the other way, so the writer goes first.
    std::shared_ptr<BibliographyContent> m_content;
    BibliographyWriter m_writer;
};

// Borrows the content instead of sharing it; SaveBibliography keeps both within one call.
class BibliographyFileSource : public CFormatSource {
public:
    BibliographyFileSource(BibliographyContent &content, const BibliographyRequest &request)
        : m_writer(content, request) {}
    void Begin(CFormatStream &stream) override { m_writer.Begin(stream); }
    bool FormatNext(CFormatStream &) override { return m_writer.FormatNext(); }
    void End(CFormatStream &) override { m_writer.End(); }

private:
    BibliographyWriter m_writer;
};

// The print view of a bibliography with the document name the print dialog shows.
class BibliographyPrintView : public CPrintStreamView {
public:
    BibliographyPrintView(std::unique_ptr<CPrintSource> source, std::string title)
        : CPrintStreamView(std::move(source)), m_title(std::move(title)) {}
    std::string GetWindowText() const override { return m_title; }

private:
    std::string m_title;
};

} // namespace

BibliographyRequest RequestFromSetup(const CBibliographySetupDlg &dlg) {
    BibliographyRequest r;
    const CBibSetupPageGeneral &general = dlg.m_general;
    r.stylePath = general.m_stylePath;
    // Zero includes every reference; any other choice means the marked ones.
    r.markedOnly = general.m_refsToInclude != 0;
    r.spec.m_fontName = general.m_fontName;
    r.spec.m_fontSize = general.m_fontSize;
    r.spec.m_referenceLayout = dlg.m_reference.m_layout;
    // These braces fill the members by position, so the order must follow the declaration of the
    // layout types. The same holds for the page margins below.
    r.spec.m_fieldsLayout = {general.m_showRefId, general.m_showNotes, general.m_showAbstract,
                             general.m_showReprint, general.m_showKeywords};
    const CBibSetupPagePage &page = dlg.m_page;
    r.spec.m_pageLayout = {page.m_left, page.m_top, page.m_right, page.m_bottom};
    r.pageNumbers = page.m_numberPages;
    r.firstPageNumber = page.m_firstPageNumber;
    r.titlePage = page.m_suppressFirst;
    r.numberPlace = page.m_location;
    r.numberAlignment = page.m_alignment; // Left, Center, Right as the stream counts them
    return r;
}

// The page number settings keep their defaults, so no page numbers are requested.
BibliographyRequest RequestForStyle(const COutputStyleDoc &style, const std::string &path) {
    BibliographyRequest r;
    r.stylePath = path;
    r.spec = BibliographySpecOfStyle(style);
    return r;
}

// Positions count from 0. One whose record cannot be looked up is dropped here and does not reach
// the unreadable count of Load. Record 5 of database 2 is packed as 0x20000005.
std::vector<uint32_t> ListReferences(CDBHDatabaseList &list, uint16_t id, bool markedOnly) {
    std::vector<uint32_t> packed;
    const int count = list.GetRecordCount(id);
    for (int position = 0; position < count; ++position) {
        if (markedOnly && !list.IsMarked(id, position))
            continue;
        TDBMRecNum rec;
        uint16_t member = 0;
        if (ListRecordAt(list, id, position, rec, member) == 0)
            packed.push_back(reflist::PackRecord(rec.Get(), member));
    }
    return packed;
}

// Defined here because the header only forward-declares COutputStyleDoc, and destroying the
// unique_ptr needs the complete type.
BibliographyContent::BibliographyContent() = default;
BibliographyContent::~BibliographyContent() = default;

// Closed databases and unreadable records do not make the load fail; they only raise m_unreadable.
// True can therefore come with an empty Ordered(), which callers must check if they need at least
// one reference.
bool BibliographyContent::Load(CDBHDatabaseList &list, const std::string &stylePath,
                               const std::vector<uint32_t> &packed) {
    m_style = std::make_unique<COutputStyleDoc>();
    int status = 0;
    if (!FileExists(stylePath) || !m_style->OpenFile(stylePath, kOpenForFormatting, &status))
        return false;
    m_records.clear();
    m_records.reserve(packed.size());
    m_unreadable = 0;
    for (uint32_t n : packed) {
        CDBHDatabase *db = nullptr;
        if (list.GetDatabase(reflist::MemberOf(n), db) != 0 || !db) {
            ++m_unreadable;
            continue;
        }
        // Feeding one record at a time keeps the sequence of the packed list even when
        // neighbouring entries belong to different databases.
        RecordFeed feed = FeedRecords(*db, {n & reflist::kRecordMask});
        m_unreadable += static_cast<int>(feed.unreadable.size());
        for (VLDBRecord &r : feed.records)
            m_records.push_back(std::move(r));
    }
    // Pointers are taken only after the last push_back, since growth of m_records would leave
    // earlier ones dangling.
    std::vector<VLDBRecord *> records;
    for (VLDBRecord &r : m_records)
        records.push_back(&r);
    m_ordered.clear();
    // Holds indexes into records: an order of 2, 0, 1 writes the third record read first.
    const std::vector<uint32_t> order = SortRecordsForStyle(records, *m_style);
    for (uint32_t index : order)
        m_ordered.push_back(records[index]);
    // The records are still in reading order here, so the sorted order is passed along for the
    // letters to follow the written sequence.
    m_letters = YearLettersForStyle(records, *m_style, &order);
    return true;
}

std::string FormatBibliographyDocument(BibliographyContent &content, const BibliographyRequest &request,
                                       int type) {
    // Declared before the stream so that it outlives it; the stream writes into this string until
    // it is closed. A type without a stream leaves it empty.
    std::string text;
    std::unique_ptr<CFileBasedStream> stream = CreateFormatStream(type);
    if (!stream)
        return text;
    stream->SetBuffer(&text);
    BibliographyWriter writer(content, request);
    writer.Begin(*stream);
    // The body is empty because the call in the condition does the work, including the last
    // record, for which it answers false.
    while (writer.FormatNext()) {
    }
    writer.End();
    stream.reset(); // the stream flushes into the text as it closes
    return text;
}

std::unique_ptr<CPrintSource> MakeBibliographyPrintSource(std::shared_ptr<BibliographyContent> content,
                                                          BibliographyRequest request) {
    return std::make_unique<BibliographyPrintSource>(std::move(content), std::move(request));
}

void PrintOrPreview(std::unique_ptr<CPrintSource> source, bool preview, const std::string &title) {
    BibliographyPrintView view(std::move(source), title);
    if (preview)
        view.OnFilePrintPreview();
    else
        view.OnFilePrint();
}

bool SaveBibliography(BibliographyContent &content, const BibliographyRequest &request) {
    BibliographyFileSource source(content, request);
    return SaveFormattedRecords(source, {});
}

std::string ClipboardStylePath() {
    for (const std::string &path : {GetClipboardStyleName(), GetReferenceViewStyleName()})
        if (FileExists(path))
            return path;
    // Neither is installed: the first style of the styles folder by name.
    std::vector<std::string> styles;
    // With the error code, a styles folder that cannot be opened gives no entries instead of an
    // exception, and the result is an empty path.
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(GetStylesFolder(), ec)) {
        std::string ext = entry.path().extension().string();
        // Lower-casing lets ".OS" match too. The cast to unsigned char is needed because tolower
        // is undefined for negative char values.
        for (char &c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".os" && entry.is_regular_file(ec))
            styles.push_back(entry.path().string());
    }
    // Directory iteration has no specified order, so sorting is what makes the choice repeatable.
    std::sort(styles.begin(), styles.end());
    return styles.empty() ? std::string() : styles.front();
}

UINT HtmlClipFormat() {
    static const UINT id = RegisterClipboardFormat("HTML Format");
    return id;
}

// Loads the records once and formats them three times, each pass with its own writer starting at
// the first reference. Also answers false when no record could be read, so an empty document is
// never cached.
bool CacheFormattedReferences(COleDataSource &source, CDBHDatabaseList &list,
                              const std::vector<uint32_t> &packed) {
    BibliographyContent content;
    const std::string path = ClipboardStylePath();
    if (path.empty() || !content.Load(list, path, packed) || content.Ordered().empty())
        return false;
    BibliographyRequest request = RequestForStyle(content.Style(), path);
    request.writeTitle = false; // references pasted into a text, not a reference list
    source.CacheText(RegisterClipboardFormat(CF_RTF_NAME),
                     FormatBibliographyDocument(content, request, kFormatWordRTF));
    source.CacheText(HtmlClipFormat(), FormatBibliographyDocument(content, request, kFormatHTML));
    std::string text = FormatBibliographyDocument(content, request, kFormatText);
    // Lines end in CR LF on the clipboard.
    std::string crlf;
    // Adds a CR only where one is missing, so existing CR LF pairs are not doubled: "a\nb\r\n"
    // becomes "a\r\nb\r\n".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            crlf += '\r';
        crlf += text[i];
    }
    source.CacheText(CF_TEXT, crlf);
    return true;
}
