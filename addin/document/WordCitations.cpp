/*
 * Turns the word processor's own citations and sources into the add-in's citations. A field's code
 * is split into words and read as tags with switches, while each source's XML is parsed into a
 * small tree and rewritten as a record. ConvertWordCitationField joins the two: it looks up each
 * tag in the source map, and the record found there is parsed once more for author, year and id.
 * The map holds raw source XML by tag, so a source is converted only when a citation needs it.
 * SourceCache keeps such a map from its first request until the last use is released.
 */
#include "WordCitations.h"

#include "CitationFieldCodes.h"
#include "TravelingLibrary.h"
#include "VlCodePage.h"
#include "XmlPersist.h"

#include <memory>

namespace penroost {

namespace {

// ---- the code of a citation field ----

bool IsBlank(char16_t c) {
    // The no-break space 0xA0 counts as blank too, both between code words and when values are
    // trimmed.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0;
}

// Field-code words: blanks separate, double quotes group (\" inside is a quote).
std::vector<std::u16string> CodeWords(std::u16string_view code) {
    // The code CITATION "Lee 04" \p 12 gives four words: CITATION, Lee 04, \p and 12. An empty
    // pair of quotes gives an empty word, which keeps its place as a switch's argument.
    std::vector<std::u16string> words;
    size_t i = 0;
    while (i < code.size()) {
        while (i < code.size() && IsBlank(code[i]))
            ++i;
        if (i >= code.size())
            break;
        std::u16string word;
        // Quotes group only at the start of a word; inside an unquoted word a quote is an ordinary
        // character.
        if (code[i] == u'"') {
            for (++i; i < code.size() && code[i] != u'"'; ++i) {
                // The backslash is dropped only in front of a quote; any other backslash stays in
                // the word.
                if (code[i] == u'\\' && i + 1 < code.size() && code[i + 1] == u'"')
                    ++i;
                word += code[i];
            }
            // If the closing quote is missing, this steps one past the end, which the size
            // comparisons in the loops allow for.
            ++i; // the closing quote
        } else {
            while (i < code.size() && !IsBlank(code[i]))
                word += code[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Folds ASCII letters only, independent of the locale; that is enough for the keyword and the
// switch letters.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// ---- a small tree of a source's XML ----

struct Node {
    std::u16string name; // local name, without prefix
    std::u16string text;
    // Held by pointer so that a node keeps its address when the vector grows: the handlers below
    // store plain pointers to nodes.
    std::vector<std::unique_ptr<Node>> children;

    const Node *Child(std::u16string_view local) const {
        for (const auto &c : children)
            if (c->name == local)
                return c.get();
        return nullptr;
    }
    // A missing child and an empty one give the same empty string, so callers need only one test.
    std::u16string Text(std::u16string_view local) const {
        const Node *c = Child(local);
        return c ? c->text : std::u16string();
    }
};

std::u16string LocalName(const std::u16string &name) {
    const size_t colon = name.find(u':');
    return colon == std::u16string::npos ? name : name.substr(colon + 1);
}

// One handler serves one element: each child gets a node in the tree and a handler of its own, so
// the tree grows along with the parser's handler stack.
class TreePersist : public XMLPersistBase {
public:
    explicit TreePersist(Node *node) : m_node(node) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        auto child = std::make_unique<Node>();
        child->name = LocalName(name);
        Node *raw = child.get();
        m_node->children.push_back(std::move(child));
        p.PushHandler(new TreePersist(raw));
    }
    // Appends, so text that arrives in pieces or is interrupted by a child element ends up
    // together.
    void Characters(CXMLPersistParser &, std::u16string_view text) override { m_node->text.append(text); }

private:
    Node *m_node;
};

std::u16string Trimmed(std::u16string s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// "Last, First Middle" per person, or a corporate name, of a role ("Author", "Editor" ...).
std::vector<std::u16string> Names(const Node &source, std::u16string_view role) {
    std::vector<std::u16string> out;
    // The outer "Author" element is the container for all roles, and the role elements sit inside
    // it. For role "Author" the path is therefore Author, Author, NameList, Person.
    const Node *authors = source.Child(u"Author");
    const Node *roleNode = authors ? authors->Child(role) : nullptr;
    if (!roleNode)
        return out;
    // A corporate name comes first and does not end the search; persons listed beside it are still
    // added.
    if (const std::u16string corporate = Trimmed(roleNode->Text(u"Corporate")); !corporate.empty())
        out.push_back(corporate);
    const Node *list = roleNode->Child(u"NameList");
    if (!list)
        return out;
    for (const auto &person : list->children) {
        if (person->name != u"Person")
            continue;
        std::u16string name = Trimmed(person->Text(u"Last"));
        std::u16string given = Trimmed(person->Text(u"First"));
        const std::u16string middle = Trimmed(person->Text(u"Middle"));
        // Last "Lee", First "Ann" and Middle "B." become "Lee, Ann B."; without a first name the
        // middle one is used without a leading space.
        if (!middle.empty())
            given += (given.empty() ? u"" : u" ") + middle;
        if (!given.empty())
            name += u", " + given;
        if (!name.empty())
            out.push_back(name);
    }
    return out;
}

struct SourceType {
    std::u16string_view word;
    int recordType;
};
// The word processor's source types and the record types they become.
constexpr SourceType kSourceTypes[] = {
    {u"ArticleInAPeriodical", 19},
    {u"Art", 2},
    {u"Book", 6},
    {u"BookSection", 5},
    {u"Case", 7},
    {u"ConferenceProceedings", 10},
    {u"DocumentFromInternetSite", 12},
    {u"ElectronicSource", 13},
    {u"Film", 21},
    {u"InternetSite", 12},
    {u"Interview", 26},
    {u"JournalArticle", 17},
    {u"Misc", 13},
    {u"Patent", 25},
    {u"Performance", 3},
    {u"Report", 27},
    {u"SoundRecording", 3},
};

int RecordTypeOf(std::u16string_view word) {
    // The comparison is exact, including case. An empty or unknown word falls through to the type
    // that "Misc" has.
    for (const SourceType &t : kSourceTypes)
        if (t.word == word)
            return t.recordType;
    return 13; // generic
}

class RecordWriter {
public:
    void Open(std::u16string_view name) { m_out += u"<" + std::u16string(name) + u">"; }
    void Close(std::u16string_view name) { m_out += u"</" + std::u16string(name) + u">"; }
    void Element(std::u16string_view name, const std::u16string &text) {
        // Empty values write nothing, so RecordXml can pass on every field without testing it
        // first.
        if (text.empty())
            return;
        Open(name);
        m_out += EscapeXmlText(text);
        Close(name);
    }
    void List(std::u16string_view group, std::u16string_view item,
              const std::vector<std::u16string> &values) {
        if (values.empty())
            return;
        Open(group);
        for (const std::u16string &v : values)
            Element(item, v);
        Close(group);
    }
    // Adds text without escaping it, so it is meant for ready markup; values from a source go
    // through Element.
    void Raw(std::u16string_view text) { m_out += text; }
    // Moves the text out, so this is the last call on a writer.
    std::u16string Take() { return std::move(m_out); }

private:
    std::u16string m_out;
};

std::u16string RecordXml(const Node &source) {
    const int type = RecordTypeOf(Trimmed(source.Text(u"SourceType")));
    const auto text = [&](std::u16string_view local) { return Trimmed(source.Text(local)); };
    std::u16string container;
    // The order decides: the first of these that is not blank becomes the container, so a source
    // with both a journal name and a book title is filed under the journal.
    for (std::u16string_view local : {u"JournalName", u"PeriodicalTitle", u"BookTitle", u"ConferenceName",
                                      u"InternetSiteTitle", u"PublicationTitle", u"AlbumTitle"}) {
        container = text(local);
        if (!container.empty())
            break;
    }
    RecordWriter w;
    w.Open(u"record");
    w.Raw(u"<ref-type>" + vl::os::Utf8ToWide(std::to_string(type)) + u"</ref-type>");
    const std::vector<std::u16string> authors = Names(source, u"Author"), editors = Names(source, u"Editor"),
                                      translators = Names(source, u"Translator");
    // The outer element is written only if at least one list has names, because Open and Close,
    // unlike List, do not check for content.
    if (!authors.empty() || !editors.empty() || !translators.empty()) {
        w.Open(u"contributors");
        w.List(u"authors", u"author", authors);
        w.List(u"secondary-authors", u"author", editors);
        w.List(u"translated-authors", u"author", translators);
        w.Close(u"contributors");
    }
    const std::u16string title = text(u"Title"), shortTitle = text(u"ShortTitle");
    if (!title.empty() || !container.empty() || !shortTitle.empty()) {
        w.Open(u"titles");
        w.Element(u"title", title);
        w.Element(u"secondary-title", container);
        w.Element(u"short-title", shortTitle);
        w.Close(u"titles");
    }
    // 17 and 19 are the types of JournalArticle and ArticleInAPeriodical in the table above. For
    // these the container is written a second time, as the periodical's full title.
    if ((type == 17 || type == 19) && !container.empty()) {
        w.Open(u"periodical");
        w.Element(u"full-title", container);
        w.Close(u"periodical");
    }
    w.Element(u"pages", text(u"Pages"));
    w.Element(u"volume", text(u"Volume"));
    w.Element(u"number", text(u"Issue"));
    w.Element(u"edition", text(u"Edition"));
    if (const std::u16string year = text(u"Year"); !year.empty()) {
        w.Open(u"dates");
        w.Element(u"year", year);
        w.Close(u"dates");
    }
    w.Element(u"pub-location", text(u"City"));
    // Where no publisher is given, the institution takes its place.
    std::u16string publisher = text(u"Publisher");
    if (publisher.empty())
        publisher = text(u"Institution");
    w.Element(u"publisher", publisher);
    w.Element(u"isbn", text(u"StandardNumber"));
    w.Element(u"notes", text(u"Comments"));
    if (const std::u16string url = text(u"URL"); !url.empty()) {
        w.Open(u"urls");
        w.List(u"related-urls", u"url", {url});
        w.Close(u"urls");
    }
    w.Close(u"record");
    return w.Take();
}

// Keeps each "Source" element of a sources part as raw XML.
class SourcesPersist : public XMLPersistBase {
public:
    explicit SourcesPersist(std::vector<std::u16string> *out) : m_out(out) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (LocalName(name) != u"Source") {
            PushUnknownElementHandler(p);
            return;
        }
        // Only the start of the opening tag is written here; the raw handler goes on in the same
        // string. It works on the vector's last entry, so nothing may be added to the vector until
        // this element has ended.
        m_out->push_back(u"<" + name);
        PushRawXMLCStringHandler(p, m_out->back());
    }
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        // The name is written with its prefix, so that it matches the opening tag.
        if (LocalName(name) == u"Source")
            m_out->back() += u"</" + name + u">";
    }

private:
    std::vector<std::u16string> *m_out;
};

// Not a WrapperPersist: the root is matched by its local name, whatever its prefix.
class SourcesRoot : public XMLPersistBase {
public:
    explicit SourcesRoot(std::vector<std::u16string> *out) : m_out(out) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        // With any other root the list just stays empty; no error is raised.
        if (LocalName(name) == u"Sources")
            p.PushHandler(new SourcesPersist(m_out));
        else
            PushUnknownElementHandler(p);
    }

private:
    std::vector<std::u16string> *m_out;
};

// The given node stands above the document: the XML's outermost element becomes its first child,
// which is why callers go on with children.front().
bool ParseTree(std::u16string_view xml, Node &root) {
    CXMLPersistParser parser;
    return parser.Parse(vl::os::WideToUtf8(xml), new TreePersist(&root)) != 0;
}

} // namespace

std::vector<WordCitation> ParseCitationTags(std::u16string_view code) {
    const std::vector<std::u16string> words = CodeWords(code);
    std::vector<WordCitation> out;
    if (words.empty() || !EqualsNoCase(words[0], u"CITATION"))
        return out;
    size_t i = 1;
    // The first tag follows the keyword without a switch; further ones come with \m. So CITATION
    // Lee04 \p 12 \m Ray99 \n gives Lee04 with pages 12, and Ray99 with its author suppressed.
    if (i < words.size() && words[i].rfind(u"\\", 0) != 0)
        out.push_back({words[i++], false, false, {}});
    for (; i < words.size(); ++i) {
        const std::u16string &w = words[i];
        if (w.size() != 2 || w[0] != u'\\')
            continue; // a stray word
        const char16_t sw = Lower(w[1]);
        const bool hasArgument =
            sw == u'm' || sw == u'p' || sw == u'l' || sw == u'f' || sw == u's' || sw == u'v';
        // The argument is consumed even for switches that are not used further, so that one
        // looking like a switch is not taken for one.
        const std::u16string arg = hasArgument && i + 1 < words.size() ? words[++i] : std::u16string();
        if (sw == u'm') {
            if (!arg.empty())
                out.push_back({arg, false, false, {}});
            continue;
        }
        // The remaining switches apply to the latest tag; before the first tag there is nothing to
        // apply them to.
        if (out.empty())
            continue;
        WordCitation &c = out.back();
        if (sw == u'p')
            c.pages = arg;
        else if (sw == u'n')
            c.authorSuppressed = true;
        else if (sw == u'y')
            c.yearSuppressed = true;
    }
    return out;
}

std::u16string Bibform2Kwxml(std::u16string_view sourceXml) {
    Node root;
    // XML that cannot be parsed gives an empty record, which ConvertWordCitation tests for.
    if (!ParseTree(sourceXml, root) || root.children.empty())
        return {};
    return RecordXml(*root.children.front());
}

WordSources ReadSourcesPart(std::string_view utf8) {
    std::vector<std::u16string> sources;
    CXMLPersistParser parser;
    // The outcome is not checked: sources gathered before an error are still used.
    parser.Parse(utf8, new SourcesRoot(&sources));
    WordSources map;
    for (const std::u16string &xml : sources) {
        Node root;
        // A source that does not parse on its own is left out without affecting the others.
        if (!ParseTree(xml, root) || root.children.empty())
            continue;
        // The first source with a given tag wins, as when the map is built from the open document.
        map.emplace(Trimmed(root.children.front()->Text(u"Tag")), xml);
    }
    return map;
}

WT::Citation ConvertWordCitation(const WordCitation &cite, const WordSources &sources) {
    WT::Citation c;
    // Switches and pages come from the field, not the source, so they are set first and hold even
    // when the tag is unknown.
    c.ExcludeAuth = cite.authorSuppressed;
    c.ExcludeYear = cite.yearSuppressed;
    c.Pages = cite.pages;
    const auto it = sources.find(cite.tag);
    if (it == sources.end())
        return c;
    const std::u16string record = Bibform2Kwxml(it->second);
    QVRecord parsed;
    if (!record.empty() && ParseTravelingLibraryRecord(vl::os::WideToUtf8(record), parsed)) {
        c.Author = FirstAuthorName(parsed.GetField(4).Text());
        c.Year = parsed.GetField(41).Text();
        c.IDText = parsed.GetField(3).Text();
    }
    // The record is kept even if reading it back failed; author, year and id are then left unset.
    c.MDL = record;
    return c;
}

bool ConvertWordCitationField(int fieldType, std::u16string_view code, const WordSources &sources,
                              std::vector<WT::Citation> &out) {
    if (fieldType != kFieldWordCitation)
        return false;
    const std::vector<WordCitation> cites = ParseCitationTags(code);
    // A false answer leaves the output list untouched. On success the citations are added behind
    // those already in it.
    if (cites.empty())
        return false;
    for (const WordCitation &c : cites)
        out.push_back(ConvertWordCitation(c, sources));
    return true;
}

const WordSources &SourceCache::GetSources(const std::function<WordSources()> &load) {
    // A flag of its own, not a test for an empty map, so a document without sources is not loaded
    // again each time. If loading throws, the flag stays false and the next call tries again.
    if (!m_built) {
        m_sources = load ? load() : WordSources();
        m_built = true;
    }
    return m_sources;
}

void SourceCache::ReleaseUse() {
    // A release at zero does nothing. The last one empties the map, so references from GetSources
    // must not be relied on after it, and the next request loads anew.
    if (m_uses > 0 && --m_uses == 0) {
        m_sources.clear();
        m_built = false;
    }
}

} // namespace penroost
