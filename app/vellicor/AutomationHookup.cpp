// AutomationHookup.cpp: the program's automation host and its start-up and exit steps, and
// the questions the shell asks through windows above it.
#include "AutomationHookup.h"

#include <climits>
#include <unistd.h>

#include "AddinMenu.h"
#include "AutomationClasses.h"
#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "CDatabaseCloser.h"
#include "CMainFrame.h"
#include "CShellSubsystems.h"
#include "CZorlApp.h"
#include "ComRuntime.h"
#include "PluginHookup.h"
#include "ProgramHelpers.h"
#include "RecordBuilder.h"
#include "ShellDocuments.h"
#include "StyleFiles.h"
#include "VlSettings.h"
#include "WTServerSink.h"
#include "WTSinks.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "plugins/DatabaseService.h"
#include "termlists/window/BrowserDialogs.h"
#include "ui_backend.h"

namespace {

// Connects the automation server to the running program in two halves. The host object answers the
// server's calls by forwarding them to the application object, the per-user settings and the
// interface context. The subsystem object owns that host and the plug-in start-up, and publishes
// the host through SetAutomationHost at the head of both registration steps, so either may run
// first. Both halves keep a plain reference to the application object, which must outlive them.
class CProgramAutomationHost : public IAutomationHost {
public:
    explicit CProgramAutomationHost(CZorlApp &app) : m_app(app) {}

    CDBHDatabaseList *GetDatabaseList() override { return m_app.GetDatabaseList(); }
    const TDBMDatabaseDef *GetDefaultDefinition() override { return DefaultDatabaseDefinition(); }

    // A section that does not open and a value that does not read both give the default, so the
    // caller cannot tell the two apart.
    std::string GetSettingText(const std::string &section, const std::string &name,
                               const std::string &defaultValue) override {
        vl::settings::Key key;
        std::string value;
        if (vl::settings::Key::Open(vl::settings::Root::CurrentUser, SectionPath(section), key) != 0 ||
            key.GetString(name, value) != 0)
            return defaultValue;
        return value;
    }
    void SetSettingText(const std::string &section, const std::string &name,
                        const std::string &value) override {
        vl::settings::Key key;
        if (vl::settings::Key::Create(vl::settings::Root::CurrentUser, SectionPath(section), key) == 0)
            key.SetString(name, value);
    }
    int GetSettingInt(const std::string &section, const std::string &name, int defaultValue) override {
        vl::settings::Key key;
        uint32_t value = 0;
        if (vl::settings::Key::Open(vl::settings::Root::CurrentUser, SectionPath(section), key) != 0 ||
            key.GetNumber(name, value) != 0)
            return defaultValue;
        // The setting is kept as an unsigned 32-bit number, and the cast brings negative values
        // back: 4294967295 is returned as -1.
        return static_cast<int>(value);
    }

    std::string GetStylesFolder() override { return ::GetStylesFolder(); }
    std::vector<std::string> GetRecentStyles() override { return m_app.GetRecentStyles(); }
    void AddRecentStyle(const std::string &path) override { m_app.AddToRecentStyleList(path); }
    // Writes every slot, not just the filled ones, so that paths from an earlier, longer list do
    // not survive. With two recent styles, file1 and file2 get their paths and any later slot gets
    // empty text; styles beyond kRecentStyles are not written.
    void WriteRecentStyles() override {
        const std::vector<std::string> &styles = m_app.GetRecentStyles();
        for (int i = 0; i < CZorlApp::kRecentStyles; ++i)
            SetSettingText("Recent Styles", "file" + std::to_string(i + 1),
                           i < static_cast<int>(styles.size()) ? styles[static_cast<size_t>(i)]
                                                               : std::string());
    }
    void EditStyle(const std::string &path) override {
        if (m_app.m_pOutputStyleTemplate != nullptr)
            m_app.m_pOutputStyleTemplate->OpenDocumentFile(path);
    }

    int OpenDatabaseFile(const std::string &path, int kind) override {
        COpenDatabaseRequest request;
        request.path = path;
        request.kind = kind;
        return m_app.OpenDatabaseFile(request);
    }
    int CreateDatabase(const std::string &path) override {
        std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
        if (!db)
            return 9;
        // The status is kept before Close, which runs whether or not Create succeeded, so the
        // caller gets the result of the creation. The new database is not added to the program's
        // list here.
        db->SetPath(TDBMString(path));
        const int status = db->Create(0);
        db->Close();
        return status;
    }
    int AddRecordToDatabase(const std::string &path, const VLDBRecord &record) override {
        // The engine database belongs to an entry of the program's list, so it is only borrowed
        // and must not be closed here. Status 5 covers both a missing list and a path that is not
        // found in it.
        TDBMDataBase *db = nullptr;
        if (m_app.GetDatabaseList() == nullptr ||
            m_app.GetDatabaseList()->FindEngineDatabaseByPath(path, db) != 0)
            return 5;
        return StoreRecordAsReference(record, *db);
    }

