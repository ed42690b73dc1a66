// The persistent file: its header hooks (what WriteHeader writes, OnOpen reads
// back), the order of the hooks, failures inside them, and the whole-file
// operations.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CPFile.h"

namespace {

// A file with a small header: a magic word, the version, the two summary texts.
class HeaderFile : public CPFile {
public:
    // Close has to run here, while the object is still a HeaderFile. Called from the base
    // destructor, the virtual hooks would no longer reach these overrides, and the header would
    // not be written.
    ~HeaderFile() override { Close(); }

    // The hooks in the order they ran. Tests clear it between steps, to compare only what the next
    // call caused.
    std::vector<std::string> calls;
    bool failOpenWithFileError = false;
    bool failOpenWithOther = false;
    // The largest copy buffer that is granted; by default there is no limit.
    size_t copyBufferLimit = SIZE_MAX;
    std::vector<size_t> copyBufferAsked;

protected:
    void OnCreate() override { calls.push_back("OnCreate"); }
    // The name is noted before anything can throw, so a failing open still shows that the hook
    // ran.
    void OnOpen() override {
        calls.push_back("OnOpen");
        if (failOpenWithFileError)
            throw CFileException(CFileException::kInvalidFile, 0, GetFilePath());
        if (failOpenWithOther)
            throw std::runtime_error("damaged header");
        // When a file is created, WriteHeader runs just before this hook and leaves the position
        // behind the header, so reading has to go back to the start.
        Seek(0);
        uint32_t magic = 0;
        if (Read(&magic, 4) != 4 || magic != kMagic)
            throw CFileException(CFileException::kInvalidFile, 0, GetFilePath());
        Read(&m_version, 2);
        m_summaryTitle = ReadText();
        m_summaryComments = ReadText();
    }
    void OnClose() override { calls.push_back("OnClose"); }
    // The base version still runs after the note, so the file's own abort handling is kept.
    void OnAbort() override {
        calls.push_back("OnAbort");
        CPFile::OnAbort();
    }
    // Must write in the order in which OnOpen reads: four bytes of magic, two of version, then
    // each text as a two-byte length and its bytes. With the title "Physics", the title starts at
    // offset 6 and takes 2 + 7 bytes, so the comments start at offset 15.
    void WriteHeader() override {
        calls.push_back("WriteHeader");
        Seek(0);
        Write(&kMagic, 4);
        Write(&m_version, 2);
        WriteText(m_summaryTitle);
        WriteText(m_summaryComments);
    }
    // Plays a shortage of memory by giving null above the limit. The size is noted first, so
    // refused requests appear in the list too.
    std::unique_ptr<char[]> AllocateCopyBuffer(size_t size) override {
        copyBufferAsked.push_back(size);
        return size <= copyBufferLimit ? CPFile::AllocateCopyBuffer(size) : nullptr;
    }

private:
    static constexpr uint32_t kMagic = 0x50464C45;
    std::string ReadText() {
        uint16_t n = 0;
        Read(&n, 2);
        std::string s(n, '\0');
        Read(s.data(), n);
        return s;
    }
    // The length is stored in two bytes, so a text may have at most 65535 bytes. An empty one is
    // stored as a length of 0 with nothing after it.
    void WriteText(const std::string &s) {
        const uint16_t n = static_cast<uint16_t>(s.size());
        Write(&n, 2);
        Write(s.data(), n);
    }
};

class PersistentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vl-pfile-XXXXXX";
        fDir = ::mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(fDir); }
    std::string Path(const std::string &name) const { return fDir + "/" + name; }
    // A file that cannot be opened reads as empty text.
    static std::string Contents(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string fDir;
};

