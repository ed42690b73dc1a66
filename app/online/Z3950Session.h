// COnLineFarrowgate: the online search session of Z39.50 catalogues. It loads the
// Z39.50 library by file name, keeps the chosen databases in the settings, turns the
// search lines into the library's query, and imports every record the library hands
// its sink through the capture filter its database names.
//
// The library calls the sink only from Z39.50LibraryPump (FrwgPumpMessages) on this
// thread; the session runs it from a short timer while a search runs. The end of a
// search is acted on after the pump returns, never inside a library call, because
// ending renews the very objects that are calling.
//
// Ownership: the session holds one reference on each library object; the library stays
// loaded for the rest of the process once loaded. User-interface thread only.
#pragma once

#include "IBase.h"
#include "IFarrowgate.h"
#include "OnlineSession.h"

#include <string>
#include <vector>

namespace online {

// Where the Z39.50 library is loaded from (default: "libfrwgapi.so" beside the program).
void SetZ3950LibraryPath(const std::string &path);
std::string GetZ3950LibraryPath();
// Loads the library (once per process); true when its application object is there.
bool IsZ3950LibraryPresent();

// The folder of the Z39.50 capture filters ("FrwgAPI/" below the program data folder).
std::string GetZ3950Folder();

class COnLineFarrowgate;

class CZAssocSink : public CSessionSink<IFarrowgate::IAssocSink, COnLineFarrowgate> {
public:
    using CSessionSink::CSessionSink;
    VL_DECLARE_FARROWGATE_ASSOC_SINK()
};

class COnLineFarrowgate : public COnLineSession {
public:
    explicit COnLineFarrowgate(CFrameWnd *frame);
    ~COnLineFarrowgate() override;
    bool IsLoaded() const { return bool(m_app); }

    // ---- the retrieval window's operations ----
    bool OffersHostChoice() const override { return true; }
    bool SelectHosts() override;
    bool HasSelectedHost() const override;
    unsigned GetNoHostMessageId() const override;
    std::string GetNoHostMessage() const override;
    std::string GetHostsLabel() const override;
    bool RefusesSubParameters() const override { return true; }
    bool BuildQuery(TRTERetrievalParamType &params) override;
    bool AttachDatabase(TDBMDataBase *db) override;
    const std::vector<COnLineField> &GetFieldList() const override { return m_fields; }
    bool KeepsFieldOrder() const override { return true; }

    // ---- the course of a search ----
    std::string GetTitle() const override;
    bool StartSearch() override;
    int GetHitCount() override;
    bool ChooseRange(int &first, int &last) override;
    void ProcessReceived() override;
    bool EndSearch() override;
    // Busy while the library searches or still sends records, so a cancel is heard then.
    bool IsBusy() const override { return m_busy || m_assocRunning; }
    int GetRangeCount() const override { return m_last - m_first + 1; }
    int GetRecordCount() const { return m_recordCount; }
    bool IsAssociationRunning() const { return m_assocRunning; }

    // ---- the chosen databases, kept in the settings ----
    void RestoreSelection();
    void SaveSelection();
    int ChosenCount() const;

    // ---- sink events ----
    void OnAllFinished();
    void OnSearchesDone();
    void OnRecord(IFarrowgate::IDatabaseRecord *record);
    void OnStatusMessage(IFarrowgate::IStatusMsg *message);
    void OnHits(int hits);

protected:
    VL_DECLARE_LIBRARY_SESSION()

private:
    void InitLibraryObjects();
    void StopAssociations();
    void ReleaseLibraryObjects();
    void BuildFieldList();
    void CheckFinished();

    CBasePtr<IFarrowgate::IApplication> m_app;
    CBasePtr<IFarrowgate::IQuery> m_query;
    CBasePtr<IFarrowgate::IDatabases> m_chosen;
    CBasePtr<IFarrowgate::IHosts> m_hosts;
    CBasePtr<IFarrowgate::IAssocManager> m_manager;
    CBasePtr<CBaseObject<CZAssocSink>> m_sink;
    std::vector<COnLineField> m_fields;
    int m_recordCount = 0;
    int m_first = 1;
    int m_last = 0;
    bool m_assocRunning = false;
    bool m_finishPending = false;
};

} // namespace online
