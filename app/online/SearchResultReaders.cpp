// Search-result readers over the XML reader: a stack of the open elements' names decides which
// element's text is kept.
#include "SearchResultReaders.h"

#include "XmlReader.h"

#include <cstdlib>
#include <functional>
#include <strings.h>

namespace online {

namespace {

// Runs the XML reader over `xml`; `start` sees the names of the open elements (the new one
// last) and says whether the element's text is wanted; `end` gets that text.
class StackReader : public vl::xml::XmlHandler {
public:
    using Wants = std::function<bool(const std::vector<std::string> &path)>;
    using Ends = std::function<void(const std::vector<std::string> &path, const std::string &text)>;

    StackReader(Wants wants, Ends ends) : m_wants(std::move(wants)), m_ends(std::move(ends)) {}

    // Returns false with the parser's position and message in `error`; on success `error` is left
    // alone. Callbacks may already have delivered values before a failure, so callers must discard
    // what they collected.
    bool Parse(const std::string &xml, std::string &error) {
        vl::xml::XmlReader reader(*this);
        if (reader.Parse(xml))
            return true;
        error = std::string("XML error at line ") + std::to_string(reader.Line()) + ", column " +
                std::to_string(reader.Column()) + ": " + reader.Error();
        return false;
    }

private:
    void StartElement(const char *name, const char **) override {
        // The name is pushed before the question is asked, so `m_wants` sees the full path
        // including the new element. The answer is stored beside it, which keeps both stacks at
        // the same depth.
        m_path.emplace_back(name);
        m_wanted.push_back(m_wants(m_path));
        // Text is not kept per level: a wanted element that has children reports only what follows
        // its last child. The readers below therefore ask for elements that hold plain text.
        m_text.clear();
    }
    void EndElement(const char *) override {
        // The callback must run before the pops, as it needs the same path that `m_wants` saw.
        if (m_wanted.back())
            m_ends(m_path, m_text);
        m_text.clear();
        m_path.pop_back();
        m_wanted.pop_back();
    }
    void Text(std::string_view text) override {
        // The stack is empty outside the root element, where back() would be undefined.
        if (!m_wanted.empty() && m_wanted.back())
            m_text.append(text);
    }

    Wants m_wants;
    Ends m_ends;
    std::vector<std::string> m_path;
    std::vector<bool> m_wanted;
    std::string m_text; // of the innermost wanted element: pieces joined
};

// Matches the whole path from the root, names compared with case; a longer or shorter path never
// matches.
bool Is(const std::vector<std::string> &path, std::initializer_list<const char *> names) {
    if (path.size() != names.size())
        return false;
    size_t i = 0;
    for (const char *n : names)
        if (path[i++] != n)
            return false;
    return true;
}

} // namespace

std::string PubMedSearchResult::IdListText() const {
    std::string out;
    for (const std::string &id : ids) {
        if (!out.empty())
            out += ',';
        out += id;
    }
    return out;
}

bool ReadPubMedSearchResult(const std::string &xml, PubMedSearchResult &out, std::string &error) {
    out = PubMedSearchResult();
    // The depth of exactly two keeps a Count further down, such as eSearchResult/X/Count, from
    // overwriting the total.
    auto isCount = [](const std::vector<std::string> &p) {
        return p.size() == 2 && p[0] == "eSearchResult" && strcasecmp(p[1].c_str(), "Count") == 0;
    };
    StackReader reader(
        [&](const auto &p) {
            return isCount(p) || Is(p, {"eSearchResult", "IdList", "Id"});
        },
        [&](const auto &p, const std::string &text) {
            if (isCount(p)) {
                out.count = std::atoi(text.c_str());
            } else {
                // Ids are stored without surrounding white space, and an Id holding nothing else
                // is skipped, so IdListText gets no empty entries.
                const size_t b = text.find_first_not_of(" \t\r\n");
                if (b != std::string::npos)
                    out.ids.push_back(text.substr(b, text.find_last_not_of(" \t\r\n") + 1 - b));
            }
        });
    if (reader.Parse(xml, error))
        return true;
    // Ids read before the error are already in `out`; clearing it keeps a partial list from the
    // caller.
    out = PubMedSearchResult();
    return false;
}

bool ReadCitationSearchResult(const std::string &xml, CitationSearchResult &out, std::string &error) {
    out = CitationSearchResult();
    // Every element above the value is RESPONSE or RESULTS.
    auto target = [](const std::vector<std::string> &p) -> int {
        for (size_t i = 0; i + 1 < p.size(); ++i)
            if (p[i] != "RESPONSE" && p[i] != "RESULTS")
                return 0;
        return p.back() == "COUNT" ? 1 : p.back() == "SHOWN" ? 2 : 0;
    };
    StackReader reader([&](const auto &p) { return target(p) != 0; },
                       [&](const auto &p, const std::string &text) {
                           (target(p) == 1 ? out.count : out.shown) = std::atoi(text.c_str());
                       });
    if (reader.Parse(xml, error))
        return true;
    out = CitationSearchResult();
    return false;
}

} // namespace online