TEST_F(PersistentFileTest, HeaderWrittenByOneFileReadsBackInAnother) {
    {
        HeaderFile f;
        f.SetPath(Path("a.dat"));
        f.m_summaryTitle = "Physics";
        f.m_summaryComments = "shared library";
        f.m_version = 1030;
        f.CreateNew();
        // CreateNew writes the header and closes the file again by itself, and that close writes
        // no second header.
        EXPECT_EQ(f.calls, (std::vector<std::string>{"OnCreate", "WriteHeader", "OnClose"}));
        EXPECT_FALSE(f.IsOpen());
    }
    // A second object is used so that the texts can only have come from the file.
    HeaderFile g;
    g.SetPath(Path("a.dat"));
    ASSERT_EQ(g.Open(CPFile::modeRead | CPFile::shareDenyWrite, nullptr), 1);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"OnOpen"}));
    EXPECT_EQ(g.m_summaryTitle, "Physics");
    EXPECT_EQ(g.m_summaryComments, "shared library");
    EXPECT_EQ(g.m_version, 1030);
    EXPECT_FALSE(g.IsWritable());
    EXPECT_EQ(g.Save(), 0) << "a read-only file is not saved";
    // Open's entry is removed, which leaves only the hooks that Close runs.
    g.calls.clear();
    EXPECT_EQ(g.Close(), 1);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"OnClose"})) << "no header is written into a read-only file";
}

TEST_F(PersistentFileTest, OpenWithCreateRunsTheHooksInOrderAndCloseWritesTheHeader) {
    HeaderFile f;
    f.SetPath(Path("b.dat"));
    f.m_summaryTitle = "first";
    ASSERT_EQ(f.Open(CPFile::modeCreate | CPFile::modeReadWrite | CPFile::shareExclusive, nullptr), 1);
    // WriteHeader has to come before OnOpen: a newly created file is empty, and OnOpen refuses a
    // file without the magic word.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"OnCreate", "WriteHeader", "OnOpen"}));
    EXPECT_EQ(f.m_summaryTitle, "first");
    EXPECT_TRUE(f.IsWritable());

    f.m_summaryTitle = "saved";
    f.calls.clear();
    EXPECT_EQ(f.Save(), 1);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"WriteHeader"}));
    // The file is read from disk while `f` is still open, so Save must have passed the bytes on
    // and not just kept them in memory.
    EXPECT_NE(Contents(Path("b.dat")).find("saved"), std::string::npos);

    f.m_summaryComments = "on close";
    f.calls.clear();
    EXPECT_EQ(f.Close(), 1);
    // Closing a writable file writes the header first, so a change made since the last Save is not
    // lost.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"WriteHeader", "OnClose"}));
    EXPECT_NE(Contents(Path("b.dat")).find("on close"), std::string::npos);

    f.calls.clear();
    EXPECT_EQ(f.Close(), 0);
    EXPECT_TRUE(f.calls.empty()) << "closing a closed file runs no hook";
    EXPECT_TRUE(f.IsWritable()) << "a file that is not open counts as writable";
}

TEST_F(PersistentFileTest, FailuresDuringOpenAbortTheFile) {
    const std::string path = Path("c.dat");
    // The text is longer than four bytes, so the hook's read succeeds and it is the comparison
    // with the magic word that fails.
    std::ofstream(path) << "not a header";
    struct Case {
        const char *what;
        bool fileError, other;
        int expectCause;
    } cases[] = {
        {"a bad header read by the hook", false, false, CFileException::kInvalidFile},
        {"a file error raised by the hook", true, false, CFileException::kInvalidFile},
        {"another error keeps the caller's object as it was", false, true, CFileException::kNone},
    };
    for (const Case &c : cases) {
        HeaderFile f;
        f.SetPath(path);
        f.failOpenWithFileError = c.fileError;
        f.failOpenWithOther = c.other;
        CFileException error;
        EXPECT_EQ(f.Open(CPFile::modeRead, &error), 0) << c.what;
        EXPECT_EQ(error.m_cause, c.expectCause) << c.what;
        EXPECT_FALSE(f.IsOpen()) << c.what;
        // After a failed open the file is aborted and closed without WriteHeader, so the bytes on
        // disk stay as they were.
        EXPECT_EQ(f.calls, (std::vector<std::string>{"OnOpen", "OnAbort", "OnClose"})) << c.what;
    }
    HeaderFile missing;
    missing.SetPath(Path("missing.dat"));
    CFileException error;
    EXPECT_EQ(missing.Open(CPFile::modeRead, &error), 0);
    EXPECT_EQ(error.m_cause, CFileException::kFileNotFound);
    EXPECT_EQ(error.m_osError, ENOENT);
    EXPECT_TRUE(missing.calls.empty()) << "no hook runs when the file cannot be opened";
}

