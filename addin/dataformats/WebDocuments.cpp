/*
 * Writes the web service's format request and reads its format result and search response through
 * small handler objects, each in charge of one kind of element. In writing, a handler emits its
 * children through the CXmlTextWriter it is given. In reading, StartChild chooses the handler for
 * a named child and pushes it on the parser, and EndChild lets the parent complete the work once
 * that child has been read. The handlers hold bare pointers into the caller's spec, result or
 * list, which therefore has to outlive the call. Style tables pass through a middle state in which
 * the runs' length fields hold start offsets.
 */
#include "WebDocuments.h"

#include "DocumentXml.h"
#include "XmlPersist.h"

#include <string>

namespace penroost {

namespace {

// ---- format request ----

class CitePersist : public XMLPersistBase {
public:
    explicit CitePersist(const WT::FormattedCitation *c) : m_c(c) {}
    void WriteAttributes(CXmlTextWriter &w) override { WriteCitationAttributes(w, *m_c); }
    void WriteContent(CXmlTextWriter &w) override {
        WriteCitationAffixes(w, *m_c);
        WriteIntElement(w, u"Footnote", m_c->Footnote);
        WriteIntElement(w, u"Contiguous", m_c->Contiguous);
        WriteIntElement(w, u"NoteID", m_c->NoteID);
    }

private:
    const WT::FormattedCitation *m_c;
};

class CitationsPersist : public XMLPersistBase {
public:
    explicit CitationsPersist(const std::vector<WT::FormattedCitation> *v) : m_v(v) {}
    void WriteContent(CXmlTextWriter &w) override {
        for (const WT::FormattedCitation &c : *m_v) {
            if (!c.Note.empty())
                continue; // notes are not formatted by the service
            CitePersist p(&c);
            w.WriteElement(u"Cite", p);
        }
    }

private:
    const std::vector<WT::FormattedCitation> *m_v;
};

class RequestPersist : public XMLPersistBase {
public:
    explicit RequestPersist(const WT::FormatSpec *spec) : m_spec(spec) {}
    void WriteContent(CXmlTextWriter &w) override {
        WriteStringElementAlways(w, u"Style", m_spec->Style);
        // The spec is const, so the number goes through a local copy whose address the handler
        // takes; the copy has to live until WriteElement returns.
        int refnum = m_spec->StartingRefnum;
        TXMLPersist<int> number(&refnum); // written even when 0
        w.WriteElement(u"StartingRefnum", number);
        CitationsPersist citations(&m_spec->Citations);
        w.WriteElement(u"Citations", citations);
    }

private:
    const WT::FormatSpec *m_spec;
};

// ---- format result ----

// One "style" element of a style table: its run, with the start offset in `length`.
class StyleElementPersist : public XMLPersistBase {
public:
    explicit StyleElementPersist(CWideStyleRun *run) : m_run(run) {}
    void Attribute(CXMLPersistParser &, const char16_t *name, const char16_t *value) override {
        // The positions in kNames are the case labels below, so a name inserted in the middle
        // would shift the meaning of the cases after it.
        static constexpr std::u16string_view kNames[] = {u"face", u"font", u"size", u"start"};
        if (!name)
            return;
        const std::u16string_view v = value ? value : u"";
        switch (FindName(kNames, std::size(kNames), name)) {
        case 0: {
            // Bit 0x80 is taken out before the number becomes flags and comes back as the add-in's
            // own bit: "130" is 0x82, which gives flag 0x02 plus kStyleSmallCaps.
            const int face = DecimalValue(v);
            uint16_t flags = static_cast<uint16_t>(face & ~0x80);
            if (face & 0x80)
                flags |= kStyleSmallCaps; // the service marks small capitals with 0x80
            m_run->flags = flags;
            break;
        }
        case 1:
            FontNumberToFace(v, *m_run);
            break;
        case 2:
            m_run->size = static_cast<uint16_t>(DecimalValue(v));
            break;
        case 3:
            m_run->length = DecimalValue(v);
            break;
        default:
            break;
        }
    }

private:
    CWideStyleRun *m_run;
};

class StyleTablePersist : public ItemListPersist {
public:
    explicit StyleTablePersist(CWideStyleRunArray *runs)
        : ItemListPersist(u"style", [runs](CXMLPersistParser &p) {
              // The run is added before its attributes are read, and the handler gets a pointer
              // into the array. Adding another run may move the array, so the pointer is good only
              // until the next "style" element begins, by which time this one has been read.
              runs->Add(CWideStyleRun());
              p.PushHandler(new StyleElementPersist(&(*runs)[runs->GetSize() - 1]));
          }) {}
};

class IndentsPersist : public ItemListPersist {
public:
    explicit IndentsPersist(std::vector<int32_t> *v)
        : ItemListPersist(u"indent", [v](CXMLPersistParser &p) {
              // The zero gives the handler an element to fill. As with the style runs, the
              // reference holds only until the next push_back, which comes with the next "indent".
              v->push_back(0);
              PushIntHandler(p, v->back());
          }) {}
};

class ReferenceDataPersist : public XMLPersistBase {
public:
    explicit ReferenceDataPersist(std::u16string *text) : m_text(text) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name != u"record") {
            PushUnknownElementHandler(p);
            return;
        }
        *m_text += u"<record";
        // The start tag was left without its ">" so that the raw handler can go on from the
        // element name in the same string; EndChild supplies the end tag. Several records in one
        // element end up one after the other in a single text.
        PushRawXMLCStringHandler(p, *m_text);
    }
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        if (name == u"record")
            *m_text += u"</record>";
    }

