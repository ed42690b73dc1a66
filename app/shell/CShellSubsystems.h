// The seam between the shell and the subsystems it starts but that are built on their
// own: the plug-in host, the add-in server sink, the automation class factories, the word
// lists, the database upgrade question and the configuration utility. The default
// implementation does the least the shell needs and logs what is not there yet; the real
// subsystems replace single operations by deriving from it.
//
// Ownership: the application object owns its one instance. Thread: user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "AddinCommands.h"
#include "maintenance/ui/JournalCopy.h"

class CWnd;
class TDBMDataBase;
struct CNewDBOptions;
class CFileBasedPhraseList;
class CPeriodicalDictionary;
class CCasingDictionary;

class CShellSubsystems {
public:
    using Log = std::function<void(const std::string &)>;

    CShellSubsystems();
    virtual ~CShellSubsystems();
    void SetLog(Log log) { m_log = std::move(log); }

    // Loads the plug-ins of the folder with the mode number; the number loaded.
    virtual int LoadPlugins(const std::string &folder, int mode);
    virtual void UnloadPlugins() {}
    // Registers the add-in server sink in the running-object table; true on success.
    virtual bool RegisterAddinServerSink();
    virtual void RevokeAddinServerSink() {}
    // Registers the automation class factories with the automation runtime.
    virtual void RegisterClassFactories();
    // The word-processor add-in: whether it runs (it holds its presence on the session bus),
    // and the Penroost menu's requests to it; a request does nothing when no add-in answers.
    virtual bool IsAddinRunning() { return false; }
    virtual void AskAddin(AddinRequest) {}
    virtual void RevokeClassFactories() {}
    // Periodical, casing and glossary word lists ("Glossary.dat" in the user data folder).
    virtual void CreateWordLists(const std::string &userDataFolder);
    // Saves what changed (a failed save is logged) and deletes the lists.
    virtual void DeleteWordLists();
    CFileBasedPhraseList *GetGlossary() const { return m_glossary.get(); }
    CPeriodicalDictionary *GetPeriodicalDictionary() const { return m_periodicals.get(); }
    CCasingDictionary *GetCasingDictionary() const { return m_casing.get(); }

    // Whether an opened native database needs the upgrade: its definition lacks the late
    // fields (LacksLateFields) or it is of the previous generation (IsOlderGeneration).
    virtual bool NeedsUpgrade(TDBMDataBase &db);
    // The generic type has no field 34.
    virtual bool LacksLateFields(TDBMDataBase &db);
    // Field 13 is still the older data-file field.
    virtual bool IsOlderGeneration(TDBMDataBase &db);
    // Gives the database's definition the late fields of the built-in one; 0 or a code.
    virtual int MergeBuiltInDefinition(TDBMDataBase &db);
    // The upgrade question of an older native database (dialog 14514).
    enum UpgradeChoice { kUpgradeCancel = 0, kUpgradeConvert = 1, kUpgradeLeave = 2 };
    virtual UpgradeChoice AskUpgrade(const std::string &displayName);
    // The name of the upgraded database through the new-database dialog: `path` (the
    // database being upgraded) in, the chosen base path out; choosing the same database asks
    // before it is overwritten. `options` is the record its "Advanced..." edits. False when
    // cancelled.
    virtual bool AskUpgradeName(const std::string &displayName, CNewDBOptions &options, std::string &path);
    // The "Merge" question of a periodical copy (owned by `parent`): a periodical whose form
    // differs from the entry that holds its other names. Empty (the entry stays as it was)
    // where the term list windows are not there to ask it.
    virtual journalcopy::Merger PeriodicalMerger(CWnd *parent);
    // Converts the database (open for exclusive use) in place and closes it; 0 on success,
    // -1 when the user closed the upgrade window without upgrading, 12050 when the user
    // stopped it, else the code of the step that failed.
    virtual int RunUpgrade(TDBMDataBase &db, const std::string &path);

    // Runs the configuration utility with its parameters and waits for it (at most
    // timeoutMs); true when it ran and ended with 0.
    virtual bool RunConfigUtility(const std::string &path, const std::string &params, int timeoutMs);

protected:
    void Note(const std::string &line) {
        if (m_log)
            m_log(line);
    }

private:
    Log m_log;
    std::unique_ptr<CFileBasedPhraseList> m_glossary;
    std::unique_ptr<CPeriodicalDictionary> m_periodicals;
    std::unique_ptr<CCasingDictionary> m_casing;
};