TEST_F(PersistentFileTest, WholeFileOperations) {
    HeaderFile f;
    EXPECT_FALSE(f.FileExists()) << "an empty path is never there";
    f.SetPath(Path("d.dat"));
    f.CreateNew();
    EXPECT_TRUE(f.FileExists());

    // RenameOnDisk moves the file and leaves the object's path alone; RenameAndFollow below
    // changes both. That is why SetPath is needed in between.
    f.RenameOnDisk(Path("e.dat"));
    EXPECT_FALSE(f.FileExists()) << "the path still names the old file";
    f.SetPath(Path("e.dat"));
    f.RenameAndFollow(Path("f.dat"));
    EXPECT_EQ(f.GetFilePath(), Path("f.dat"));
    EXPECT_TRUE(f.FileExists());

    f.RemoveFile();
    EXPECT_FALSE(f.FileExists());
    // Caught by hand and not with EXPECT_THROW, because the cause is checked as well.
    try {
        f.RemoveFile();
        ADD_FAILURE() << "removing a missing file raises";
    } catch (const CFileException &e) {
        EXPECT_EQ(e.m_cause, CFileException::kFileNotFound);
    }
    HeaderFile nowhere;
    nowhere.SetPath(Path("no/such/folder/g.dat"));
    EXPECT_THROW(nowhere.CreateNew(), CFileException);
    EXPECT_THROW(nowhere.SetFilePath(static_cast<const char *>(nullptr)), std::invalid_argument);
}

TEST_F(PersistentFileTest, CopyHalvesItsBufferUntilOneCanBeHad) {
    const std::string source = Path("big.dat");
    std::string bytes(10u << 20, '\0');
    // Adding i / 4096 makes neighbouring 4096-byte blocks differ, since i * 7 alone repeats every
    // 256 bytes: byte 0 is 0, byte 4096 is 1. The whole pattern starts again after 1 MiB.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    std::ofstream(source, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    HeaderFile f;
    f.SetPath(source);
    ASSERT_TRUE(f.OpenReadOnly());
    // The first request, 10 MiB, is over this limit and refused; its half, 5 MiB, is granted. The
    // 10 MiB file then needs two buffers' worth, so the copy has to go round more than once.
    f.copyBufferLimit = 5u << 20;
    f.SaveCopyAs(Path("copy.dat"));
    EXPECT_EQ(f.copyBufferAsked, (std::vector<size_t>{10u << 20, 5u << 20}));
    // Compared with == inside EXPECT_TRUE so that a failure does not print 10 MiB of bytes.
    EXPECT_TRUE(Contents(Path("copy.dat")) == bytes) << "the copy differs from its source";

    f.copyBufferLimit = 0;
    EXPECT_THROW(f.SaveCopyAs(Path("copy2.dat")), std::bad_alloc) << "no buffer at any size";

    std::ofstream(Path("empty.dat")).flush();
    HeaderFile empty;
    empty.SetPath(Path("empty.dat"));
    ASSERT_TRUE(empty.OpenReadOnly());
    // Only a request for 0 bytes could be granted now, so an empty file must copy without a real
    // buffer where the larger file above raised bad_alloc.
    empty.copyBufferLimit = 0;
    EXPECT_NO_THROW(empty.SaveCopyAs(Path("empty-copy.dat")));
    EXPECT_TRUE(std::filesystem::exists(Path("empty-copy.dat")));
    EXPECT_EQ(std::filesystem::file_size(Path("empty-copy.dat")), 0u);
}

} // namespace
