// Linked into every test program: before main runs, the process gets folders of its own for
// everything the programs read or write by default (home, the XDG folders, the temporary
// folder, machine settings, shared and common data), removed when it exits. ctest runs each
// test in a process of its own, so tests running side by side never share a settings file,
// a machine setting, a style folder or a fixed temporary file name, and nothing one of them
// leaves behind reaches the next. A test that needs other folders still sets its own.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProcessFolders {
public:
    ProcessFolders() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec)
            base = "/tmp";
        std::string pattern = (base / "vltest-run.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_root = pattern;
        m_owner = ::getpid();
        // Tests that run a program as another user (the office's package tool as nobody)
        // hand it folders below this one.
        ::chmod(m_root.c_str(), 0755);
        Use("HOME", "home");
        Use("XDG_CONFIG_HOME", "home/.config");
        Use("XDG_DATA_HOME", "home/.local/share");
        Use("XDG_STATE_HOME", "home/.local/state");
        Use("XDG_CACHE_HOME", "home/.cache");
        Use("VELLICOR_MACHINE_CONFIG_DIR", "machine");
        Use("VELLICOR_COMMON_DATA_DIR", "common");
        Use("VELLICOR_SHARED_DIR", "shared");
        // Last: the folders above are made in the temporary folder the run started with.
        Use("TMPDIR", "tmp");
        // Overrides of the per-user folders given to the run would be shared by every test.
        for (const char *name : {"VELLICOR_CONFIG_DIR", "VELLICOR_DATA_DIR", "VELLICOR_STATE_DIR"})
            ::unsetenv(name);
    }
    ~ProcessFolders() {
        // A child forked without exec that exits runs this too: only the owner removes.
        if (m_root.empty() || ::getpid() != m_owner)
            return;
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    ProcessFolders(const ProcessFolders &) = delete;
    ProcessFolders &operator=(const ProcessFolders &) = delete;

private:
    void Use(const char *name, const char *sub) {
        const std::string path = m_root + "/" + sub;
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        ::setenv(name, path.c_str(), 1);
    }

    std::string m_root;
    pid_t m_owner = 0;
};

// Made first of the program's static objects (and so destroyed last), before any test,
// fixture or library reads a folder.
__attribute__((init_priority(101))) const ProcessFolders gFolders;

} // namespace
