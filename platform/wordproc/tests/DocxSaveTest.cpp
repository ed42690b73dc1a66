// Saving a package when the disk fills part way, and the temporary copies that interrupted
// saves leave beside a document: the next save or open removes those of that document only.
#include "Docx.h"
#include "DocxPackage.h"
#include "VlTestSupport.h"
#include "WordModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wordproc;
namespace fs = std::filesystem;

namespace {

using Parts = std::vector<std::pair<std::string, std::optional<std::string>>>;

const char *const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";

// Bytes that do not compress, so that the package is as large as they are.
std::string Noise(size_t n) {
    std::mt19937 random(7);
    std::string out(n, '\0');
    for (char &c : out)
        c = static_cast<char>(random());
    return out;
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Temporaries(const fs::path &dir) {
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".vltmp") != std::string::npos)
            out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class DocxSave : public ::testing::Test {
protected:
    vltest::TempDir folder;
    const fs::path dir{folder.path()};
};

// In a child with a mount namespace of its own, a 1 MB file system holds a saved document; a
// save of 2 MB more then meets the full disk. The child reports what it saw on one line: the
// error, whether the document's bytes stayed, and the temporary files left. It ends with 77
// when it may not mount.
std::string SaveOnAFullDisk(const fs::path &dir) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(77);
        const std::string doc = (dir / "paper.docx").string();
        std::string report;
        try {
            WritePackage(doc, nullptr,
                         {{"[Content_Types].xml", kContentTypes}, {"word/media/small.bin", "x"}});
            const std::string before = ReadAll(doc);
            try {
                WritePackage(
                    doc, nullptr,
                    {{"[Content_Types].xml", kContentTypes}, {"word/media/blob.bin", Noise(2 << 20)}});
                report = "saved";
            } catch (const WordError &e) {
                report = e.what();
            }
            report += "|" + std::string(ReadAll(doc) == before ? "unchanged" : "changed");
            for (const std::string &t : Temporaries(dir))
                report += "|" + t;
        } catch (const std::exception &e) {
            report = std::string("first save failed: ") + e.what();
        }
        if (::write(pipeFds[1], report.data(), report.size()) < 0)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return "skip";
    return report;
}

TEST_F(DocxSave, AFullDiskIsNamedAndTheDocumentStaysAsItWas) {
    const std::string report = SaveOnAFullDisk(dir);
    if (report == "skip")
        GTEST_SKIP() << "this test may not mount a small file system";
    const std::string doc = (dir / "paper.docx").string();
    EXPECT_EQ(report,
              "cannot save " + doc +
                  ": the disk is full (writing word/media/blob.bin); the document was not changed|unchanged");
}

TEST_F(DocxSave, StaleTemporariesOfTheDocumentGoAtTheNextSaveOrOpen) {
    const std::string doc = (dir / "paper.docx").string();
    const Parts parts = {{"[Content_Types].xml", kContentTypes},
                         {"word/document.xml",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                          "wordprocessingml/2006/main\"><w:body/></w:document>"}};
    auto write = [&](const std::string &name) { std::ofstream(dir / name) << "part of an interrupted save"; };
    auto leftBehind = [&] {
        for (const char *name : {"paper.docx.Ab3xZ9.vltmp", "paper.docx.000000.vltmp"})
            write(name);
    };
    // Files that are not this document's stale temporaries stay whatever is done.
    const std::vector<std::string> kept = {"other.docx.Ab3xZ9.vltmp",     "paper.docx.Ab3xZ.vltmp",
                                           "paper.docx.Ab3xZ9.vltmp.bak", "xpaper.docx.Ab3xZ9.vltmp",
                                           "paper.docx.Link00.vltmp",     "paper.docx.Held00.vltmp"};
    for (const std::string &name : kept)
        if (name != "paper.docx.Link00.vltmp")
            write(name);
    fs::create_symlink(dir / "other.docx.Ab3xZ9.vltmp", dir / "paper.docx.Link00.vltmp");
    // A save under way holds its temporary file locked.
    const int held = ::open((dir / "paper.docx.Held00.vltmp").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);

    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    leftBehind();
    WritePackage(doc, nullptr, parts);
    EXPECT_EQ(Temporaries(dir), expected);

    leftBehind();
    Model model;
    ReadDocx(doc, model);
    EXPECT_EQ(Temporaries(dir), expected);
    ::close(held);
}

} // namespace
