// Repository links of file attachments: safe path components, the repository form and
// the conversion of a reference's links with copy-before-remove.
#include "RefLinks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char *kScheme = "file://";

std::string Lower(std::string s) {
    // The cast to unsigned char matters, since tolower is undefined for the negative values a
    // plain char can hold.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether `path` lies inside `root` once both are made absolute and normal.
bool IsInside(const fs::path &root, const fs::path &path) {
    // The test works on the text of the paths: "." and ".." are folded without asking the disk, so
    // the target need not exist yet.
    const fs::path r = fs::absolute(root).lexically_normal();
    const fs::path p = fs::absolute(path).lexically_normal();
    auto ri = r.begin(), pi = p.begin();
    for (; ri != r.end(); ++ri, ++pi) {
        // A root written with a trailing separator ends in an empty element, which names no folder
        // and so is not compared.
        if (ri->empty())
            continue;
        // Whole components are compared, not characters: "/repo2/a" is not inside "/repo",
        // although the text begins the same.
        if (pi == p.end() || *ri != *pi)
            return false;
    }
    return true;
}

} // namespace

std::string SafePathComponent(const std::string &text) {
    std::string out;
    // Replacement comes before trimming, so "..\a:b" first becomes ".._a_b" and then "_a_b". Bytes
    // from 0x80 up pass unchanged, which keeps UTF-8 names whole.
    for (unsigned char c : text)
        out += (c < 0x20 || c == 0x7F || std::string("/\\:*?\"<>|").find(char(c)) != std::string::npos)
                   ? '_'
                   : char(c);
    // Leading and trailing blanks and dots make names that some systems refuse or that
    // climb out of a folder.
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    size_t start = 0;
    while (start < out.size() && (out[start] == ' ' || out[start] == '.'))
        ++start;
    out = out.substr(start);
    // A text of nothing but blanks and dots, such as "..", is trimmed to nothing and becomes "_",
    // so the joined path never loses a level.
    return out.empty() ? std::string("_") : out;
}

std::string LinkPath(const std::string &link) {
    return link.rfind(kScheme, 0) == 0 ? link.substr(std::char_traits<char>::length(kScheme)) : link;
}

std::string LinkFileName(const std::string &link) {
    const std::string path = LinkPath(link);
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameLinkIgnoringCase(const std::string &a, const std::string &b) {
    return Lower(a) == Lower(b);
}

std::vector<std::string> SplitLinks(const std::string &field) {
    std::vector<std::string> links;
    size_t start = 0;
    // With a trailing ";" start equals the size, and the last round finds an empty piece and drops
    // it. "a;;b;" gives "a" and "b".
    while (start <= field.size()) {
        const size_t end = field.find(';', start);
        std::string one = field.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!one.empty())
            links.push_back(one);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return links;
}

std::string JoinLinks(const std::vector<std::string> &links) {
    std::string out;
    for (const std::string &l : links)
        out += (out.empty() ? "" : ";") + l;
    return out;
}

std::string RepositoryLink(const std::string &repository, const std::string &databaseName,
                           const std::string &refId, const std::string &fileName) {
    if (repository.empty())
        return {};
    const fs::path root(repository);
    const fs::path target =
        root / SafePathComponent(databaseName) / SafePathComponent(refId) / SafePathComponent(fileName);
    // A second guard behind the cleaned components; callers must treat the empty answer as no
    // target.
    if (!IsInside(root, target))
        return {};
    return kScheme + target.string();
}

LinkConversion ConvertLinks(const std::string &field, const std::string &repository,
                            const std::string &databaseName, const std::string &refId,
                            const DuplicateNameChooser &chooseName) {
    LinkConversion result;
    std::vector<std::string> links = SplitLinks(field);
    // The loop walks a copy because links itself loses and gains entries on the way.
    const std::vector<std::string> original = links;
    for (const std::string &link : original) {
        const std::string asIs = RepositoryLink(repository, databaseName, refId, LinkFileName(link));
        // A link already in its repository place stays as it is and counts neither as converted
        // nor as failed.
        if (!asIs.empty() && SameLinkIgnoringCase(link, asIs))
            continue;
        std::error_code ec;
        const fs::path source(LinkPath(link));
        // The error_code overload reports trouble without throwing, so a missing file or a folder
        // only adds to the failures and the other links still get their turn.
        if (!fs::is_regular_file(source, ec)) {
            ++result.failed;
            continue;
        }
        std::string name = LinkFileName(link);
        bool replace = false;
        std::string target = RepositoryLink(repository, databaseName, refId, name);
        if (!target.empty() && fs::exists(LinkPath(target), ec)) {
            // Without a chooser the default choice has an empty name, so a name clash then counts
            // as failed and the file in the repository is left alone.
            const DuplicateChoice choice = chooseName ? chooseName(name) : DuplicateChoice{};
            if (choice.name.empty()) {
                ++result.failed;
                continue;
            }
            replace = choice.replace;
            // With replace the original name is kept, and the chosen name only has to be non-empty
            // to mean "go on".
            name = replace ? name : choice.name;
            target = RepositoryLink(repository, databaseName, refId, name);
        }
        if (target.empty()) {
            ++result.failed;
            continue;
        }
        const fs::path dest(LinkPath(target));
        fs::create_directories(dest.parent_path(), ec);
        // A newly chosen name is not looked up again before this. If it is taken too, copy_file
        // without the overwrite option reports an error and the link counts as failed.
        const bool copied =
            !ec && fs::copy_file(source, dest,
                                 replace ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
        if (!copied || ec) {
            ++result.failed; // the old link stays, and so does a replaced file's link
            continue;
        }
        // Only now does the field change: the old link goes, the repository link stays once.
        links.erase(std::remove(links.begin(), links.end(), link), links.end());
        // New links go to the end: when only "a" of "a;b" is converted, the field becomes "b"
        // followed by the new link for "a".
        if (std::none_of(links.begin(), links.end(),
                         [&](const std::string &l) { return SameLinkIgnoringCase(l, target); }))
            links.push_back(target);
        ++result.converted;
    }
    result.field = JoinLinks(links);
    return result;
}
