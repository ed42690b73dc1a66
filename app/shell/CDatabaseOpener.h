// CDatabaseOpener: opens databases for the running program: by path, kind and mode with the
// conversion and upgrade questions and the rebuild offer, adds them to the list of open
// databases (the first one brings the database windows), reopens the previous run's
// databases, opens the command line's files and keeps the open databases as the next run's
// list. It refuses databases that are published on the web for exclusive use.
//
// Contract:
// - OpenDatabaseFile answers one of IShellServices::OpenResult.
// - It works on the host's list of open databases, settings and folders; it owns nothing.
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDBHDatabase;
class IShellHost;
class TDBMDataBase;
struct COpenDatabaseRequest;
struct CDBHRebuildReport;

class CDatabaseOpener {
public:
    explicit CDatabaseOpener(IShellHost &host) : m_host(host) {}

    int OpenDatabaseFile(COpenDatabaseRequest &request);
    // Opens the engine database; the other products' files open behind a please-wait window.
    int OpenEngineDatabase(TDBMDataBase *db, int mode);
    // Says why a native database cannot be opened as it is (code 0: its index file is
    // missing; else the damage code of the open) and offers the rebuild; true when the
    // person accepted and the rebuild finished, so that the open can be tried again.
    bool OfferRebuild(const std::string &path, const std::string &name, int code);
    int AddOpenedDatabase(std::unique_ptr<TDBMDataBase> db, uint16_t &id, int quiet);
    int AddDatabaseHandle(std::unique_ptr<CDBHDatabase> handle, uint16_t &id, int quiet);
    // 1 when the settings list the database among those published on the web.
    int IsWebPublishedDatabase(const std::string &path);
    void ReopenLastSession();
    // Opens the databases the arguments name; an argument is one path whatever it holds.
    void OpenCommandLineFiles(const std::vector<std::string> &args);
    // Writes the open databases as the previous-run entries: entries count..1 in list
    // order, 0 for the current one.
    void SaveOpenDatabaseList();
    // Whether one more database may open; when the list is full it says so (unless silent).
    bool RoomForAnotherDatabase(bool silent = false) const;

private:
    // Upgrades the older native database `db` (opened, then closed and released here), under
    // a new name when the person chooses one (`path` then changes); an open result.
    int ConvertOlderDatabase(std::unique_ptr<TDBMDataBase> &db, const std::string &name, int kind,
                             std::string &path);

    IShellHost &m_host;
};

void ShowEngineError(int code);
// The text ShowEngineError would show.
std::string EngineErrorText(int code);
// The message shown after a finished rebuild of the database named `name`: the references
// recovered, the recovery file and the lost references database (each named when there is
// one), then the rebuild's report, cut to a screenful.
std::string RebuildDoneText(const std::string &name, const CDBHRebuildReport &report);
