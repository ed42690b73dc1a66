/*
 * Writes references as XML records documents and reads such documents back, using the Xerces DOM.
 * For export, AddReference loads a reference's styled texts, BuildRecord arranges them as a
 * "record" element below "records", and Serialize turns the tree into UTF-8. For import, Parse
 * checks the bytes, lets the library build a tree with outside resources refused, checks its depth
 * and copies just the "records" element into a document of its own. Text crosses between the
 * program's code page and UTF-16 in ToXmlText and FromXmlText, and styles travel as "style"
 * elements. The library has to be started before a document is used, which the Create and Open
 * functions do through EnsureXmlLibrary.
 */
#include "XmlRecords.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "CPStringConverter.h"
#include "CSStrRTFConverter.h"
#include "RecordFeeding.h"
#include "TVuzDate.h"
#include "XmlReader.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMReference.h"
#include "database/model/VLDBRecord.h"

using namespace xercesc;

namespace {

// Goes into "source-app" of each record. The import looks there for the previous version's title
// and version, so records with these values are read by the XML type numbers, which are the ones
// BuildRecord writes.
constexpr const char *kAppTitle = "Vellicor 12.0";
constexpr const char *kAppVersion = "12.0.0.0";
// More entity expansions than this stop the parse (no records document needs any).
constexpr XMLSize_t kEntityExpansionLimit = 1000;
// Records documents are a few elements deep (xml/records/record/titles/title/style); a document
// nested far deeper is refused before any recursive walk (copying, reading styled text) sees it.
constexpr int kMaxElementDepth = 256;
// Records elements carry a few attributes each (style: face, font, size); the XML library
// takes time growing with the square of one element's attributes, so more are refused.
constexpr int kMaxAttributes = 256;
// The largest document read, as for a word-processor document's part.
constexpr size_t kMaxDocumentBytes = size_t(1) << 30;

// A first, linear pass over the bytes with the guarded reader: what the XML library would
// take too long over or must not read (entity declarations, attributes past the count, a
// nesting past the cap) is refused before it sees the text. Empty when all is well.
std::string Prescan(const void *bytes, size_t length) {
    // The size is checked before a byte is read; the message gives the limit as 1024 MB.
    if (length > kMaxDocumentBytes)
        return "the document is larger than " + std::to_string(kMaxDocumentBytes >> 20) +
               " MB, the most an XML records file may hold";
    struct Counter : vl::xml::XmlHandler {
        vl::xml::XmlReader *reader = nullptr;
        std::string error;
        void StartElement(const char *, const char **atts) override {
            // `atts` holds names and values by turns and ends with a null, so the name of
            // attribute n stands at 2 * n.
            int n = 0;
            while (atts[2 * n])
                ++n;
            // 256 attributes pass, 257 stop the reader. The first message is kept.
            if (n > kMaxAttributes && error.empty()) {
                error = "line " + std::to_string(reader->Line()) + ": an element holds " + std::to_string(n) +
                        " attributes, more than the " + std::to_string(kMaxAttributes) +
                        " an XML records file may give one element";
                reader->Stop(error);
            }
        }
    } counter;
    vl::xml::XmlReaderOptions options;
    options.maxDepth = kMaxElementDepth;
    vl::xml::XmlReader reader(counter, options);
    // The reader takes the handler when it is made, so the handler's pointer back can be set only
    // now; it has to be there before Parse, because StartElement uses it.
    counter.reader = &reader;
    reader.Parse(std::string_view(static_cast<const char *>(bytes), length));
    // The order of these tests picks the message: the attribute count's own text first, then the
    // depth, then the reader's general reason with its line.
    if (!counter.error.empty())
        return counter.error;
    if (reader.Refusal() == vl::xml::XmlRefusal::kTooDeep)
        return "elements are nested more than " + std::to_string(kMaxElementDepth) + " deep";
    if (reader.Refused())
        return "line " + std::to_string(reader.Line()) + ": " + reader.Error();
    return {}; // a text the reader finds malformed is left to the library, which says where
}

// True when no node below `root` lies more than `limit` levels deep; walks without recursion.
bool WithinElementDepth(const DOMNode *root, int limit) {
    // The root is level 1 and text nodes count as a level as well. With a limit of 256, text
    // inside the 256th nested element is therefore one level too deep.
    int depth = 1;
    const DOMNode *n = root;
    for (;;) {
        if (const DOMNode *child = n->getFirstChild()) {
            n = child;
            if (++depth > limit)
                return false;
            continue;
        }
        // Climbs until a node has a next sibling. The test against `root` comes first, so the walk
        // ends there and never reaches the root's own siblings.
        while (n != root && !n->getNextSibling()) {
            n = n->getParentNode();
            --depth;
        }
        if (n == root)
            return true;
        n = n->getNextSibling();
    }
}

// Program type 1..35 -> XML number.
constexpr int kTypeToXml[36] = {0,  17, 6,  5,  1,  34, 15, 2,  3,  7,  8,  9,  10, 11, 4,  14, 19, 20,
                                21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 18, 13, 12, 16};

// Widens each char by itself, which is right for ASCII alone; it serves element, attribute and
// feature names, while field texts go through ToXmlText. The pointer from c_str() in the calls
// lasts until the end of the full expression.
std::u16string U(const char *ascii) {
    return std::u16string(ascii, ascii + std::strlen(ascii));
}

bool SameName(const DOMNode *node, const char *name) {
    return node && XMLString::equals(node->getNodeName(), U(name).c_str());
}

// Splits at ";" and skips empty pieces; with `trim`, blanks around pieces go too.
std::vector<CStyledString> SplitList(const CStyledString &text, bool trim) {
    std::vector<CStyledString> out;
    const std::string &s = text.GetText();
    int start = 0;
    const int length = static_cast<int>(s.size());
    // "a; b;;c" gives "a", "b" and "c" with `trim`, and "a", " b" and "c" without. After a closing
    // ";" the loop runs once more on an empty piece, which is dropped. Mid cuts the styled text,
    // so pieces keep their styles.
    while (start <= length) {
        int end = static_cast<int>(s.find(';', static_cast<size_t>(start)));
        // A search that finds nothing becomes -1 in the int, which marks the last piece.
        if (end < 0)
            end = length;
        int a = start, b = end;
        while (trim && a < b && (s[size_t(a)] == ' ' || s[size_t(a)] == '\t'))
            ++a;
        while (trim && b > a && (s[size_t(b - 1)] == ' ' || s[size_t(b - 1)] == '\t'))
            --b;
        if (b > a)
            out.push_back(text.Mid(a, b - a));
        start = end + 1;
    }
    return out;
}

// Collects the first error the library reports.
class FirstError : public DOMErrorHandler {
public:
    // The answer tells the parser whether to go on, which it may do after a warning alone. Errors
    // set `failed`, and Parse then refuses the document.
    bool handleError(const DOMError &e) override {
        if (message.empty()) {
            message = FromXmlText(e.getMessage());
            if (const DOMLocator *where = e.getLocation())
                message = "line " + std::to_string(where->getLineNumber()) + ": " + message;
        }
        failed = failed || e.getSeverity() != DOMError::DOM_SEVERITY_WARNING;
        return e.getSeverity() == DOMError::DOM_SEVERITY_WARNING;
    }
    std::string message;
    bool failed = false;
};

// Every external resource (DTD, entity) is refused.
class NoExternalResources : public DOMLSResourceResolver {
public:
    // A null answer would leave the resource to the library's default handling. The empty source
    // gives it something to read without opening a file or a connection, and `refused` makes Parse
    // reject the document afterwards. The source is on the heap because the wrapper takes it over
    // and the library releases the wrapper.
    DOMLSInput *resolveResource(const XMLCh *, const XMLCh *, const XMLCh *, const XMLCh *,
                                const XMLCh *) override {
        refused = true;
        static const XMLByte nothing[1] = {0};
        auto *src = new MemBufInputSource(nothing, 0, "refused");
        return new Wrapper4InputSource(src);
    }
    bool refused = false;
};

} // namespace

