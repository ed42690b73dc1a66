/*
 * Turns citations, layouts, library lists and related records into XML text and back. Each public
 * parse or write function for a document picks a root name and a persist class, which
 * ParseDocument or WriteDocument joins to the parser or the writer. The persist classes hold bare
 * pointers to the record they serve. Where child elements are read, a start tag is answered by
 * pushing the handler that fills the matching field, or one for unknown elements.
 */
#include "DocumentXml.h"

#include "AddinPrefs.h"
#include "XmlPersist.h"

#include <array>

namespace penroost {

namespace {

// The wrapper ties the expected root name to the persist class that fills target in place. It is
// made with new and handed to the parser; nothing here deletes it.
template <class Persist, class Target>
int ParseDocument(std::string_view text, std::u16string root, Target &target) {
    CXMLPersistParser parser;
    return parser.Parse(text, new WrapperPersist<Persist>(std::move(root), &target));
}

template <class Persist, class Target>
std::string WriteDocument(std::u16string_view root, const Target &target) {
    std::string out;
    CXmlTextWriter w(out);
    // The persist classes serve reading too and so take a pointer they may write through; the copy
    // gives them one while the caller's const record stays untouched.
    Target copy = target;
    Persist p(&copy);
    w.WriteElement(root, p);
    return out;
}

// ---- citations ----

constexpr std::u16string_view kCiteNames[] = {u"Author", u"ExcludeAuth", u"ExcludeYear", u"IDText",
                                              u"MDL",    u"Note",        u"Pages",       u"Prefix",
                                              u"RecNum", u"Suffix",      u"Year",        u"record"};
// The values are positions in kCiteNames, as results of FindName are compared with them, so a name
// must be added to both at the same place: MDL stands at index 4 and kMDL is 4.
enum CiteName {
    kAuthor,
    kExcludeAuth,
    kExcludeYear,
    kIDText,
    kMDL,
    kNote,
    kPages,
    kPrefix,
    kRecNum,
    kSuffix,
    kYear,
    kRecord
};

// Maps a name's position to the text field it fills. Null comes back for ExcludeAuth and
// ExcludeYear, which are read as attributes, and for MDL and record, which are gathered as raw
// XML.
std::u16string *CiteField(WT::Citation &c, int name) {
    switch (name) {
    case kAuthor:
        return &c.Author;
    case kYear:
        return &c.Year;
    case kRecNum:
        return &c.RecNum;
    case kIDText:
        return &c.IDText;
    case kNote:
        return &c.Note;
    case kPrefix:
        return &c.Prefix;
    case kSuffix:
        return &c.Suffix;
    case kPages:
        return &c.Pages;
    default:
        return nullptr;
    }
}

// Reads and writes one citation. Simple texts are child elements, the two exclude values are
// attributes, and MDL and record elements are kept as XML in the one string MDL, in the order they
// arrive.
class CitePersist : public XMLPersistBase {
public:
    explicit CitePersist(WT::Citation *c) : m_c(c) {}
    void WriteAttributes(CXmlTextWriter &w) override { WriteCitationAttributes(w, *m_c); }
    void WriteContent(CXmlTextWriter &w) override {
        WriteStringElement(w, u"Author", m_c->Author);
        WriteStringElement(w, u"Year", m_c->Year);
        WriteStringElement(w, u"RecNum", m_c->RecNum);
        WriteStringElement(w, u"IDText", m_c->IDText);
        WriteStringElement(w, u"Note", m_c->Note);
        WriteCitationAffixes(w, *m_c);
    }
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        const int n = FindName(kCiteNames, std::size(kCiteNames), name);
        if (n == kMDL || n == kRecord) {
            // The start tag is left without its closing bracket, and the raw handler is given the
            // same string to go on with. EndChild adds the end tag, so several such elements end
            // up one after the other.
            m_c->MDL += u"<" + name;
            PushRawXMLCStringHandler(p, m_c->MDL);
        } else if (std::u16string *field = n < 0 ? nullptr : CiteField(*m_c, n)) {
            // The field is not emptied first, unlike in LayoutPersist, because CiteListPersist
            // supplies a newly made citation.
            PushCStringHandler(p, *field);
        } else {
            PushUnknownElementHandler(p);
        }
    }
    void Attribute(CXMLPersistParser &, const char16_t *name, const char16_t *value) override {
        if (!name)
            return;
        const int n = FindName(kCiteNames, std::size(kCiteNames), name);
        if (n == kExcludeAuth)
            m_c->ExcludeAuth = DecimalValue(value);
        else if (n == kExcludeYear)
            m_c->ExcludeYear = DecimalValue(value);
    }
    // Completes the text StartChild began for these two elements; the other children have nothing
    // to close.
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        if (name == u"MDL" || name == u"record")
            m_c->MDL += u"</" + name + u">";
    }

private:
    WT::Citation *m_c;
};

