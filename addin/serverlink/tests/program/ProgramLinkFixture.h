// The real program (headless) on a bus of the test's own, reached through the add-in's link:
// a library is made and filled from a document's embedded records, then searched, resolved
// and formatted against.
#pragma once

#include "LinkTestSupport.h"
#include "ProgramBusFixture.h"
#include "ServerInterfaces.h"
#include "VLServer.h"
#include "VLSinkDispatch.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace penroost::test {

// The whole of a file, as bytes; empty when it cannot be read.
inline std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A citation carrying its own record, as a document holds it.
inline VL::Citation EmbeddedCitation(int n, const std::string &author, const std::string &year,
                                     const std::string &title) {
    VL::Citation c;
    c.Author = author;
    c.Year = year;
    c.RecNum = std::to_string(n);
    c.EmbeddedRecord = "<MDL><Ref_ID>" + std::to_string(n) + "</Ref_ID><Title_Primary>" + title +
                       "</Title_Primary><Authors_Primary>" + author + ", A.</Authors_Primary><Date_Primary>" +
                       year + "</Date_Primary></MDL>";
    return c;
}

class ProgramLinkTest : public ProgramBusFixture {
protected:
    void SetUp() override {
        ProgramBusFixture::SetUp();
        link::SetErrorReporter([this](const std::string &text) { errors.push_back(text); });
        document = NewCounted<ListDocumentSink>();
        document->citations = {EmbeddedCitation(1, "Smith", "1999", "Tides of the North Sea"),
                               EmbeddedCitation(2, "Smith", "2003", "Estuaries revisited"),
                               EmbeddedCitation(3, "Jones", "2001", "Salt marsh birds")};
        library = db + "Link.vld";
    }
    void TearDown() override {
        document->Release();
        link::SetErrorReporter({});
        SetLinkTimeouts({});
        ProgramBusFixture::TearDown();
    }
    // A new library filled with the document's three records, open in the program.
    void FillLibrary(CVLServer &server) {
        ASSERT_TRUE(server.ImportMDL(1, vlcom::Utf8ToUtf16(library), document)) << program.Log();
    }
    // Runs penroost-run with the arguments; its output (both streams) and exit code, -1 when
    // it did not start.
    int Run(const std::vector<std::string> &args, std::string &out) {
        std::vector<std::string> argv{PENROOST_RUN};
        argv.insert(argv.end(), args.begin(), args.end());
        TestProcess run;
        const std::string log = root + "/run.log";
        std::filesystem::remove(log);
        if (!run.Start(argv, log))
            return -1;
        const int code = run.WaitExit(120000);
        out = ReadText(log);
        return code;
    }

    Kestrelwood::CBaseObject<ListDocumentSink> *document = nullptr;
    std::string library;
    std::vector<std::string> errors;
};

} // namespace penroost::test