CStyledString StyledOf(const TDBMString &text) {
    CStyledString out;
    if (text.IsRTF())
        RTFToStyledString(out, text, 1);
    else
        out = CStyledString(text.GetString());
    return out;
}

// Year, month and day are set apart by "/", and other information follows "=": 2003, 5, 7 and
// "spring" give "2003/5/7=spring". Years below 100 are marked, so 45 gives "45 AD" and -44 gives
// "44 BC". A day without a month keeps its place with a double slash, as in "2003//7", so that
// ParseXmlDateText does not take it for the month.
std::string XmlDateText(const TVuzDate &d) {
    std::string out;
    if (d.GetYear() != TVuzDate::kNoYear) {
        if (d.GetYear() < 0)
            out = std::to_string(-d.GetYear()) + " BC";
        else if (d.GetYear() < 100)
            out = std::to_string(d.GetYear()) + " AD";
        else
            out = std::to_string(d.GetYear());
    }
    if (d.GetMonth() >= 1 && d.GetMonth() <= 12)
        out += "/" + std::to_string(d.GetMonth());
    if (d.GetDay() >= 1 && d.GetDay() <= 31)
        out += (d.GetMonth() >= 1 && d.GetMonth() <= 12 ? "/" : "//") + std::to_string(d.GetDay());
    if (!std::string(d.GetOtherInfo().c_str()).empty())
        out += "=" + std::string(d.GetOtherInfo().c_str());
    return out;
}