// Handles the list below the root, one Cite element per citation. Reading appends to the vector
// and does not clear it, so entries the caller already has stay in front.
class CiteListPersist : public XMLPersistBase {
public:
    explicit CiteListPersist(std::vector<WT::Citation> *v) : m_v(v) {}
    void WriteContent(CXmlTextWriter &w) override {
        for (WT::Citation &c : *m_v) {
            CitePersist p(&c);
            w.WriteElement(u"Cite", p);
        }
    }
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name != u"Cite") {
            PushUnknownElementHandler(p);
            return;
        }
        // Growing the vector may move the earlier citations and break pointers to them. A Cite
        // nested in a Cite goes to CitePersist, which treats it as unknown, so the vector does not
        // grow while a citation is being filled.
        m_v->emplace_back();
        p.PushHandler(new CitePersist(&m_v->back()));
    }

private:
    std::vector<WT::Citation> *m_v;
};

// ---- the layout ----

constexpr std::u16string_view kLayoutNames[] = {
    u"CitationOrder", u"FirstLineIndent", u"FontName",         u"FontSize",     u"HangingIndent",
    u"LeftDelim",     u"LineSpacing",     u"NumberReferences", u"ReflistOrder", u"ReflistTitle",
    u"RightDelim",    u"ShowAbstract",    u"ShowKeywords",     u"ShowNotes",    u"ShowRecordID",
    u"ShowReprint",   u"SpaceAfter",      u"StartingRefnum",   u"Style"};

// Gives a pointer into l for a whole-number element, or null for other names. The table pairs
// names with member pointers and so serves whichever layout is passed in.
int32_t *LayoutInt(WT::LayoutSpec &l, std::u16string_view name) {
    struct Entry {
        std::u16string_view name;
        int32_t WT::LayoutSpec::*field;
    };
    static const Entry kInts[] = {
        {u"CitationOrder", &WT::LayoutSpec::CitationOrder},
        {u"FirstLineIndent", &WT::LayoutSpec::FirstLineIndent},
        {u"FontSize", &WT::LayoutSpec::FontSize},
        {u"HangingIndent", &WT::LayoutSpec::HangingIndent},
        {u"LineSpacing", &WT::LayoutSpec::LineSpacing},
        {u"NumberReferences", &WT::LayoutSpec::NumberReferences},
        {u"ReflistOrder", &WT::LayoutSpec::ReflistOrder},
        {u"ShowAbstract", &WT::LayoutSpec::ShowAbstract},
        {u"ShowKeywords", &WT::LayoutSpec::ShowKeywords},
        {u"ShowNotes", &WT::LayoutSpec::ShowNotes},
        {u"ShowRecordID", &WT::LayoutSpec::ShowRecordID},
        {u"ShowReprint", &WT::LayoutSpec::ShowReprint},
        {u"SpaceAfter", &WT::LayoutSpec::SpaceAfter},
        {u"StartingRefnum", &WT::LayoutSpec::StartingRefnum},
    };
    for (const Entry &e : kInts) {
        if (e.name == name)
            return &(l.*e.field);
    }
    return nullptr;
}

std::u16string *LayoutString(WT::LayoutSpec &l, std::u16string_view name) {
    if (name == u"Style")
        return &l.Style;
    if (name == u"FontName")
        return &l.FontName;
    if (name == u"LeftDelim")
        return &l.LeftDelim;
    if (name == u"RightDelim")
        return &l.RightDelim;
    return nullptr;
}

void WriteInt32Element(CXmlTextWriter &w, std::u16string_view name, int32_t value) {
    int v = value;
    TXMLPersist<int> p(&v);
    w.WriteElement(name, p); // always written, 0 included
}

// Resets the title before its text arrives, so that the new one replaces it, styles included. A
// document without the element leaves the former title alone.
void StartStyledChild(CXMLPersistParser &p, CStyledString &s) {
    s = CStyledString();
    PushStyledStringHandler(p, s);
}

