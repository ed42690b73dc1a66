// Shortcut resolution for symbolic links and desktop link files.
#include "ResolveShortcut.h"

#include <filesystem>
#include <fstream>

namespace {
// Finds a shortcut's target either by reading a symbolic link or by scanning a desktop link file,
// then applies one length check to both results. Only one level is followed, and whether the
// target exists is not checked.
constexpr size_t kMaxPath = 259;

// Decodes the %XX escapes of a file URL's path.
std::string UrlPath(const std::string &url) {
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        // "a%20b" becomes "a b"; a malformed or cut-off escape such as "%zz" or a final "%4" is
        // copied unchanged.
        if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
            path.push_back(static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            path.push_back(url[i]);
        }
    }
    return path;
}
} // namespace

long ResolveShortcut(const std::string &path, std::string &out) {
    out.clear();
    std::error_code ec;
    std::string target;
    if (std::filesystem::is_symlink(path, ec)) {
        target = std::filesystem::read_symlink(path, ec).string();
        if (ec)
            return kShortcutFail;
        // A relative target counts from the link's folder: "../c/x" in /a/b/link gives /a/c/x.
        if (!target.empty() && target[0] != '/')
            target = (std::filesystem::path(path).parent_path() / target).lexically_normal().string();
    } else {
        std::ifstream in(path);
        std::string line;
        bool entry = false, link = false;
        while (in && std::getline(in, line)) {
            // Without this, files with CR LF line ends would fail the exact comparisons below.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line[0] == '[')
                entry = line == "[Desktop Entry]";
            else if (entry && line == "Type=Link")
                link = true;
            else if (entry && line.rfind("URL=file://", 0) == 0)
                target = UrlPath(line.substr(11));
        }
        // Checked after the loop because Type and URL may come in either order.
        if (!link)
            target.clear();
    }
    if (target.empty() || target.size() > kMaxPath)
        return kShortcutFail;
    out = target;
    return kShortcutOk;
}
