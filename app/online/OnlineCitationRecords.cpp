// Reading the citation service's records with the XML reader and a stack of open elements,
// each knowing what its text and its children become; writing them as tagged text.
#include "OnlineCitationRecords.h"
#include "shell/ShellText.h"

#include "XmlReader.h"

#include <memory>

namespace online {

namespace {

// The longest field text kept.
constexpr size_t kMaxFieldBytes = 32767;

// What an open element does with its text and children. Child picks the kind from the parent's
// kind and the element's name, Text fills the frames that collect text, and Finish turns a closed
// frame into a field or a record. A new kind has to be considered in all three.
enum class Kind {
    Document, // RESPONSE, RESULTS, RECORDS and the children of bib_* elements
    Skip,     // ignored with everything inside
    Rec,
    Field,   // one field; nested markup adds its text (Mixed)
    Author,  // a field whose initials are punctuated
    Mixed,   // markup inside a field
    Ut,      // the record id
    Links,   // the links field: its own text, and url children as fields
    Authors, // groups whose members use the group's tag
    Keywords,
    Reprint,
    Research,
    Lookup, // copyright, book_series: each child looked up
    Refs,
    Bib // bib_date, bib_vol, bib_pages: attributes looked up
};

// One open element. The tag is the field it will be written to, or the one it hands to its
// children; it stays empty where neither applies.
struct Frame {
    Kind kind;
    std::string name;
    std::string tag;
    std::string text;
};

std::string Trim(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return s; // only trimmed characters: left as it is
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool IsBlank(const std::string &s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// "Smith, JA" -> "Smith, J. A.": each character after the last space gets a period,
// and a space when another follows.
std::string PunctuateInitials(const std::string &text) {
    const size_t space = text.rfind(' ');
    // Both a comma and a space are required, so "Smith,JA" and a group name such as "Study Group"
    // come back unchanged.
    if (text.find(',') == std::string::npos || space == std::string::npos)
        return text;
    std::string out = text.substr(0, space + 1);
    for (size_t i = space + 1; i < text.size(); ++i) {
        out += text[i];
        out += '.';
        if (i + 1 < text.size())
            out += ' ';
    }
    return out;
}

// The search goes on from the cut, so text joined by a removal is not matched from before it:
// erasing "ab" from "aabb" leaves "ab". The pattern must not be empty, as it would match forever.
void EraseAll(std::string &s, const std::string &what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

// Serves one document: the stack and the record in progress are not reset between calls. It keeps
// references to the table and the output, so both must outlive it.
class Reader : public vl::xml::XmlHandler {
public:
    Reader(const CitationTagTable &table, std::deque<CitationRecord> &out) : m_table(table), m_out(out) {}

    bool Parse(const std::string &xml, std::string &error) {
        // This bottom frame belongs to no element and is not popped by a matching end tag, so the
        // root element also finds a parent on the stack.
        m_stack.push_back({Kind::Document, {}, {}, {}});
        vl::xml::XmlReader reader(*this);
        if (reader.Parse(xml))
            return true;
        error = std::string("XML error at line ") + std::to_string(reader.Line()) + ": " + reader.Error();
        return false;
    }

private:
    // An empty answer means that the table has no tag for the name, and callers then leave the
    // element or attribute out. Attributes are looked up as "element:attribute".
    std::string Lookup(const std::string &name) const {
        auto it = m_table.find(name);
        return it == m_table.end() ? std::string() : it->second;
    }

    void AddField(const std::string &tag, std::string text) {
        if (text.size() > kMaxFieldBytes)
            text.resize(kMaxFieldBytes);
        // The separator is stored with the value, so the writer only has to put the tag in front.
        // It is added after the cut and does not count toward the limit.
        m_record.emplace(tag, "  - " + text);
    }

    // Attributes must be used here, when the element opens, because the frame does not keep them.
    // They come as name and value in turn, ended by a null, hence the steps of two.
    Frame Child(const Frame &parent, const std::string &name, const char **attrs) {
        auto skip = [&] { return Frame{Kind::Skip, name, {}, {}}; };
        switch (parent.kind) {
        case Kind::Document:
            if (name == "RESPONSE" || name == "RESULTS" || name == "RECORDS")
                return {Kind::Document, name, {}, {}};
            if (name == "REC") {
                // The attribute is a fallback. When the table has a tag for "timescited", the
                // child element of that name supplies the field instead.
                if (Lookup("timescited").empty())
                    for (const char **a = attrs; a && *a; a += 2)
                        if (std::string(a[0]) == "timescited" && *a[1])
                            AddField("N1", std::string("Times Cited: ") + a[1]);
                return {Kind::Rec, name, {}, {}};
            }
            return skip();
        case Kind::Rec: {
            if (name == "bib_date" || name == "bib_vol" || name == "bib_pages") {
                for (const char **a = attrs; a && *a; a += 2) {
                    // With "bib_vol:issue" mapped to IS, an attribute issue="3" on bib_vol becomes
                    // the field IS with the value 3.
                    const std::string tag = Lookup(name + ":" + a[0]);
                    if (!tag.empty() && *a[1])
                        AddField(tag, a[1]);
                }
                // The values came from the attributes, so the element is opened as a Document, a
                // kind that collects no text.
                return {Kind::Document, name, {}, {}};
            }
            // These containers, like refs below, are recognised before the general lookup because
            // they need no tag of their own; the lookup would skip them together with their
            // children.
            if (name == "copyright" || name == "book_series")
                return {Kind::Lookup, name, {}, {}};
            if (name == "refs") {
                const std::string tag = Lookup(name + ":count");
                for (const char **a = attrs; a && *a; a += 2)
                    if (!tag.empty() && std::string(a[0]) == "count" && *a[1])
                        AddField(tag, std::string("Cited References Count: ") + a[1]);
                return {Kind::Refs, name, {}, {}};
            }
            const std::string tag = Lookup(name);
            // The table decides what is kept: an element without a tag is dropped with everything
            // inside it.
            if (tag.empty())
                return skip();
            if (name == "authors" || name == "corp_authors")
                return {Kind::Authors, name, tag, {}};
            if (name == "keywords" || name == "keywords_plus")
                return {Kind::Keywords, name, tag, {}};
            if (name == "links")
                return {Kind::Links, name, tag, {}};
            if (name == "reprint")
                return {Kind::Reprint, name, tag, {}};
            if (name == "research_addrs")
                return {Kind::Research, name, tag, {}};
            // The element needs an entry in the table to get this far, but the tag from that entry
            // is not used: the id is written under UT.
            if (name == "ut")
                return {Kind::Ut, name, "UT", {}};
            return {Kind::Field, name, tag, {}};
        }
        case Kind::Authors:
            if (name == "author" || name == "primaryauthor")
                return {Kind::Author, name, parent.tag, {}};
            return skip();
        case Kind::Keywords:
            return name == "keyword" ? Frame{Kind::Field, name, parent.tag, {}} : skip();
        case Kind::Reprint:
            if (name == "rp_author")
                return {Kind::Author, name, parent.tag, {}};
            return name == "rp_address" ? Frame{Kind::Field, name, parent.tag, {}} : skip();
        case Kind::Research:
            // Nested research elements pass the tag on, so an rs_address is found at whatever
            // depth they hold it.
            if (name == "research")
                return {Kind::Research, name, parent.tag, {}};
            return name == "rs_address" ? Frame{Kind::Field, name, parent.tag, {}} : skip();
        case Kind::Links:
            return name == "url" ? Frame{Kind::Field, name, parent.tag, {}} : skip();
        case Kind::Lookup: {
            const std::string tag = Lookup(name);
            return tag.empty() ? skip() : Frame{Kind::Field, name, tag, {}};
        }
        case Kind::Refs: {
            const std::string tag = name == "ref" ? Lookup(name) : std::string();
            return tag.empty() ? skip() : Frame{Kind::Field, name, tag, {}};
        }
        case Kind::Field:
        case Kind::Author:
        case Kind::Ut:
        case Kind::Mixed:
            // Markup may be nested to any depth in a field; it has no tag because its text goes to
            // the field around it.
            return {Kind::Mixed, name, {}, {}};
        default:
            return skip();
        }
    }

    void Finish(Frame &f) {
        switch (f.kind) {
        case Kind::Rec:
            m_out.push_back(std::move(m_record));
            // A moved-from container has no guaranteed contents, so it is cleared before the next
            // record starts to fill it.
            m_record.clear();
            break;
        case Kind::Field:
        case Kind::Author: {
            std::string text = Trim(f.text);
            // Trim returns a text of nothing but spaces unchanged, so testing for empty alone
            // would let it through as a field.
            if (text.empty() || IsBlank(text))
                break;
            if (f.kind == Kind::Author)
                text = PunctuateInitials(text);
            AddField(f.tag, text);
            break;
        }
        case Kind::Ut: {
            const std::string text = Trim(f.text);
            if (!text.empty() && !IsBlank(text))
                AddField("UT", "Orvid:" + text);
            break;
        }
        case Kind::Links: {
            // Not trimmed, unlike the other fields: ConvertLinks works on complete lines and needs
            // the line breaks, the last one included.
            std::string text = f.text;
            if (text.empty())
                break;
            for (const char *what : {"<url>", "</url>", "&UsrSecureToken=ENCRYPT_TOKEN", "Orvid:"})
                EraseAll(text, what);
            AddField(f.tag, text);
            break;
        }
        default:
            break;
        }
    }

    void StartElement(const char *name, const char **attrs) override {
        // The child is complete before the push, because the parent is passed by reference and a
        // growing stack could move it.
        Frame child = Child(m_stack.back(), name, attrs);
        m_stack.push_back(std::move(child));
    }
    void EndElement(const char *) override {
        Frame f = std::move(m_stack.back());
        m_stack.pop_back();
        Finish(f);
    }
    // Text may arrive in several pieces, so it is appended. The walk passes over Mixed frames and
    // stops at the first other one: "On <i>E. coli</i> growth" reaches its field whole, while text
    // under a Skip frame is dropped.
    void Text(std::string_view text) override {
        // Markup inside a field adds its text to the field it stands in.
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (it->kind == Kind::Mixed)
                continue;
            if (it->kind == Kind::Field || it->kind == Kind::Author || it->kind == Kind::Ut ||
                (it->kind == Kind::Links && it == m_stack.rbegin()))
                it->text.append(text);
            break;
        }
    }

    const CitationTagTable &m_table;
    std::deque<CitationRecord> &m_out;
    std::vector<Frame> m_stack;
    CitationRecord m_record;
};

// The link value with a label before each address line; complete lines only.
std::string ConvertLinks(const std::string &value) {
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t end = value.find('\n', at);
        if (end == std::string::npos)
            break;
        const std::string line = value.substr(at, end - at + 1);
        if (line.rfind("http://", 0) == 0)
            out += "RR  - " + LinkLabel(line) + ": ";
        out += line;
        at = end + 1;
    }
    return out;
}

} // namespace

// The tag is the last two characters and the name is all before the last semicolon:
// "bib_vol:issue;IS" maps "bib_vol:issue" to "IS". Entries without a semicolon, or too short for a
// tag, are passed over.
CitationTagTable MakeCitationTagTable(const std::vector<std::string> &tagMap) {
    CitationTagTable table;
    for (const std::string &entry : tagMap) {
        const size_t semi = entry.rfind(';');
        if (semi == std::string::npos || entry.size() < 2)
            continue;
        table.emplace(entry.substr(0, semi), entry.substr(entry.size() - 2));
    }
    return table;
}

bool ReadCitationRecords(const std::string &xml, const CitationTagTable &table,
                         std::deque<CitationRecord> &out, std::string &error) {
    // Records are gathered aside and replace the caller's only after the whole text has parsed; on
    // an error `out` stays as it was.
    std::deque<CitationRecord> records;
    Reader reader(table, records);
    if (!reader.Parse(xml, error))
        return false;
    out = std::move(records);
    return true;
}

std::string WriteCitationText(const std::deque<CitationRecord> &records,
                              const std::vector<std::string> &tags) {
    std::string out;
    for (const CitationRecord &record : records) {
        out += "\r\nTY  - JOUR";
        // The first tag is passed over because the type line above is fixed. The rest set the
        // order of the fields up to "ER"; a tag the record lacks writes nothing, and a field whose
        // tag is not listed is left out.
        for (size_t i = 1; i < tags.size() && tags[i] != "ER"; ++i) {
            auto [from, to] = record.equal_range(tags[i]);
            for (auto it = from; it != to; ++it) {
                out += "\r\n" + tags[i];
                out += tags[i] == "RR" ? ConvertLinks(it->second) : it->second;
            }
        }
        out += "\r\nER  -";
    }
    return out;
}

std::string LinkLabel(const std::string &line) {
    // The search runs on the lower-case copy but the label is cut from the original, which keeps
    // its capitals. The positions must therefore agree in both.
    const std::string lower = LowerAscii(line);
    for (const char *param : {"&destapp=", "?destapp=", "%26destapp%3d", "&pid=", "%26pid%3d", "?pid="}) {
        const size_t at = lower.find(param);
        if (at == std::string::npos)
            continue;
        const size_t start = at + std::string(param).size();
        const size_t end = line.find_first_of(";, \t\n\r\f&=\\/.?#", start);
        const std::string piece =
            line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A piece of 50 characters or more is no use as a label, so the remaining parameters are
        // tried before "Url" is returned.
        if (piece.size() < 50)
            return piece;
    }
    return "Url";
}

} // namespace online
