// Desktop-entry lookup of a MIME type's action and expansion of its Exec line.
#include "DesktopAction.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "VlFolders.h"

namespace prismoth {

namespace {

// Finds the desktop entry that offers a verb for a MIME type and turns an Exec line into an
// argument vector. FindDesktopAction walks the folders of DesktopEntryFolders in order, has
// ReadEntry parse one .desktop file after another, and stops at the first whose lists and action
// group all match. ExpandExec is separate from the lookup: it takes the raw Exec text and a file
// name, splits first and replaces percent codes afterwards. Nothing is kept between calls, so a
// lookup reads the folders anew.
std::vector<std::string> SplitList(const std::string &text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep))
        if (!item.empty())
            out.push_back(item);
    return out;
}

// Whole items are compared, case included: "visualize" does not match "Visualize".
bool Contains(const std::vector<std::string> &list, const std::string &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The keys of one desktop entry by group.
struct EntryGroups {
    std::string mimeTypes, actions, path, actionExec, actionPath;
    bool hasActionExec = false;
};

EntryGroups ReadEntry(const std::string &file, const std::string &verb) {
    EntryGroups g;
    std::ifstream in(file);
    std::string group, line;
    const std::string actionGroup = "Desktop Action " + verb;
    while (std::getline(in, line)) {
        // std::getline leaves the '\r' of a CRLF line, which would otherwise become part of the
        // value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // For "[Desktop Entry]" the bracket is at 14, so 13 characters are taken from position
            // 1.
            group =
                line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Only the first '=' splits, so "Exec=viewer --file=%f" keeps "viewer --file=%f" as its
        // value.
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        if (group == "Desktop Entry") {
            if (key == "MimeType")
                g.mimeTypes = value;
            else if (key == "Actions")
                g.actions = value;
            else if (key == "Path")
                g.path = value;
        } else if (group == actionGroup) {
            // The flag tells an empty Exec line from a missing one; the text alone could not.
            if (key == "Exec")
                g.actionExec = value, g.hasActionExec = true;
            else if (key == "Path")
                g.actionPath = value;
        }
    }
    return g;
}

} // namespace

std::vector<std::string> DesktopEntryFolders() {
    std::vector<std::string> folders;
    const char *home = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset.
    folders.push_back((home && *home == '/') ? std::string(home) + "/applications"
                                             : vl::os::HomeFolder() + "/.local/share/applications");
    const char *dirs = std::getenv("XDG_DATA_DIRS");
    std::vector<std::string> list = SplitList(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ':');
    // SplitList leaves out empty items, so d[0] is always a real character.
    for (const std::string &d : list)
        if (d[0] == '/')
            folders.push_back(d + "/applications");
    return folders;
}

bool FindDesktopAction(const std::string &mimeType, const std::string &verb, DesktopAction &out) {
    for (const std::string &folder : DesktopEntryFolders()) {
        std::error_code ec;
        std::vector<std::string> files;
        // The error_code forms report a missing or unreadable folder in ec instead of throwing;
        // the loop then ends and the next folder is tried.
        for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::end(it);
             it.increment(ec))
            if (it->path().extension() == ".desktop")
                files.push_back(it->path().string());
        // Directory iteration has no defined order; sorting makes the choice among several
        // matching entries repeatable.
        std::sort(files.begin(), files.end());
        for (const std::string &file : files) {
            EntryGroups g = ReadEntry(file, verb);
            if (!g.hasActionExec || !Contains(SplitList(g.mimeTypes, ';'), mimeType) ||
                !Contains(SplitList(g.actions, ';'), verb))
                continue;
            out.entryFile = file;
            out.exec = g.actionExec;
            out.workingDir = g.actionPath.empty() ? g.path : g.actionPath;
            return true;
        }
    }
    return false;
}

std::vector<std::string> ExpandExec(const std::string &exec, const std::string &file) {
    // Words first: quotes group, backslash escapes inside quotes.
    struct Word {
        std::string text;
        bool quoted = false;
    };
    std::vector<Word> words;
    size_t i = 0;
    while (i < exec.size()) {
        while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t'))
            ++i;
        if (i >= exec.size())
            break;
        Word w;
        // Only a blank outside quotes ends a word, so quoted and bare pieces join: a"b c"d becomes
        // the one word "ab cd".
        while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') {
            if (exec[i] == '"') {
                w.quoted = true;
                ++i;
                bool closed = false;
                while (i < exec.size()) {
                    if (exec[i] == '\\' && i + 1 < exec.size()) {
                        w.text += exec[i + 1];
                        i += 2;
                    } else if (exec[i] == '"') {
                        ++i;
                        closed = true;
                        break;
                    } else {
                        w.text += exec[i++];
                    }
                }
                if (!closed)
                    return {};
            } else {
                w.text += exec[i++];
            }
        }
        words.push_back(std::move(w));
    }
    std::vector<std::string> argv;
    bool usedFile = false;
    for (const Word &w : words) {
        std::string arg;
        bool dropped = false;
        // Codes are replaced after the split, so blanks or quotes in the file name cannot break
        // the argument apart. A lone '%' at the end of a word is copied as it is.
        for (size_t k = 0; k < w.text.size(); ++k) {
            if (w.text[k] != '%' || k + 1 >= w.text.size()) {
                arg += w.text[k];
                continue;
            }
            char code = w.text[++k];
            if (code == '%') {
                arg += '%';
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                arg += file;
                usedFile = true;
            } else {
                dropped = true; // %i %c %k and the deprecated codes
            }
        }
        // A bare %i leaves no argument, while a quoted "" is kept as a deliberate empty one.
        if (!arg.empty() || (w.quoted && !dropped))
            argv.push_back(arg);
    }
    // Checked before the file is appended; otherwise a line of only dropped codes would make the
    // file itself the program.
    if (argv.empty())
        return {};
    if (!usedFile)
        argv.push_back(file);
    return argv;
}

} // namespace prismoth
