// Loading definition files, making new definitions from a template, and the error
// report (see QueryFactory.h). The files are read by the library itself and handed
// to the parser from memory, so no path is ever taken as a URL. The parser resolves
// no external entity and no external DTD: a definition that needs one fails with
// the parser's "unable to open" error instead of reaching the file system or the
// network.

#include "QueryFactory.h"

#include "AnsiText.h"
#include "LibraryFolder.h"
#include "Query.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// Definition files are small; anything larger is not one.
constexpr size_t kMaxDefinitionBytes = 16u << 20;

std::string g_name_filter;

bool read_whole_file(const std::string &path, std::string &out, std::string &why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "The file could not be opened.";
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<size_t>(size) > kMaxDefinitionBytes) {
        why = "The file is too large to be a definition.";
        return false;
    }
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(out.data(), size)) {
        why = "The file could not be read.";
        return false;
    }
    return true;
}

bool ends_with_xml(const std::string &name) {
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".xml";
}

bool file_exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

void QRY_DOMErrorHandler::note(const char *kind, const SAXParseException &e) {
    failed = true;
    std::string file = kelvane::to_ansi(e.getSystemId());
    text += std::string(kind) + " at file " + file + ", line " + std::to_string(e.getLineNumber()) +
            ", column " + std::to_string(e.getColumnNumber()) +
            "\n   Message: " + kelvane::to_ansi(e.getMessage()) + "\n";
    // Stop the parser at the first report: the file fails anyway, and going on
    // could only spend time on a broken or hostile file.
    throw e;
}

namespace kelvane {

void set_name_filter(const std::string &filter) {
    g_name_filter = filter;
}

bool passes_name_filter(const std::string &file_name) {
    if (g_name_filter.empty())
        return true;
    bool is_pm = file_name.compare(0, 7, "PMQuery") == 0;
    return g_name_filter == "PMQuery" ? is_pm : !is_pm;
}

} // namespace kelvane

CQueryFactory::CQueryFactory() = default;
CQueryFactory::~CQueryFactory() = default;

bool CQueryFactory::make_parser() {
    try {
        parser_.reset();
        security_ = std::make_unique<SecurityManager>();
        parser_ = std::make_unique<XercesDOMParser>();
        security_->setEntityExpansionLimit(1000);
        parser_->setValidationScheme(XercesDOMParser::Val_Auto);
        parser_->setDoNamespaces(true);
        parser_->setDoSchema(false);
        parser_->setValidationSchemaFullChecking(false);
        parser_->setLoadSchema(false);
        parser_->setLoadExternalDTD(false);
        parser_->setDisableDefaultEntityResolution(true);
        parser_->setSecurityManager(security_.get());
        parser_->setCreateEntityReferenceNodes(false);
        parser_->setErrorHandler(&handler_);
        return true;
    } catch (...) {
        parser_.reset();
        errors_ += "\nErrors occured, exception thrown from trying to create new XercesDOMParser.\n\n";
        return false;
    }
}

bool CQueryFactory::load_file(QueryObjectArray *array, const std::string &path, int *index) {
    if (!array || (!parser_ && !make_parser()))
        return false;
    handler_.reset();
    std::string bytes, why;
    if (!read_whole_file(path, bytes, why)) {
        errors_ += "\nError during parsing: " + path + "\nException message is:  \n" + why + "\n\n";
        return false;
    }
    try {
        std::u16string system_id = kelvane::from_ansi(path);
        MemBufInputSource source(reinterpret_cast<const XMLByte *>(bytes.data()), bytes.size(),
                                 system_id.c_str(), false);
        parser_->parse(source);
    } catch (const OutOfMemoryException &) {
        errors_ += "\nErrors occured, threw a bad alloc exception from attempting to add new query for " +
                   path + " database.\n\n";
        return false;
    } catch (const SAXParseException &) {
        // Thrown by the error handler to stop the parser; reported below.
    } catch (const XMLException &e) {
        errors_ += "\nError during parsing: " + path + "\nException message is:  \n" +
                   kelvane::to_ansi(e.getMessage()) + "\n\n";
        return false;
    } catch (const DOMException &e) {
        errors_ += "\nDOM Error during parsing: " + path + "\nDOMException code is:  \n" +
                   std::to_string(e.code) + "\n\n";
        return false;
    } catch (...) {
        errors_ += "\nUnexpected exception during parsing: " + path + "\n\n";
        return false;
    }
    if (handler_.failed) {
        errors_ += "\nErrors occured, no output available.\n" + handler_.text;
        return false;
    }
    // A query definition is a REC document; anything else is not one of ours.
    DOMDocument *doc = parser_->getDocument();
    DOMElement *root = doc ? doc->getDocumentElement() : nullptr;
    if (!root || kelvane::to_ansi(root->getTagName()) != "REC") {
        errors_ += "\nError during parsing: " + path +
                   "\nException message is:  \nThe document element is not REC: not a query definition.\n\n";
        return false;
    }
    try {
        int at = array->add_element(parser_.get(), path);
        if (index)
            *index = at;
    } catch (const std::bad_alloc &) {
        errors_ += "\nErrors occured, threw a bad alloc exception from attempting to add new query for " +
                   path + " database.\n\n";
        return false;
    }
    return true;
}