    int32_t GetMainWindowHandle() override {
        CWnd *main = m_app.m_pMainWnd;
        return main != nullptr ? static_cast<int32_t>(main->GetSafeHwnd()) : 0;
    }
    void PostCloseToMainWindow() override {
        // The close is posted, not sent, so the automation call that asked for it can return
        // before the window starts closing.
        if (CWnd *main = m_app.m_pMainWnd)
            main->PostMessage(WM_CLOSE);
    }
    void ShowHelp(int32_t topic) override { UiContext::Get().Log("help topic " + std::to_string(topic)); }
    void ShowError(const std::string &text) override {
        m_app.DoMessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
    }
    void ShowRecordList(const std::vector<uint32_t> &records) override {
        UiContext::Get().Log("add-in asked to edit " + std::to_string(records.size()) + " references");
    }
    bool BringWindowToFront(int32_t windowHandle) override {
        return UiContext::Get().Backend().RaiseForeignWindow(windowHandle);
    }
    uint16_t GetActiveListId() override {
        if (IRefListFrame *frame = GetRefListFrame(m_app))
            return frame->GetActiveListId();
        return CDBHDatabaseList::kNoId;
    }

private:
    // Reading and writing both build their key here, so they meet in the same place: section
    // "Recent Styles" becomes the settings root, a backslash and that name.
    std::string SectionPath(const std::string &section) const {
        return m_app.GetSettings().GetRootPath() + "\\" + section;
    }
    CZorlApp &m_app;
};

class CAutomationSubsystems : public CShellSubsystems {
public:
    explicit CAutomationSubsystems(CZorlApp &app) : m_app(app), m_host(app) {}
    ~CAutomationSubsystems() override {
        // Clears the published pointer while m_host still exists, and only if it is still this
        // object's host, so a host published later by another object stays in place.
        if (GetAutomationHost() == &m_host)
            SetAutomationHost(nullptr);
    }

    bool RegisterAddinServerSink() override {
        SetAutomationHost(&m_host);
        if (!vlcom::ComIsInitialized()) {
            Note("add-in server sink: no automation runtime");
            return false;
        }
        const bool ok = RegisterServerSink(new CBaseObject<WTServerSinkImp>());
        Note(ok ? "add-in server sink registered" : "add-in server sink: registration refused");
        return ok;
    }
    void RevokeAddinServerSink() override { RevokeServerSink(); }

    void RegisterClassFactories() override {
        SetAutomationHost(&m_host);
        // Started before the runtime check, so the event client runs even when there is no
        // automation runtime; only the factories and their start entries are skipped then.
        StartPnrtDatabaseEventClient();
        if (!vlcom::ComIsInitialized())
            return;
        const int count = RegisterAutomationClassFactories();
        // Clients that find the program not running start it with its automation switch.
        char self[PATH_MAX] = {};
        // readlink adds no terminating zero, so its result is used as the length:
        // "/usr/bin/vellicor" gives 17. If it fails, the start entries are left out but the
        // factories registered above stay.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            struct {
                const char *clsid, *progId;
            } entries[] = {{automation::kServerClsid, automation::kServerProgId},
                           {automation::kMatchCitationClsid, automation::kMatchCitationProgId},
                           {automation::kGenerateBibliographyClsid, automation::kGenerateBibliographyProgId},
                           {automation::kDataExchangeClsid, automation::kDataExchangeProgId}};
            for (const auto &e : entries) {
                vlcom::ServerClassRegistration reg;
                vlcom::Guid::Parse(e.clsid, reg.clsid);
                reg.progId = e.progId;
                reg.busName = "org.vellicor.Vellicor";
                reg.command = {std::string(self, static_cast<size_t>(n)), "/Automation"};
                vlcom::ComRegisterServerClass(reg);
            }
        }
        Note("automation class factories: " + std::to_string(count) + " registered");
    }
    void RevokeClassFactories() override {
        // Undoes the registration in reverse order, without asking whether the runtime was there.
        RevokeAutomationClassFactories();
        StopPnrtDatabaseEventClient();
    }

    bool IsAddinRunning() override { return ::IsAddinRunning(); }
    void AskAddin(AddinRequest request) override { RunAddinMenuCommand(request); }

    int LoadPlugins(const std::string &folder, int mode) override {
        // A database that a plug-in opened in the program's windows is closed the way the
        // user closes it, so that its windows go with it.
        KWServices::SetServiceDatabaseCloser([this](uint16_t id) { m_app.Closer().CloseDatabaseById(id); });
        return m_plugins.Load(folder, mode, [this](const std::string &line) { Note(line); });
    }
    void UnloadPlugins() override {
        // The plug-ins unload while the closer is still set, so a database they close on the way
        // out still takes its windows along. The closer is then removed because it captures this
        // object.
        m_plugins.Unload();
        KWServices::SetServiceDatabaseCloser({});
    }

    // A periodical copy of the shell (a new database's periodicals) asks through the term
    // list browser's "Merge" dialog.
    journalcopy::Merger PeriodicalMerger(CWnd *parent) override { return MergeQuestion(parent); }

private:
    CZorlApp &m_app;
    CProgramAutomationHost m_host;
    // Declared after the host so that it is destroyed first: its destructor unloads any plug-ins
    // still loaded while m_host exists.
    CPluginStartup m_plugins;
};

} // namespace

std::unique_ptr<CShellSubsystems> MakeAutomationSubsystems(CZorlApp &app) {
    return std::make_unique<CAutomationSubsystems>(app);
}
