// Search-result readers over expat: a stack of the open elements' names decides which
// element's text is kept.
#include "SearchResultReaders.h"

#include <expat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <strings.h>

namespace online {

namespace {

// Runs expat over `xml`; `start` sees the names of the open elements (the new one
// last) and says whether the element's text is wanted; `end` gets that text.
class StackReader {
public:
    using Wants = std::function<bool(const std::vector<std::string> &path)>;
    using Ends = std::function<void(const std::vector<std::string> &path, const std::string &text)>;

    StackReader(Wants wants, Ends ends) : m_wants(std::move(wants)), m_ends(std::move(ends)) {}

    bool Parse(const std::string &xml, std::string &error) {
        std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                            &XML_ParserFree);
        if (!parser) {
            error = "The XML parser could not be started.";
            return false;
        }
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(parser.get(), &StartElement, &EndElement);
        XML_SetCharacterDataHandler(parser.get(), &Text);
        if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK)
            return true;
        error = std::string("XML error at line ") + std::to_string(XML_GetCurrentLineNumber(parser.get())) +
                ", column " + std::to_string(XML_GetCurrentColumnNumber(parser.get())) + ": " +
                XML_ErrorString(XML_GetErrorCode(parser.get()));
        return false;
    }

private:
    static void StartElement(void *data, const XML_Char *name, const XML_Char **) {
        auto *self = static_cast<StackReader *>(data);
        self->m_path.emplace_back(name);
        self->m_wanted.push_back(self->m_wants(self->m_path));
        self->m_text.clear();
    }
    static void EndElement(void *data, const XML_Char *) {
        auto *self = static_cast<StackReader *>(data);
        if (self->m_wanted.back())
            self->m_ends(self->m_path, self->m_text);
        self->m_text.clear();
        self->m_path.pop_back();
        self->m_wanted.pop_back();
    }
    static void Text(void *data, const XML_Char *text, int length) {
        auto *self = static_cast<StackReader *>(data);
        if (!self->m_wanted.empty() && self->m_wanted.back())
            self->m_text.append(text, size_t(length));
    }

    Wants m_wants;
    Ends m_ends;
    std::vector<std::string> m_path;
    std::vector<bool> m_wanted;
    std::string m_text; // of the innermost wanted element: pieces joined
};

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
                const size_t b = text.find_first_not_of(" \t\r\n");
                if (b != std::string::npos)
                    out.ids.push_back(text.substr(b, text.find_last_not_of(" \t\r\n") + 1 - b));
            }
        });
    if (reader.Parse(xml, error))
        return true;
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