std::vector<std::string> CQueryFactory::definition_files() const {
    std::vector<std::string> names;
    DIR *dir = opendir(kelvane::definitions_folder().c_str());
    if (!dir)
        return names;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (ends_with_xml(name) && name.size() > 4)
            names.push_back(name);
    }
    closedir(dir);
    // A stable order, whatever the file system gives.
    std::sort(names.begin(), names.end());
    return names;
}

bool CQueryFactory::initialize_query_array(QueryObjectArray *array, const std::string &report_folder,
                                           bool write_report) {
    bool failed = false;
    int loaded = 0;
    if (make_parser()) {
        std::string folder = kelvane::definitions_folder();
        for (const std::string &name : definition_files()) {
            if (!kelvane::passes_name_filter(name))
                continue;
            if (load_file(array, folder + name, nullptr))
                ++loaded;
            else
                failed = true;
        }
    } else {
        failed = true;
    }
    if (loaded == 0) {
        errors_ += "\nError occured - Make sure XML files are located in the " +
                   kelvane::definitions_folder() + " directory\n\n";
        failed = true;
    }
    if (failed && write_report)
        write_error_report(report_folder);
    parser_.reset();
    return loaded > 0;
}

bool CQueryFactory::add_query_object(QueryObjectArray *array, int *index, const std::string &template_name,
                                     const std::string &report_folder, bool write_report) {
    bool loaded = false;
    if (make_parser() && kelvane::is_safe_definition_name(template_name)) {
        std::string folder = kelvane::definitions_folder();
        for (const std::string &name : definition_files()) {
            if (name.compare(0, template_name.size(), template_name) != 0)
                continue;
            std::string made = make_definition_file(template_name);
            if (made.empty())
                continue;
            loaded = load_file(array, folder + made, index);
            break;
        }
    }
    if (!loaded) {
        errors_ += "\nError occured - Make sure XML files are located in the " +
                   kelvane::definitions_folder() + " directory\n\n";
        if (write_report)
            write_error_report(report_folder);
    }
    parser_.reset();
    return loaded;
}

std::string CQueryFactory::make_definition_file(const std::string &template_name) {
    if (!kelvane::is_safe_definition_name(template_name))
        return {};
    std::string folder = kelvane::definitions_folder();
    std::string source = folder + template_name + ".xml";
    std::string text, why;
    if (!read_whole_file(source, text, why)) {
        errors_ += "\nCould not read the template " + source + ": " + why + "\n\n";
        return {};
    }
    int k = 0;
    for (const std::string &name : definition_files())
        if (name.compare(0, 7, "NEWHOST") == 0 && name.size() >= 11 &&
            name.compare(name.size() - 4, 4, ".xml") == 0)
            ++k;
    // The first free name from NEWHOST<k> on: an existing definition is never
    // overwritten, whatever names the user's earlier hosts were given.
    for (int attempt = 0; attempt < 10000; ++attempt, ++k) {
        std::string new_name = k == 0 ? std::string("NEWHOST") : "NEWHOST" + std::to_string(k);
        std::string path = folder + new_name + ".xml";
        if (file_exists(path))
            continue;
        std::string copy;
        std::string from = ">" + template_name + "<", to = ">" + new_name + "<";
        for (size_t pos = 0;;) {
            size_t hit = text.find(from, pos);
            copy.append(text, pos, hit == std::string::npos ? std::string::npos : hit - pos);
            if (hit == std::string::npos)
                break;
            copy += to;
            pos = hit + from.size();
        }
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue; // taken meanwhile: try the next name
            errors_ += "\nCould not create the new definition " + path + "\n\n";
            return {};
        }
        size_t done = 0;
        bool ok = true;
        while (ok && done < copy.size()) {
            ssize_t w = write(fd, copy.data() + done, copy.size() - done);
            ok = w > 0;
            if (ok)
                done += static_cast<size_t>(w);
        }
        ok = (close(fd) == 0) && ok;
        if (!ok) {
            unlink(path.c_str());
            errors_ += "\nCould not write the new definition " + path + "\n\n";
            return {};
        }
        return new_name + ".xml";
    }
    return {};
}

void CQueryFactory::write_error_report(const std::string &report_folder) {
    // A folder ends in "/" or has no extension in its last component; a path whose
    // last component has one is the report file itself. (Folder names with dots,
    // such as ~/.local, are common here, so only the last component counts.)
    std::string r = report_folder.empty() ? kelvane::library_folder() : report_folder;
    std::string path, folder;
    size_t slash = r.rfind('/');
    std::string last = slash == std::string::npos ? r : r.substr(slash + 1);
    if (r.back() == '/' || last.find('.') == std::string::npos) {
        folder = r.back() == '/' ? r : r + "/";
        path = folder + "XMLErrorReport.txt";
    } else {
        path = r;
        folder = slash == std::string::npos ? std::string("./") : r.substr(0, slash + 1);
    }
    kelvane::report_message("XML Errors. Writing XMLErrorReport to disk...");
    auto write = [&]() {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << errors_;
        return static_cast<bool>(out.flush());
    };
    if (write())
        return;
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        kelvane::report_message("Attempt to write XMLErrorReport but problem creating error directory");
        return;
    }
    if (!write())
        kelvane::report_message("Attempt to write XMLErrorReport failed.");
}