// Reads what XmlDateText writes. `out` is cleared first, so a refused text leaves it empty. The
// part after the first "=" is cut off before the split, so slashes in it are not taken for date
// parts.
bool ParseXmlDateText(const std::string &text, TVuzDate &out) {
    out.Clear();
    std::string body = text, other;
    if (size_t eq = text.find('='); eq != std::string::npos) {
        body = text.substr(0, eq);
        other = text.substr(eq + 1);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // Puts at least one piece in `parts`, even for an empty body, so parts[0] can be used without
    // a test.
    for (;;) {
        size_t slash = body.find('/', start);
        parts.push_back(body.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // Reads the leading number and ignores what follows, so "44 BC" gives 44; false when the text
    // does not start with a number.
    auto number = [](const std::string &s, int &value) {
        char *end = nullptr;
        long v = std::strtol(s.c_str(), &end, 10);
        value = static_cast<int>(v);
        return end != s.c_str();
    };
    int year = 0;
    if (!parts[0].empty()) {
        // A year that cannot be read refuses the whole date, while a bad month or day is merely
        // left out: "2003/13/5" gives the year 2003 and day 5 without a month. A minus sign is
        // refused, since years before Christ are marked by "BC". The upper limit keeps the value
        // within int16_t.
        if (!number(parts[0], year) || year < 0 || year > 32000)
            return false;
        if (parts[0].find("BC") != std::string::npos)
            year = -year;
        out.SetYear(static_cast<int16_t>(year));
    }
    int month = 0, day = 0;
    if (parts.size() > 1 && !parts[1].empty() && number(parts[1], month) && month >= 1 && month <= 12)
        out.SetMonth(static_cast<int16_t>(month));
    if (parts.size() > 2 && !parts[2].empty() && number(parts[2], day) && day >= 1 && day <= 31)
        out.SetDay(static_cast<int16_t>(day));
    if (!other.empty())
        out.SetOtherInfo(other.c_str());
    return true;
}

bool EnsureXmlLibrary() {
    static bool ready = false;
    static std::once_flag once;
    // The library is started once per process, and a failure is remembered for later calls. The
    // exception is caught inside because call_once would otherwise count the attempt as not made
    // and run it again on the next call.
    std::call_once(once, [] {
        try {
            XMLPlatformUtils::Initialize();
            ready = true;
        } catch (...) {
            ready = false;
        }
    });
    return ready;
}

std::u16string ToXmlText(const std::string &narrow) {
    if (narrow.empty())
        return {};
    Kestrelwood::CP::CStringConverter conv(narrow, Kestrelwood::CP::CStringConverter::kModeAnsi);
    return conv.GetWide();
}

std::string FromXmlText(const XMLCh *wide) {
    if (!wide || !*wide)
        return {};
    // An empty result for a text that is not empty means the conversion of the whole failed, and
    // the text is then taken character by character.
    std::u16string w(wide);
    Kestrelwood::CP::CStringConverter conv(w, Kestrelwood::CP::CStringConverter::kModeAnsi);
    std::string out = conv.GetNarrow();
    if (!out.empty())
        return out;
    // Some character has no place in the code page: convert one by one, "?" for those.
    for (size_t i = 0; i < w.size(); ++i) {
        // The two halves of a surrogate pair go to the converter together, as neither is a
        // character by itself. A pair that has no place in the code page thus becomes one "?" and
        // not two.
        size_t n = (w[i] >= 0xD800 && w[i] <= 0xDBFF && i + 1 < w.size()) ? 2 : 1;
        Kestrelwood::CP::CStringConverter one(w.substr(i, n), Kestrelwood::CP::CStringConverter::kModeAnsi);
        const std::string &c = one.GetNarrow();
        out += c.empty() ? std::string("?") : c;
        i += n - 1;
    }
    return out;
}

// XML 1.0 does not allow control characters other than tab, carriage return and line feed, so they
// are taken out before a text goes into the tree. The text is changed in place and also returned,
// for use inside an expression.
std::string &RemoveNonPrintable(std::string &text) {
    std::string kept;
    kept.reserve(text.size());
    for (char ch : text) {
        // As a signed char, a byte from 0x80 up would be negative, fail the test against 0x20 and
        // be lost; the cast keeps such letters of the code page.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 ? c != 0x7F : (c == '\t' || c == '\r' || c == '\n'))
            kept += ch;
    }
    text.swap(kept);
    return text;
}

// One byte is swapped for one byte, so the length stays the same and the styled runs of a text
// still fit after SetText.
std::string &ReplaceTypographicDashes(std::string &text) {
    for (char &ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == 0x95)
            ch = '*';
        else if (c == 0x96 || c == 0x97)
            ch = '-';
    }
    return text;
}

// `previousFlags` is both read and updated, so runs must be passed in the order of the text.
XmlStyleAttributes StyleRunToAttributes(const CStyleRun &run, uint16_t &previousFlags) {
    XmlStyleAttributes a;
    const uint16_t f = run.flags;
    auto add = [&](const char *name) { a.face += (a.face.empty() ? "" : " ") + std::string(name); };
    if (f & 0x001)
        add("bold");
    if (f & 0x002)
        add("italic");
    if (f & 0x004)
        add("underline");
    // When a run carries both position bits, the one the previous run already had is left out.
    // After a run with 0x100, a run with 0x300 is written as "subscript" alone; after a run with
    // neither bit, both words are written.
    const bool both = (f & 0x300) == 0x300;
    if ((f & 0x100) && (!both || !(previousFlags & 0x100)))
        add("superscript");
    if ((f & 0x200) && (!both || !(previousFlags & 0x200)))
        add("subscript");
    if (a.face.empty())
        a.face = "normal";
    // "default" and "100%" stand for no font and size 0, and AttributesToStyleRun turns them back
    // into those.
    a.font = run.GetFace().empty() ? "default" : run.GetFace();
    a.size = run.size != 0 ? std::to_string(run.size) : "100%";
    previousFlags = f;
    return a;
}

// Searches for the words anywhere in `face`, so their order does not matter: "bold italic" and
// "italic bold" both give 0x003. Missing attributes arrive as empty strings and leave the run
// without styles, font or size.
CStyleRun AttributesToStyleRun(const std::string &font, const std::string &face, const std::string &size) {
    uint16_t flags = 0;
    if (face != "normal") {
        if (face.find("bold") != std::string::npos)
            flags |= 0x001;
        if (face.find("italic") != std::string::npos)
            flags |= 0x002;
        if (face.find("underline") != std::string::npos)
            flags |= 0x004;
        if (face.find("superscript") != std::string::npos)
            flags |= 0x100;
        if (face.find("subscript") != std::string::npos)
            flags |= 0x200;
    }
    int points = 0;
    if (!size.empty() && size != "100%")
        points = std::atoi(size.c_str());
    CStyleRun run;
    run.Set(flags, static_cast<int16_t>(points), font == "default" ? "" : font.c_str(), 0);
    return run;
}

// 0 for a type outside 1 to 35; no type has 0 as its XML number.
int RefTypeToXml(int refType) {
    return refType >= 1 && refType <= 35 ? kTypeToXml[refType] : 0;
}

// Searches the table backwards. It holds each number from 1 to 35 once, so the answer is unique:
// XML number 17 gives type 1. Numbers outside the table's range become the generic type 33, and 0
// stays 0 for the caller to handle.
int RefTypeFromXml(int xmlType) {
    if (xmlType < 0 || xmlType > 35)
        return 33;
    for (int t = 1; t <= 35; ++t)
        if (kTypeToXml[t] == xmlType)
            return t;
    return 0;
}

// ---- WRT_Document ------------------------------------------------------------

WRT_Document::~WRT_Document() {
    // Releasing the document frees the nodes it created as well, so DOM pointers taken from it
    // must not be used after this object is gone.
    if (fDoc)
        fDoc->release();
}

// The new element belongs to the document at once but is not part of the tree until it is
// appended.
DOMElement *WRT_Document::CreateElement(const char *name) {
    return fDoc ? fDoc->createElement(U(name).c_str()) : nullptr;
}

// Takes the text by value because RemoveNonPrintable changes it in place.
DOMElement *WRT_Document::CreateTextElement(const char *name, std::string text) {
    DOMElement *e = CreateElement(name);
    if (e)
        e->appendChild(fDoc->createTextNode(ToXmlText(RemoveNonPrintable(text)).c_str()));
    return e;
}

DOMElement *WRT_Document::CreateStyledElement(const char *name, const CStyledString &text) {
    DOMElement *e = CreateElement(name);
    if (!e)
        return nullptr;
    const std::string &chars = text.GetText();
    size_t pos = 0;
    for (int i = 0; i < text.GetRunCount(); ++i) {
        const CStyleRun &run = text.GetRuns()[i];
        // A run may not reach past the end of the text: lengths 5 and 10 over 12 characters give
        // pieces of 5 and 7. A negative length counts as 0. `pos` therefore never exceeds the
        // size, and the subtraction cannot wrap.
        size_t len = std::min(static_cast<size_t>(std::max<int>(run.length, 0)), chars.size() - pos);
        std::string piece = chars.substr(pos, len);
        pos += len;
        // fPreviousFlags is a member, so the flags carry over from run to run and also from one
        // element to the next. Elements have to be created in the order they are written.
        XmlStyleAttributes a = StyleRunToAttributes(run, fPreviousFlags);
        DOMElement *style = CreateElement("style");
        SetAttribute(style, "face", a.face);
        SetAttribute(style, "font", a.font);
        SetAttribute(style, "size", a.size);
        style->appendChild(fDoc->createTextNode(ToXmlText(RemoveNonPrintable(piece)).c_str()));
        e->appendChild(style);
    }
    return e;
}

void WRT_Document::SetAttribute(DOMElement *element, const char *name, const std::string &value) {
    if (element)
        element->setAttribute(U(name).c_str(), ToXmlText(value).c_str());
}

// Null on either side is ignored, so BuildRecord can pass on an element that was not made, such as
// a missing year.
void WRT_Document::AppendChild(DOMNode *parent, DOMNode *child) {
    if (parent && child)
        parent->appendChild(child);
}

std::string WRT_Document::NodeName(const DOMNode *node) {
    return node ? FromXmlText(node->getNodeName()) : std::string();
}

// A missing attribute and an empty one look the same to the caller. The node type is tested first
// because the cast is valid for elements only.
std::string WRT_Document::GetAttribute(const DOMNode *node, const char *name) {
    if (!node || node->getNodeType() != DOMNode::ELEMENT_NODE)
        return {};
    return FromXmlText(static_cast<const DOMElement *>(node)->getAttribute(U(name).c_str()));
}

// Looks no deeper than the element's own text nodes and returns the first; text inside "style"
// children is read by ReadStyledText.
std::string WRT_Document::GetElementText(const DOMNode *element) {
    if (!element)
        return {};
    for (const DOMNode *c = element->getFirstChild(); c; c = c->getNextSibling())
        if (c->getNodeType() == DOMNode::TEXT_NODE)
            return FromXmlText(c->getNodeValue());
    return {};
}

CStyledString WRT_Document::ReadStyledText(const DOMNode *node) const {
    CStyledString out;
    ReadStyledElement(out, node);
    return out;
}

// Text directly in the element takes the element's own attributes, which also covers files without
// "style" elements. A nested "style" starts from its own attributes and inherits nothing. Children
// with other names are passed over together with their text. The recursion is bounded for parsed
// documents, as Parse limits their depth.
void WRT_Document::ReadStyledElement(CStyledString &out, const DOMNode *node) const {
    if (!node || node->getNodeType() != DOMNode::ELEMENT_NODE)
        return;
    CStyleRun run = AttributesToStyleRun(GetAttribute(node, "font"), GetAttribute(node, "face"),
                                         GetAttribute(node, "size"));
    for (const DOMNode *c = node->getFirstChild(); c; c = c->getNextSibling()) {
        if (c->getNodeType() == DOMNode::ELEMENT_NODE && SameName(c, "style")) {
            ReadStyledElement(out, c);
        } else if (c->getNodeType() == DOMNode::TEXT_NODE) {
            std::string text = FromXmlText(c->getNodeValue());
            if (!text.empty())
                out.AppendStyled(text.data(), static_cast<int>(text.size()), run);
        }
    }
}

std::string WRT_Document::Serialize() const {
    if (!fDoc)
        return {};
    DOMImplementation *impl = DOMImplementationRegistry::getDOMImplementation(U("LS").c_str());
    DOMLSSerializer *writer = static_cast<DOMImplementationLS *>(impl)->createLSSerializer();
    DOMLSOutput *output = static_cast<DOMImplementationLS *>(impl)->createLSOutput();
    MemBufFormatTarget target(1023);
    output->setByteStream(&target);
    output->setEncoding(U("UTF-8").c_str());
    std::string text;
    // A failed write gives an empty text. The exception stops here, so the output and the writer,
    // which must be released by hand, are released in that case too.
    try {
        if (writer->write(fDoc, output))
            text.assign(reinterpret_cast<const char *>(target.getRawBuffer()), target.getLen());
    } catch (...) {
        text.clear();
    }
    output->release();
    writer->release();
    return text;
}

// ---- QVWRT_Document ----------------------------------------------------------

void QVWRT_Document::CreateNewDocument() {
    DOMImplementation *impl = DOMImplementationRegistry::getDOMImplementation(U("Core").c_str());
    if (!impl)
        return;
    fDoc = impl->createDocument(nullptr, U("xml").c_str(), nullptr);
    fDoc->getDocumentElement()->appendChild(CreateElement("records"));
}

// Accepts "records" as the root or directly below it; the first one found counts. Null without a
// document or such an element.
DOMElement *QVWRT_Document::GetRecords() const {
    DOMElement *root = fDoc ? fDoc->getDocumentElement() : nullptr;
    if (!root)
        return nullptr;
    if (SameName(root, "records"))
        return root;
    for (DOMNode *c = root->getFirstChild(); c; c = c->getNextSibling())
        if (c->getNodeType() == DOMNode::ELEMENT_NODE && SameName(c, "records"))
            return static_cast<DOMElement *>(c);
    return nullptr;
}

void QVWRT_Document::AddRecord(DOMElement *record) {
    AppendChild(GetRecords(), record);
}

void QVWRT_Document::AddReference(TDBMDataBase *db, const TDBMReference &ref) {
    if (!fDoc)
        return;
    // A working copy of the texts, so dash replacement during the export does not touch the
    // reference. Without a database the periodical's names are not looked up.
    VLDBRecord rec;
    LoadStyledRecord(ref, rec);
    if (db)
        LoadPeriodicalSynonyms(*db, ref, rec);
    AddRecord(BuildRecord(db, ref, rec));
}

// The group element is made with the first term that has text, so an empty list, or a value that
// is no list, leaves no empty group behind.
void QVWRT_Document::AddList(DOMElement *group, const char *groupName, const char *itemName,
                             const TDBMBaseRefFieldType *value) {
    const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value);
    DOMElement *element = nullptr;
    for (int i = 0; list && i <= list->GetLastIndex(); ++i) {
        const TDBMBasicSimpKeyType *term = list->GetTerm(i);
        if (!term || term->GetText().GetTextLength() == 0)
            continue;
        CStyledString entry = StyledOf(term->GetText());
        std::string t = entry.GetText();
        entry.SetText(ReplaceTypographicDashes(t));
        if (!element)
            element = CreateElement(groupName);
        AppendChild(element, CreateStyledElement(itemName, entry));
    }
    if (element)
        AppendChild(group, element);
}

void QVWRT_Document::AddUrls(DOMElement *group, const char *groupName, const CStyledString &text) {
    if (text.IsEmpty())
        return;
    DOMElement *list = CreateElement(groupName);
    // A link holds no blanks: those around the ";" of a list ("a; b") are the list's,
    // and the import joins the links with ";" again.
    for (const CStyledString &piece : SplitList(text, true)) {
        // Only the characters of a link are written; its styles are dropped.
        DOMElement *url = CreateTextElement("url", piece.GetText());
        SetAttribute(url, "ppv-ref", "no");
        AppendChild(list, url);
    }
    AppendChild(group, list);
}

// The order of the calls here is the order of the elements in the output. Single fields are left
// out when empty, whereas elements made by `group` are written even if nothing goes into them.
DOMElement *QVWRT_Document::BuildRecord(TDBMDataBase *db, const TDBMReference &ref, VLDBRecord &rec) {
    auto field = [&](int n) {
        CStyledString s = rec.GetField(n);
        std::string t = s.GetText();
        ReplaceTypographicDashes(t);
        s.SetText(t);
        return s;
    };
    DOMElement *record = CreateElement("record");
    auto styled = [&](const char *name, int n) {
        CStyledString s = field(n);
        if (!s.IsEmpty())
            AppendChild(record, CreateStyledElement(name, s));
    };
    auto group = [&](const char *name) {
        DOMElement *g = CreateElement(name);
        AppendChild(record, g);
        return g;
    };

    if (db) {
        const std::string &path = db->GetPathString();
        // Without a separator find_last_of returns npos, and adding 1 wraps it to 0, so the whole
        // path is the name. "/data/refs.db" gives "refs.db".
        std::string name = path.substr(path.find_last_of("/\\") + 1);
        if (!name.empty()) {
            DOMElement *e = CreateTextElement("database", name);
            // CreateTextElement cleaned its own copy, so the name has to be cleaned again for the
            // attribute.
            RemoveNonPrintable(name);
            SetAttribute(e, "name", name);
            std::string p = path;
            SetAttribute(e, "path", RemoveNonPrintable(p));
            AppendChild(record, e);
        }
    }
    DOMElement *app = CreateTextElement("source-app", kAppTitle);
    SetAttribute(app, "name", kAppTitle);
    SetAttribute(app, "version", kAppVersion);
    AppendChild(record, app);
    styled("rec-number", 2);
    DOMElement *type = CreateTextElement("ref-type", std::to_string(RefTypeToXml(ref.GetRefType())));
    // The type name stored with the record goes first; the database's name for the type fills in
    // when there is none.
    TDBMString typeName = field(1).GetText();
    if (db && typeName.empty())
        db->GetRefTypeName(typeName, ref.GetRefType());
    SetAttribute(type, "name", typeName);
    AppendChild(record, type);

    DOMElement *contributors = group("contributors");
    AddList(contributors, "authors", "author", ref.GetField(4));
    AddList(contributors, "secondary-authors", "author", ref.GetField(14));
    AddList(contributors, "tertiary-authors", "author", ref.GetField(24));
    styled("auth-address", 32);
    DOMElement *titles = group("titles");
    const std::pair<const char *, int> titleFields[] = {
        {"title", 3}, {"secondary-title", 11}, {"tertiary-title", 23}, {"alt-title", 13}};
    for (const auto &[name, n] : titleFields)
        if (!field(n).IsEmpty())
            AppendChild(titles, CreateStyledElement(name, field(n)));
    DOMElement *periodical = group("periodical");
    const char *const names[] = {"full-title", "abbr-1", "abbr-2", "abbr-3"};
    for (int i = 0; i < 4; ++i) {
        CStyledString s = rec.GetExtraText(i);
        std::string t = s.GetText();
        s.SetText(ReplaceTypographicDashes(t));
        if (!s.IsEmpty())
            AppendChild(periodical, CreateStyledElement(names[i], s));
    }
    // Start and end go out twice: joined as the element's text, "12" and "34" giving "12-34", and
    // apart as attributes, which are what the import reads.
    std::string start = field(9).GetText(), end = rec.GetField(10).GetText();
    DOMElement *pages = CreateTextElement("pages", start + "-" + end);
    SetAttribute(pages, "start", start);
    SetAttribute(pages, "end", end);
    AppendChild(record, pages);
    styled("volume", 12);
    styled("number", 15);
    styled("num-vols", 29);
    styled("edition", 30);

    DOMElement *reprint = CreateElement("reprint-status");
    const auto *rp = dynamic_cast<const TDBMReprintType *>(ref.GetField(8));
    // A missing or empty value counts as 0 and is written as "no-file". Status 3 can only come
    // from an existing value, so `rp` is not null where the date is written.
    const int status = rp && !rp->IsEmpty() ? rp->GetStatus() : 0;
    SetAttribute(reprint, "status", status == 1 ? "in-file" : status == 3 ? "on-request" : "no-file");
    if (status == 3) {
        // Four-digit years, so that reading the date back keeps its century.
        TString date;
        // The century option is shared by the whole program, so the user's setting is put back as
        // soon as the date is formatted.
        const int savedCentury = TVuzDate::sCenturyOption;
        TVuzDate::sCenturyOption = 1;
        rp->GetRequestDate().FormatForDisplay(date);
        TVuzDate::sCenturyOption = savedCentury;
        SetAttribute(reprint, "date", date.c_str());
    }
    AppendChild(record, reprint);

    DOMElement *keywords = group("keywords");
    // Read from the reference and not from `rec`, because the list keeps the terms apart. Unlike
    // in AddList, dashes stay as they are.
    if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(7)))
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *term = list->GetTerm(i);
                term && term->GetText().GetTextLength() > 0)
                AppendChild(keywords, CreateStyledElement("keyword", StyledOf(term->GetText())));

    DOMElement *dates = group("dates");
    // Uses the date value when the field holds one and the field's plain text otherwise; null when
    // both are empty. The attributes repeat the parts of the date, with an empty "Year" in place
    // of the marker for no year. The import reads the text and not these attributes.
    auto dated = [&](const char *name, int n) -> DOMElement * {
        const auto *d = dynamic_cast<const TDBMPubDateType *>(ref.GetField(n));
        std::string text = d && !d->IsEmpty() ? XmlDateText(d->GetDate()) : field(n).GetText();
        if (text.empty())
            return nullptr;
        DOMElement *e = CreateTextElement(name, text);
        if (d) {
            const TVuzDate &v = d->GetDate();
            SetAttribute(e, "Month", std::to_string(v.GetMonth()));
            SetAttribute(e, "Day", std::to_string(v.GetDay()));
            SetAttribute(e, "Year", v.GetYear() == TVuzDate::kNoYear ? "" : std::to_string(v.GetYear()));
        }
        return e;
    };
    AppendChild(dates, dated("year", 5));
    if (DOMElement *date = dated("date", 28)) {
        DOMElement *pub = CreateElement("pub-dates");
        AppendChild(pub, date);
        AppendChild(dates, pub);
    }
    styled("pub-location", 16);
    styled("publisher", 17);
    styled("isbn", 26);
    styled("abstract", 25);
    styled("notes", 6);
    styled("work-type", 31);
    styled("availability", 27);
    DOMElement *urls = group("urls");
    AddUrls(urls, "web-urls", field(33));
    AddUrls(urls, "pdf-urls", field(34));
    AddUrls(urls, "text-urls", field(35));
    AddUrls(urls, "related-urls", field(36));
    AddUrls(urls, "image-urls", field(37));
    const char *const custom[] = {"custom1", "custom2", "custom3", "custom4", "custom5"};
    // The five custom elements are fields 18 to 22.
    for (int i = 0; i < 5; ++i)
        styled(custom[i], 18 + i);
    // Fields 29 to 31 were written above under other names; the import maps both names to the same
    // field.
    styled("misc1", 29);
    styled("misc2", 30);
    styled("misc3", 31);
    return record;
}