private:
    std::u16string *m_text;
};

// "display-text" and "styles" of one citation or bibliography entry.
class EntryPersist : public XMLPersistBase {
public:
    // A null data or indents pointer means that this kind of entry does not take that element,
    // which is then skipped as unknown. Citations pass only data, bibliography entries only
    // indents.
    EntryPersist(CStyledString *text, std::u16string *data, std::vector<int32_t> *indents)
        : m_text(text), m_data(data), m_indents(indents) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == u"display-text") {
            PushStyledStringHandler(p, *m_text);
        } else if (name == u"styles") {
            // The table describes the whole text afresh, so runs already set by "display-text" are
            // dropped; left in place, their lengths would be taken for start offsets.
            m_text->Runs().RemoveAll();
            p.PushHandler(new StyleTablePersist(&m_text->Runs()));
        } else if (name == u"reference-data" && m_data) {
            p.PushHandler(new ReferenceDataPersist(m_data));
        } else if (name == u"indents" && m_indents) {
            p.PushHandler(new IndentsPersist(m_indents));
        } else {
            PushUnknownElementHandler(p);
        }
    }
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        // The conversion waits for the end tag because a run's length depends on the start of the
        // next one. The last run is measured against the text, so "display-text" has to come
        // before "styles".
        if (name == u"styles")
            ConvertStyleStartsToLengths(*m_text);
    }

private:
    CStyledString *m_text;
    std::u16string *m_data;
    std::vector<int32_t> *m_indents;
};

class CitationsResultPersist : public ItemListPersist {
public:
    explicit CitationsResultPersist(WT::FormatResult *r)
        : ItemListPersist(u"citation", [r](CXMLPersistParser &p) {
              // Both vectors grow together, so that a citation and its record text share an index
              // if the vectors were equally long before; a citation without a record keeps an
              // empty text in its place.
              r->Citations.emplace_back();
              r->ReferenceData.emplace_back();
              p.PushHandler(new EntryPersist(&r->Citations.back(), &r->ReferenceData.back(), nullptr));
          }) {}
};

class ReferencesPersist : public ItemListPersist {
public:
    explicit ReferencesPersist(WT::FormatResult *r)
        : ItemListPersist(u"reference", [r](CXMLPersistParser &p) {
              r->References.emplace_back();
              WT::RefListItem &item = r->References.back();
              p.PushHandler(new EntryPersist(&item.Text, nullptr, &item.Indents));
          }) {}
};

class FormatResultPersist : public XMLPersistBase {
public:
    explicit FormatResultPersist(WT::FormatResult *r) : m_r(r) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == u"citations")
            p.PushHandler(new CitationsResultPersist(m_r));
        else if (name == u"reference-list")
            p.PushHandler(new ReferencesPersist(m_r));
        else
            PushUnknownElementHandler(p);
    }

private:
    WT::FormatResult *m_r;
};

// ---- search response ----

class SearchResponsePersist : public XMLPersistBase {
public:
    explicit SearchResponsePersist(std::vector<std::u16string> *list) : m_list(list) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name != u"record") {
            PushUnknownElementHandler(p);
            return;
        }
        m_list->emplace_back(u"<record");
        PushRawXMLCStringHandler(p, m_list->back());
    }
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        // The end tag goes to the last text in the list, which is the one StartChild opened for
        // this record.
        if (name == u"record" && !m_list->empty())
            m_list->back() += u"</record>";
    }

private:
    std::vector<std::u16string> *m_list;
};