// Reads and writes the layout. A new field needs its name in kLayoutNames, an entry in LayoutInt
// or LayoutString, and a line in WriteContent; without the first two its element is skipped on
// reading.
class LayoutPersist : public XMLPersistBase {
public:
    explicit LayoutPersist(WT::LayoutSpec *l) : m_l(l) {}
    void WriteContent(CXmlTextWriter &w) override {
        WriteStringElementAlways(w, u"Style", m_l->Style);
        WriteStringElementAlways(w, u"LeftDelim", m_l->LeftDelim);
        WriteStringElementAlways(w, u"RightDelim", m_l->RightDelim);
        WriteStringElementAlways(w, u"FontName", m_l->FontName);
        WriteInt32Element(w, u"FontSize", m_l->FontSize);
        TXMLPersist<CStyledString> title(&m_l->ReflistTitle);
        w.WriteElement(u"ReflistTitle", title);
        WriteInt32Element(w, u"StartingRefnum", m_l->StartingRefnum);
        WriteInt32Element(w, u"FirstLineIndent", m_l->FirstLineIndent);
        WriteInt32Element(w, u"HangingIndent", m_l->HangingIndent);
        WriteInt32Element(w, u"LineSpacing", m_l->LineSpacing);
        WriteInt32Element(w, u"SpaceAfter", m_l->SpaceAfter);
        // The eight elements below are written only while this product is active. StartChild
        // accepts them at any time, and a document without them leaves those fields as they were
        // in the record being filled.
        if (!IsThisProductActive())
            return;
        WriteInt32Element(w, u"ReflistOrder", m_l->ReflistOrder);
        WriteInt32Element(w, u"CitationOrder", m_l->CitationOrder);
        WriteInt32Element(w, u"NumberReferences", m_l->NumberReferences);
        WriteInt32Element(w, u"ShowRecordID", m_l->ShowRecordID);
        WriteInt32Element(w, u"ShowNotes", m_l->ShowNotes);
        WriteInt32Element(w, u"ShowAbstract", m_l->ShowAbstract);
        WriteInt32Element(w, u"ShowReprint", m_l->ShowReprint);
        WriteInt32Element(w, u"ShowKeywords", m_l->ShowKeywords);
    }
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (FindName(kLayoutNames, std::size(kLayoutNames), name) < 0) {
            PushUnknownElementHandler(p);
        } else if (name == u"ReflistTitle") {
            StartStyledChild(p, m_l->ReflistTitle);
        } else if (std::u16string *s = LayoutString(*m_l, name)) {
            // Emptied at the start tag, so an element without text clears the field instead of
            // leaving its former value.
            s->clear();
            PushCStringHandler(p, *s);
        } else if (int32_t *i = LayoutInt(*m_l, name)) {
            PushIntHandler(p, *i);
        } else {
            PushUnknownElementHandler(p);
        }
    }

private:
    WT::LayoutSpec *m_l;
};

class LayoutDefaultsPersist : public XMLPersistBase {
public:
    explicit LayoutDefaultsPersist(WT::LayoutDefaultsSpec *d) : m_d(d) {}
    void WriteContent(CXmlTextWriter &w) override {
        TXMLPersist<CStyledString> title(&m_d->ReflistTitle);
        w.WriteElement(u"ReflistTitle", title);
    }
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == u"ReflistTitle")
            StartStyledChild(p, m_d->ReflistTitle);
        else
            PushUnknownElementHandler(p);
    }

private:
    WT::LayoutDefaultsSpec *m_d;
};

// The three values travel as whole numbers; one whose element is missing keeps the value it had
// before parsing.
class InstantFormatPersist : public XMLPersistBase {
public:
    explicit InstantFormatPersist(WT::InstantFormatSpec *s) : m_s(s) {}
    void WriteContent(CXmlTextWriter &w) override {
        WriteInt32Element(w, u"Enabled", m_s->Enabled);
        WriteInt32Element(w, u"ScanUnformatted", m_s->ScanUnformatted);
        WriteInt32Element(w, u"ScanChanges", m_s->ScanChanges);
    }
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == u"Enabled")
            PushIntHandler(p, m_s->Enabled);
        else if (name == u"ScanUnformatted")
            PushIntHandler(p, m_s->ScanUnformatted);
        else if (name == u"ScanChanges")
            PushIntHandler(p, m_s->ScanChanges);
        else
            PushUnknownElementHandler(p);
    }

private:
    WT::InstantFormatSpec *m_s;
};

// The list sits in a Libraries element of its own below the root. Reading creates its handler with
// new because that handler must live on after StartChild returns, while writing can use one on the
// stack.
class LibrariesPersist : public XMLPersistBase {
public:
    explicit LibrariesPersist(WT::LibrariesUsedSpec *s) : m_s(s) {}
    void WriteContent(CXmlTextWriter &w) override {
        TXMLPersist<std::vector<std::u16string>> list(&m_s->Libraries);
        w.WriteElement(u"Libraries", list);
    }
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == u"Libraries")
            p.PushHandler(new TXMLPersist<std::vector<std::u16string>>(&m_s->Libraries));
        else
            PushUnknownElementHandler(p);
    }

