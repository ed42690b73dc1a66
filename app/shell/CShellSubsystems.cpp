// The least the shell needs of the subsystems built on their own: nothing is loaded or
// registered until they are, and each such step says so in the start-up log.
#include "CShellSubsystems.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "database/model/TDBMDataBase.h"

extern char **environ;

int CShellSubsystems::LoadPlugins(const std::string &folder, int mode) {
    Note("plug-in host: mode " + std::to_string(mode) + ", folder " + folder + ", no plug-ins loaded (the " +
         "plug-in services are not built yet)");
    return 0;
}

bool CShellSubsystems::RegisterAddinServerSink() {
    Note("add-in server sink: not registered (the automation server is not built yet)");
    return false;
}

void CShellSubsystems::RegisterClassFactories() {
    Note("automation class factories: none registered (the automation server is not built yet)");
}

void CShellSubsystems::CreateWordLists(const std::string &userDataFolder) {
    Note("word lists: periodical, casing and glossary lists are not built yet");
}

bool CShellSubsystems::NeedsUpgrade(TDBMDataBase &db) {
    TDBMString label;
    db.GetFieldLabel(label, TDBMDataBase::kGenericType, 13);
    return label.GetString() == "Data File";
}

CShellSubsystems::UpgradeChoice CShellSubsystems::AskUpgrade(const std::string &displayName) {
    // Without the upgrade the database can only be used as it is, and read only, so that
    // nothing is written in the older layout.
    Note("upgrade of " + displayName + ": the upgrade is not built yet; opened in its current format");
    return kUpgradeLeave;
}

int CShellSubsystems::RunUpgrade(TDBMDataBase &, const std::string &) {
    return -1;
}

bool CShellSubsystems::RunConfigUtility(const std::string &path, const std::string &params, int timeoutMs) {
    std::vector<std::string> args{path};
    size_t pos = 0;
    while (pos < params.size()) {
        size_t blank = params.find(' ', pos);
        std::string word = params.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
        if (!word.empty())
            args.push_back(word);
        if (blank == std::string::npos)
            break;
        pos = blank + 1;
    }
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0)
            return false;
        usleep(50 * 1000);
    }
    Note("configuration utility: still running after " + std::to_string(timeoutMs) + " ms; start-up goes on");
    return false;
}
