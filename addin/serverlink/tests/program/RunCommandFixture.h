// penroost-run against the real program: the library filled with the fixture's three records,
// the fixture document copied in, penroost-run started with arguments, and a document read
// back by LibreOffice (headless, a profile of the test's own) as plain text.
#pragma once

#include "ProgramLinkFixture.h"
#include "WordModel.h"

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
// The shipped numbered style the tests restyle documents to.
inline constexpr char kNumberedStyle[] = "Numbered Citation Order";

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

// Field lines without a blank at the end of a code: Writer ends each code it writes with one.
inline std::string WithoutTrailingBlanks(std::string lines) {
    for (size_t at; (at = lines.find(" \" result")) != std::string::npos;)
        lines.erase(at, 1);
    return lines;
}

class RunCommandTest : public ProgramLinkTest {
protected:
    void SetUp() override {
        ProgramLinkTest::SetUp();
        Kestrelwood::CBaseObject<CVLServer> server;
        FillLibrary(server);
        input = CopyFixture("TempCitations.docx", "Coastal.docx");
    }
    // A copy of a fixture document in the test's folder under the name `as`; its path.
    std::string CopyFixture(const std::string &fixture, const std::string &as) {
        const std::string path = root + "/" + as;
        std::filesystem::copy_file(std::string(ADDIN_RUN_TESTS) + "/fixtures/" + fixture, path);
        return path;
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

    // The document's listing without Writer's blanks after its codes and without the
    // variables that say how it was edited rather than what it holds: the instant-formatting
    // switch (Unformat turns it off, so that the citations stay unformatted) and the version
    // of the program that saved it.
    std::string ContentListing(const std::string &docx) {
        std::string listing;
        EXPECT_EQ(Run({"doc", "list", docx}, listing), 0) << listing;
        std::istringstream in(WithoutTrailingBlanks(listing));
        std::string line, kept;
        while (std::getline(in, line))
            if (line.rfind("variable \"TOLVEX.InstantFormat\"", 0) != 0 &&
                line.rfind("variable \"AppVersion\"", 0) != 0)
                kept += line + "\n";
        return kept;
    }

    // The field lines of the document as either backend writes them (without the blank
    // Writer keeps after each code).
    std::string FieldsOf(const std::string &docx) {
        std::string listing;
        EXPECT_EQ(Run({"doc", "list", docx}, listing), 0) << listing;
        return WithoutTrailingBlanks(FieldLines(listing));
    }

    // A copy of the fixture document at `output` with `text` typed before its first paragraph.
    void TypeFirst(const std::u16string &text, const std::string &output) {
        auto file = wordproc::CreateFileApplication();
        auto doc = file->GetDocuments()->Open(input);
        doc->GetRange(0, 0)->InsertBefore(text);
        doc->SaveAs(output);
        doc->Close();
    }

    std::string input;
};

} // namespace penroost::test
