// penroost-run against the real program: the library filled with the fixture's three records,
// the fixture document copied in, penroost-run started with arguments, and a document read
// back by LibreOffice (headless, a profile of the test's own) as plain text.
#pragma once

#include "ProgramLinkFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace penroost::test {

inline constexpr char kOffice[] = "/usr/bin/soffice";
// penroost-run format's exit status when the document was saved with temporary citations left
// as typed (the fixture's "{Nobody, 1066}" names no reference).
inline constexpr int kCitationsLeft = 3;

// The lines of `penroost-run doc list` that describe fields and their citations.
inline std::string FieldLines(const std::string &listing) {
    std::istringstream in(listing);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("field ") != std::string::npos || line.find("citation ") != std::string::npos ||
            line.find("bibliography") != std::string::npos)
            out += line + "\n";
    return out;
}

// The shown text of every citation field of a `penroost-run doc list` listing, story by
// story in reading order.
inline std::vector<std::string> CitationResults(const std::string &listing) {
    std::vector<std::string> shown;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line))
        if (line.find("ADDIN TOLVEX.CITE") != std::string::npos &&
            line.find("\" result \"") != std::string::npos) {
            const size_t from = line.find("\" result \"") + 10;
            shown.push_back(line.substr(from, line.size() - from - 1));
        }
    return shown;
}

class RunCommandTest : public ProgramLinkTest {
protected:
    void SetUp() override {
        ProgramLinkTest::SetUp();
        Kestrelwood::CBaseObject<CVLServer> server;
        FillLibrary(server);
        input = root + "/Coastal.docx";
        std::filesystem::copy_file(std::string(ADDIN_RUN_TESTS) + "/fixtures/TempCitations.docx", input);
    }
    // The document as LibreOffice shows it, as plain text.
    std::string AsText(const std::string &docx) {
        const std::string folder = root + "/text";
        std::filesystem::create_directories(folder);
        TestProcess office;
        if (!office.Start({kOffice, "-env:UserInstallation=file://" + root + "/office", "--headless",
                           "--convert-to", "txt:Text", "--outdir", folder, docx},
                          root + "/office.log")) {
            ADD_FAILURE() << "LibreOffice did not start";
            return {};
        }
        EXPECT_EQ(office.WaitExit(180000), 0) << office.Log();
        return ReadText(folder + "/" + std::filesystem::path(docx).stem().string() + ".txt");
    }

    std::string input;
};

} // namespace penroost::test
