// Loading query definitions: CQueryFactory parses the definition files of the
// definitions folder into a QueryObjectArray, makes new definitions for hosts the
// user adds by copying a shipped one, and collects the text of every failure, which
// it can write to an error report.
//
// Contract: one factory per load call; it owns its parser and error handler. The
// documents it parses pass to the CQuery objects. The XML system must be started.
// The parser never opens external entities or DTDs (a file that refers to one
// fails to load) and limits entity expansion.
// Not thread-safe; the name filter is one process-wide value without a lock.
#pragma once

#include "KelvaneApi.h"
#include "QueryArrays.h"

#include <memory>
#include <string>
#include <vector>
#include <xercesc/sax/ErrorHandler.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XercesDOMParser;
class SecurityManager;
XERCES_CPP_NAMESPACE_END

// Receives the parser's warnings and errors for the current file.
class QRY_DOMErrorHandler : public XERCES_CPP_NAMESPACE::ErrorHandler {
public:
    void warning(const XERCES_CPP_NAMESPACE::SAXParseException &e) override { note("Warning", e); }
    void error(const XERCES_CPP_NAMESPACE::SAXParseException &e) override { note("Error", e); }
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException &e) override { note("Fatal Error", e); }
    void resetErrors() override {}

    void reset() {
        failed = false;
        text.clear();
    }

    bool failed = false;
    std::string text;

private:
    void note(const char *kind, const XERCES_CPP_NAMESPACE::SAXParseException &e);
};

class KELVANE_API CQueryFactory {
public:
    CQueryFactory();
    ~CQueryFactory();
    CQueryFactory(const CQueryFactory &) = delete;
    CQueryFactory &operator=(const CQueryFactory &) = delete;

    // Loads every definition of the definitions folder that passes the name filter.
    // True when at least one was loaded.
    bool initialize_query_array(QueryObjectArray *array, const std::string &report_folder, bool write_report);
    // Makes a new definition (NEWHOST, NEWHOST1, ...) from the template and loads it;
    // true when it was loaded, with its index in *index.
    bool add_query_object(QueryObjectArray *array, int *index, const std::string &template_name,
                          const std::string &report_folder, bool write_report);

    // Parses one file and adds it to the array; false when it failed (the reason is
    // appended to errors()).
    bool load_file(QueryObjectArray *array, const std::string &path, int *index);

    // Copies the template definition to a new file with a free NEWHOST name and
    // returns that file's name with ".xml"; empty when it could not be made.
    std::string make_definition_file(const std::string &template_name);

    // Writes errors() to the report (see the .cpp for how the folder is read).
    void write_error_report(const std::string &report_folder);

    const std::string &errors() const { return errors_; }

private:
    bool make_parser();
    std::vector<std::string> definition_files() const;

    // Declared before the parser so that they outlive it.
    std::unique_ptr<XERCES_CPP_NAMESPACE::SecurityManager> security_;
    QRY_DOMErrorHandler handler_;
    std::unique_ptr<XERCES_CPP_NAMESPACE::XercesDOMParser> parser_;
    std::string errors_;
};

namespace kelvane {
// The process-wide name filter: empty passes every file; "PMQuery" passes only names
// beginning with "PMQuery"; any other filter passes every name except those.
KELVANE_API void set_name_filter(const std::string &filter);
KELVANE_API bool passes_name_filter(const std::string &file_name);
} // namespace kelvane
