// The seam between the retrieval window and the online search services (Z39.50 hosts and
// web services): the abstract service the window drives in online mode, the record of a
// search line a service proposes, and the factory the online subsystem installs. Until a
// factory is installed the service list is empty and the window stays in local mode.
//
// Ownership: the retrieval document owns the service it created (deleting it ends the
// service). The service's own threads reach the window only through window messages
// (0x8078 when a search ends). User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFrameWnd;
class TDBMDataBase;
class TRTERetrievalParamType;

// A search line an online service proposes: connector (1 AND, 2 OR, 3 NOT), whether
// the connector and the field cells are locked, and the field name.
struct CRTEParameterTemplate {
    int connector = 2;
    int connectorLocked = 0;
    std::string fieldName;
    int fieldLocked = 0;
};

struct COnLineField {
    std::string name;
    int code = -1;
};

class COnLineService {
public:
    virtual ~COnLineService() = default;

    virtual bool OffersHostChoice() const { return false; }
    virtual bool SelectHosts() { return false; }
    virtual bool HasSelectedHost() const { return true; }
    virtual unsigned GetNoHostMessageId() const { return 0; }
    // The text of that message (the id's text of the service's own string table).
    virtual std::string GetNoHostMessage() const { return {}; }
    virtual std::string GetHostsLabel() const { return {}; }
    virtual bool AcceptsOrOnly() const { return false; }
    virtual bool AcceptsAndOnly() const { return false; }
    virtual bool RefusesSubParameters() const { return false; }
    virtual bool UsesSubParameterBraces() const { return true; }
    virtual bool OffersParameterTemplates() const { return false; }
    virtual void GetParameterTemplates(std::vector<CRTEParameterTemplate> &out) const {}
    virtual bool CheckQuery(TRTERetrievalParamType &params) { return true; }
    virtual bool BuildQuery(TRTERetrievalParamType &params) = 0;
    virtual bool AttachDatabase(TDBMDataBase *db) = 0;
    virtual bool RunSearch() = 0;
    virtual bool IsNotBusy() const { return true; }
    virtual bool IsSearching() const { return false; }
    // Every field a search line may name; a line's field is an index into this list.
    virtual const std::vector<COnLineField> &GetFieldList() const = 0;
    // The fields the field cells offer (a part of GetFieldList, by name).
    virtual const std::vector<COnLineField> &GetSearchFieldList() const { return GetFieldList(); }
    virtual std::vector<std::string> GetDisplayFieldList() const;
    virtual bool KeepsFieldOrder() const { return false; }
    virtual bool HasField(const std::string &name) const { return GetFieldIndex(name) != -1; }
    virtual int GetFieldCode(const std::string &name) const;
    virtual int GetFieldIndex(const std::string &name) const;
    virtual int GetTargetDatabaseId() const { return -1; }
    virtual bool HasSessionLog() const { return false; }
    virtual void ShowSessionLog() {}
};

// Creates the service of a name (an empty name: the default service) with an optional
// target database; null when it cannot be created (it has said why then).
using COnLineServiceFactory = std::function<std::unique_ptr<COnLineService>(
    const std::string &name, TDBMDataBase *target, CFrameWnd *parent)>;

// The online subsystem installs its factory and its service names (in list order).
void SetOnlineServiceFactory(COnLineServiceFactory factory, std::vector<std::string> names);
std::unique_ptr<COnLineService> CreateOnlineService(const std::string &name, TDBMDataBase *target,
                                                    CFrameWnd *parent);
const std::vector<std::string> &GetOnlineServiceNames();
// The service at index "Internet Search" / "Last Search" (default 1; an index outside the
// list gives the first); empty when there is none.
std::string GetLastOnlineServiceName();
