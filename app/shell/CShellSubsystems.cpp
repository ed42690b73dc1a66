// The least the shell needs of the subsystems built on their own: nothing is loaded or
// registered until they are, and each such step says so in the start-up log.
#include "CShellSubsystems.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "CListDlg.h"
#include "CapDictionaries.h"
#include "database/model/TDBMDataBase.h"
#include "maintenance/DefinitionMerge.h"
#include "maintenance/ui/CDoUpV9Upgrade.h"
#include "maintenance/ui/CUpdateToV9Dlg.h"
#include "maintenance/ui/CVLDBDirectory.h"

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

CShellSubsystems::CShellSubsystems() = default;

CShellSubsystems::~CShellSubsystems() {
    DeleteWordLists();
}

void CShellSubsystems::CreateWordLists(const std::string &userDataFolder) {
    m_periodicals = std::make_unique<CPeriodicalDictionary>();
    m_casing = std::make_unique<CCasingDictionary>();
    std::string folder = userDataFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    m_glossary = std::make_unique<CFileBasedPhraseList>(folder + "Glossary.dat");
    Note("word lists: glossary " + folder + "Glossary.dat, periodical and casing dictionaries loaded");
}

void CShellSubsystems::DeleteWordLists() {
    // Phrases added while the program ran (the editor's "add phrase") are kept.
    if (m_glossary && m_glossary->IsModified())
        if (int error = m_glossary->SaveList(); error != 0)
            Note("word lists: the glossary was not saved: " + WordListMessage(error));
    for (int error : {m_periodicals ? m_periodicals->Save() : 0, m_casing ? m_casing->Save() : 0})
        if (error != 0)
            Note("word lists: a dictionary was not saved: " + WordListMessage(error));
    m_glossary.reset();
    m_periodicals.reset();
    m_casing.reset();
}

bool CShellSubsystems::NeedsUpgrade(TDBMDataBase &db) {
    return LacksLateFields(db) || IsOlderGeneration(db);
}

bool CShellSubsystems::LacksLateFields(TDBMDataBase &db) {
    return ::LacksLateFields(db);
}

bool CShellSubsystems::IsOlderGeneration(TDBMDataBase &db) {
    TDBMString label;
    db.GetFieldLabel(label, TDBMDataBase::kGenericType, 13);
    return label.GetString() == "Data File";
}

int CShellSubsystems::MergeBuiltInDefinition(TDBMDataBase &db) {
    return ::MergeBuiltInDefinition(db);
}

CShellSubsystems::UpgradeChoice CShellSubsystems::AskUpgrade(const std::string &displayName) {
    CUpdateToV9Dlg dlg;
    if (dlg.DoModal() != IDOK)
        return kUpgradeCancel;
    Note("upgrade of " + displayName + ": " +
         (dlg.GetChoice() == CUpdateToV9Dlg::kConvert ? "convert" : "leave"));
    return dlg.GetChoice() == CUpdateToV9Dlg::kConvert ? kUpgradeConvert : kUpgradeLeave;
}

namespace {
constexpr unsigned kHelpUpgradeName = 1122;

// The file dialog's name check knows the upgrade target only while this lives.
class CUpgradeNamingScope {
public:
    explicit CUpgradeNamingScope(const std::string &current) {
        UpgradeTargetNaming = {};
        UpgradeTargetNaming.active = true;
        UpgradeTargetNaming.currentPath = current;
    }
    ~CUpgradeNamingScope() { UpgradeTargetNaming = {}; }
    CUpgradeNamingScope(const CUpgradeNamingScope &) = delete;
    CUpgradeNamingScope &operator=(const CUpgradeNamingScope &) = delete;
};
} // namespace

journalcopy::Merger CShellSubsystems::PeriodicalMerger(CWnd *) {
    return {};
}

bool CShellSubsystems::AskUpgradeName(const std::string &displayName, CNewDBOptions &options,
                                      std::string &path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string chosen;
    {
        CUpgradeNamingScope naming(path);
        if (!BrowseForNewDatabaseFile(chosen, kHelpUpgradeName, folder, &options, displayName) ||
            chosen.empty())
            return false;
    }
    path = chosen;
    return true;
}

int CShellSubsystems::RunUpgrade(TDBMDataBase &db, const std::string &path) {
    CDoUpV9Upgrade dlg;
    const int rc = dlg.RunUpgrade(db, path);
    if (dlg.RanRebuild())
        Note("upgrade of " + path + ": rebuilt, code " + std::to_string(dlg.GetRebuildResult()));
    if (rc == 0 && dlg.WasCancelled())
        return -1;
    return rc;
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