class SearchResponseParent : public XMLPersistBase {
public:
    explicit SearchResponseParent(std::vector<std::u16string> *list) : m_list(list) {}
    // An "xml" element gets another handler of this same class, so "records" is found at the top
    // level as well as inside one or more "xml" wrappers.
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == u"records")
            p.PushHandler(new SearchResponsePersist(m_list));
        else if (name == u"xml")
            p.PushHandler(new SearchResponseParent(m_list));
        else
            PushUnknownElementHandler(p);
    }

private:
    std::vector<std::u16string> *m_list;
};

// Worked through on ">&#xA;  <a>": the break is found at 0, the scan passes two blanks and stops
// at "<" in position 8, a lone ">" is written and copying resumes at 8, giving "><a>".
template <class Char> std::basic_string<Char> Compact(std::basic_string_view<Char> text) {
    // Spelled out character by character so that one definition serves both character types; there
    // is no terminator, so std::size gives exactly the six characters to search for.
    static constexpr Char kBreak[] = {'>', '&', '#', 'x', 'A', ';'};
    const std::basic_string_view<Char> brk(kBreak, std::size(kBreak));
    std::basic_string<Char> out;
    out.reserve(text.size());
    size_t pos = 0;
    for (size_t at = text.find(brk); at != text.npos; at = text.find(brk, pos)) {
        size_t next = at + brk.size();
        // Only blanks are passed over. A second coded line break, other text or the end of the
        // input stops the scan, and the line break then stays as content.
        while (next < text.size() && text[next] == Char(' '))
            ++next;
        if (next < text.size() && text[next] == Char('<')) {
            out.append(text.substr(pos, at - pos));
            out.push_back(Char('>'));
            pos = next;
        } else {
            // Copies up to and including the ">" and searches on right behind it, so the kept
            // "&#xA;" is written with the next piece.
            out.append(text.substr(pos, at + 1 - pos));
            pos = at + 1;
        }
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace

std::string BuildFormatRequestXml(const WT::FormatSpec &spec) {
    std::string out;
    CXmlTextWriter w(out);
    RequestPersist p(&spec);
    w.WriteElement(u"REQUEST", p);
    return out;
}

int ParseFormatResultXml(std::string_view utf8, WT::FormatResult &result) {
    CXMLPersistParser parser;
    return parser.Parse(utf8, new WrapperPersist<FormatResultPersist>(u"manuscript", &result));
}

int ParseSearchResponseXml(std::string_view utf8, std::vector<std::u16string> &records) {
    CXMLPersistParser parser;
    return parser.Parse(utf8, new SearchResponseParent(&records));
}

// With ten characters and starts 3 and 7, a default run goes in front, the starts become 0, 3, 7
// and the lengths 3, 4, 3.
void ConvertStyleStartsToLengths(CStyledString &s) {
    CWideStyleRunArray &runs = s.Runs();
    const int32_t textLength = static_cast<int32_t>(s.GetLength());
    // No table entries: one default run over the whole text. For an empty text its length is 0,
    // and NormalizeRuns takes it out again.
    if (runs.IsEmpty()) {
        CWideStyleRun run;
        run.length = textLength;
        runs.Add(run);
    } else {
        if (runs[0].length > 0)
            runs.InsertAt(0, CWideStyleRun()); // a default run from 0
        // Has to go upwards: each step needs the next run's field while it still holds a start
        // offset.
        for (size_t i = 0; i + 1 < runs.GetSize(); ++i)
            runs[i].length = runs[i + 1].length - runs[i].length;
        CWideStyleRun &last = runs[runs.GetSize() - 1];
        last.length = textLength - last.length;
    }
    // Equal starts give a length of 0 and falling starts a negative one; either fails the check,
    // and the text then loses its styles but keeps its characters.
    s.NormalizeRuns();
}

void FontNumberToFace(std::u16string_view number, CWideStyleRun &run) {
    struct Font {
        int number;
        std::u16string_view face;
        bool symbol;
    };
    static constexpr Font kFonts[] = {
        {20, u"Times New Roman", false}, {21, u"Arial", false},       {22, u"Courier New", false},
        {23, u"Symbol", true},           {11123, u"MS Serif", false}, {11124, u"MS Sans Serif", false},
        {11125, u"Wingdings", true},
    };
    const int n = DecimalValue(number);
    for (const Font &f : kFonts) {
        if (f.number != n)
            continue;
        run.SetFace(f.face, CWideStyleRun::kFontFaceChars);
        // 2 is the Windows symbol character set; for the other faces the run's character set is
        // left as it was.
        if (f.symbol)
            run.charset = 2;
        return;
    }
}

std::string CompactXmlLineBreaks(std::string_view text) {
    return Compact<char>(text);
}

std::u16string CompactXmlLineBreaks(std::u16string_view text) {
    return Compact<char16_t>(text);
}

} // namespace penroost