bool QVWRT_Document::Parse(const void *bytes, size_t length, std::string &error) {
    // Comes before the library is given the text, since its time and memory are what the limits
    // protect.
    error = Prescan(bytes, length);
    if (!error.empty())
        return false;
    DOMImplementation *impl = DOMImplementationRegistry::getDOMImplementation(U("LS").c_str());
    DOMLSParser *parser = static_cast<DOMImplementationLS *>(impl)->createLSParser(
        DOMImplementationLS::MODE_SYNCHRONOUS, nullptr);
    DOMConfiguration *cfg = parser->getDomConfig();
    FirstError errors;
    NoExternalResources resolver;
    SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    // Namespaces, schemas, validation and external DTDs are switched off, so a document is checked
    // for being well-formed and nothing more. The configuration keeps pointers to `security`,
    // `errors` and `resolver`, which must therefore live until the parser is released.
    cfg->setParameter(XMLUni::fgDOMNamespaces, false);
    cfg->setParameter(XMLUni::fgXercesSchema, false);
    cfg->setParameter(XMLUni::fgXercesSchemaFullChecking, false);
    cfg->setParameter(XMLUni::fgDOMValidate, false);
    cfg->setParameter(XMLUni::fgDOMDatatypeNormalization, true);
    cfg->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    cfg->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    cfg->setParameter(XMLUni::fgXercesSecurityManager, &security);
    cfg->setParameter(XMLUni::fgDOMErrorHandler, &errors);
    cfg->setParameter(XMLUni::fgDOMResourceResolver, &resolver);

    MemBufInputSource source(static_cast<const XMLByte *>(bytes), length, "doc");
    // `false` leaves the source with this function; the wrapper would otherwise delete an object
    // on the stack.
    Wrapper4InputSource input(&source, false);
    DOMDocument *parsed = nullptr;
    try {
        parsed = parser->parse(&input);
    } catch (const XMLException &e) {
        error = FromXmlText(e.getMessage());
    } catch (const DOMException &e) {
        error = FromXmlText(e.getMessage());
    } catch (...) {
        error = "the XML library stopped on this document";
    }
    // Each test runs only while no error is set, so the earliest reason is the one reported.
    if (error.empty() && errors.failed)
        error = errors.message.empty() ? "not well-formed XML" : errors.message;
    if (error.empty() && resolver.refused)
        error = "external entities are not accepted";
    if (error.empty() && (!parsed || !parsed->getDocumentElement()))
        error = "no document element";
    // Measured again on the finished tree, because Prescan lets text it finds malformed through to
    // the library. It has to come before the copy below, which goes down the tree recursively.
    if (error.empty() && !WithinElementDepth(parsed->getDocumentElement(), kMaxElementDepth))
        error = "elements are nested more than " + std::to_string(kMaxElementDepth) + " deep";
    if (error.empty()) {
        // Keep only the first "records" element, below a fresh "xml" root.
        DOMElement *root = parsed->getDocumentElement();
        DOMNode *records = SameName(root, "records") ? root : nullptr;
        for (DOMNode *c = root->getFirstChild(); c && !records; c = c->getNextSibling())
            if (c->getNodeType() == DOMNode::ELEMENT_NODE && SameName(c, "records"))
                records = c;
        if (!records) {
            error = "no \"records\" element";
        } else {
            // The element is copied because a node cannot be appended to another document, and the
            // parsed one is freed with the parser. The copy lies below an "xml" root even when
            // "records" was the root itself, so documents have one shape.
            DOMImplementation *core = DOMImplementationRegistry::getDOMImplementation(U("Core").c_str());
            fDoc = core->createDocument(nullptr, U("xml").c_str(), nullptr);
            fDoc->getDocumentElement()->appendChild(fDoc->importNode(records, true));
        }
    }
    parser->release(); // also releases the parsed document
    return error.empty();
}

// Null when the library cannot be started.
std::unique_ptr<QVWRT_Document> CreateXmlRecordsDocument() {
    if (!EnsureXmlLibrary())
        return nullptr;
    std::unique_ptr<QVWRT_Document> doc(new QVWRT_Document);
    doc->CreateNewDocument();
    return doc;
}

std::unique_ptr<QVWRT_Document> OpenXmlRecordsBuffer(const void *bytes, size_t length, std::string &error) {
    // Clears a message left from an earlier call, so a text in `error` belongs to this document.
    error.clear();
    if (!EnsureXmlLibrary()) {
        error = "the XML library could not be started";
        return nullptr;
    }
    std::unique_ptr<QVWRT_Document> doc(new QVWRT_Document);
    if (!doc->Parse(bytes, length, error))
        return nullptr;
    return doc;
}

std::unique_ptr<QVWRT_Document> OpenXmlRecordsFile(const std::string &path, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    // The bytes are read unchanged, in binary mode, so the library can work out the encoding from
    // them. The buffer may go when the call returns, as the document holds its own copy of the
    // text.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return OpenXmlRecordsBuffer(bytes.data(), bytes.size(), error);
}