private:
    WT::LibrariesUsedSpec *m_s;
};

// Fills a figure from attributes alone and is used only for parsing. The names are matched exactly
// in capitals, so an attribute called caption is ignored.
class FigurePersist : public XMLPersistBase {
public:
    explicit FigurePersist(WT::Figure *f) : m_f(f) {}
    void Attribute(CXMLPersistParser &, const char16_t *name, const char16_t *value) override {
        if (!name)
            return;
        const std::u16string_view n(name);
        // A null value counts as empty text, because a string cannot be built from a null pointer.
        if (n == u"CAPTION")
            m_f->Caption = CStyledString(value ? value : u"");
        else if (n == u"IMAGE")
            m_f->ImageFile = value ? value : u"";
    }

private:
    WT::Figure *m_f;
};

} // namespace

void WriteCitationAttributes(CXmlTextWriter &w, const WT::Citation &c) {
    WriteIntAttribute(w, u"ExcludeAuth", c.ExcludeAuth);
    WriteIntAttribute(w, u"ExcludeYear", c.ExcludeYear);
}

// MDL is written raw, so it must hold complete elements, as CitePersist leaves it after reading a
// whole citation; stray markup in it would damage the document around it.
void WriteCitationAffixes(CXmlTextWriter &w, const WT::Citation &c) {
    WriteStringElement(w, u"Prefix", c.Prefix);
    WriteStringElement(w, u"Suffix", c.Suffix);
    WriteStringElement(w, u"Pages", c.Pages);
    w.WriteRaw(c.MDL); // already whole MDL and record elements
}

// Names the root by the product active at the time of the call. Text written under one product and
// parsed under the other therefore meets a different expected root name.
std::u16string CitationXmlRoot() {
    return IsThisProductActive() ? u"Vellicor" : u"Quiverly";
}

std::string WriteCitationXml(const std::vector<WT::Citation> &citations) {
    return WriteDocument<CiteListPersist>(CitationXmlRoot(), citations);
}

int ParseCitationXml(std::string_view text, std::vector<WT::Citation> &out) {
    return ParseDocument<CiteListPersist>(text, CitationXmlRoot(), out);
}

std::string WriteLayoutXml(const WT::LayoutSpec &layout) {
    return WriteDocument<LayoutPersist>(u"QVLayout", layout);
}

int ParseLayoutXml(std::string_view text, WT::LayoutSpec &layout) {
    return ParseDocument<LayoutPersist>(text, u"QVLayout", layout);
}

std::string WriteInstantFormatXml(const WT::InstantFormatSpec &spec) {
    return WriteDocument<InstantFormatPersist>(u"QVInstantFormat", spec);
}

int ParseInstantFormatXml(std::string_view text, WT::InstantFormatSpec &spec) {
    return ParseDocument<InstantFormatPersist>(text, u"QVInstantFormat", spec);
}

std::string WriteLibrariesXml(const WT::LibrariesUsedSpec &spec) {
    return WriteDocument<LibrariesPersist>(u"QVLibraries", spec);
}

int ParseLibrariesXml(std::string_view text, WT::LibrariesUsedSpec &spec) {
    return ParseDocument<LibrariesPersist>(text, u"QVLibraries", spec);
}

std::string WriteLayoutDefaultsXml(const WT::LayoutDefaultsSpec &spec) {
    return WriteDocument<LayoutDefaultsPersist>(u"QVLayoutDefaults", spec);
}

int ParseLayoutDefaultsXml(std::string_view text, WT::LayoutDefaultsSpec &spec) {
    return ParseDocument<LayoutDefaultsPersist>(text, u"QVLayoutDefaults", spec);
}

int ParseFigureXml(std::string_view text, WT::Figure &figure) {
    return ParseDocument<FigurePersist>(text, u"FIGURE", figure);
}

// Returns false only when the root name is found in capitals and nowhere in its normal spelling.
// With Vellicor as the root, a text holding just VELLICOR gives false, while Vellicor, vellicor or
// no name at all gives true.
bool IsCitationXmlCasePreserved(const std::u16string *text) {
    if (!text)
        return true;
    const std::u16string root = CitationXmlRoot();
    if (text->find(root) != std::u16string::npos)
        return true;
    std::u16string upper = root;
    // Changing only the letters a to z is enough for both root names and does not depend on the
    // locale.
    for (char16_t &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return text->find(upper) == std::u16string::npos;
}

} // namespace penroost
