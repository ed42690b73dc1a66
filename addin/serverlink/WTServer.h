// The add-in's client of the sibling desktop program's add-in server "Quiverly12.AddinServer":
// WTServer (WT::IServer) calls the program's dispatch members by id, WTRecordSet
// (WT::IRecordSet) its record set, IServerSinkImp (WT::IServerSink) the running program's
// notification object. Records cross as archived byte arrays of the add-in's own records,
// texts as strings; the style list and the current style come from the add-in's profile.
//
// Contract: creating a WTServer does not contact the program; every other operation connects
// first (the object model starts the program when needed) and passes failures through as
// vlcom::CComError. A reply that does not read throws and leaves the caller's out argument as
// it was. User-interface thread only.
#pragma once

#include "Dispatch.h"
#include "ServerInterfaces.h"

namespace penroost {

inline constexpr const char kSiblingServerProgId[] = "Quiverly12.AddinServer";

class WTServer : public WT::IServer {
public:
    virtual ~WTServer() = default;

    void Connect() override;
    bool SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **result, WT::IMDLSink *document) override;
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &citation, WT::IMDLSink *document,
                            int background) override;
    void FormatBibliography(WT::FormatSpec &spec) override;
    void EditRefs(const std::vector<WT::Citation> &citations) override;
    uint32_t GetMainWnd() override;
    void GetSelectedRefs(std::vector<WT::Citation> &citations) override;
    void Help(int topic) override;
    void GetStyleList(std::vector<std::u16string> &styles) override;
    std::u16string GetCurrentStyle() override;
    bool ValidateStyle(const std::u16string &style) override;
    bool ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) override;
    void SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) override;
    void GetStylePaths(std::u16string &folder, std::vector<std::u16string> &names,
                       std::vector<std::u16string> &categories) override;
    void SelectStyle(const std::u16string &style) override;
    void GetLibList(std::vector<std::u16string> &libraries) override;
    bool ExportToLibrary(int destination, const std::u16string &libraryPath,
                         const std::vector<WT::Citation> &citations) override;
    void OpenLibrary(const std::u16string &libraryPath) override;
    std::u16string GetDefaultLibraryFolder() override;
    bool IsLibraryOpen() override;
    void GetRefTypes(std::u16string &xml) override;
    bool GetFigureLayout(const std::u16string &style, WT::FigureLayoutSpec &layout) override;
    void GetRecordPreview(const std::u16string &recordXml, std::vector<CStyledString> &lines) override;

private:
    vlcom::Variant Call(vlcom::DISPID id, std::vector<vlcom::Variant> args = {});
    vlcom::CDispatchDriver m_driver;
};

class WTRecordSet : public WT::IRecordSet {
public:
    // Adopts one reference of `set`.
    explicit WTRecordSet(vlcom::IDispatch *set) { m_driver.Attach(set); }
    virtual ~WTRecordSet() = default;

    void GetRow(int index, WT::RecordSetRow &row) override;
    void GetRange(int first, int last, std::vector<WT::RecordSetRow> &rows) override;
    int Find(int startRow, int column, const std::u16string &text) override;
    void Sort(int16_t column, bool ascending) override;
    int GetCount() override;
    std::u16string GetDatabase(const WT::RecordID &id) override;
    void GetCitation(const WT::RecordID &id, WT::Citation &citation) override;
    void GetPreview(const WT::RecordID &id, std::vector<CStyledString> &lines) override;
    // Needs at least three lines (XML, image file, caption; a fourth is the kind).
    void GetFigure(const WT::RecordID &id, WT::Figure &figure) override;

private:
    vlcom::CDispatchDriver m_driver;
};

class IServerSinkImp : public WT::IServerSink {
public:
    // Adopts one reference of `program`.
    explicit IServerSinkImp(vlcom::IDispatch *program) { m_driver.Attach(program); }
    virtual ~IServerSinkImp() = default;
    void OnChangePrefs() override;
    void OnDocumentClosed(int32_t documentId) override;
    void OnRequestExit() override;

private:
    vlcom::CDispatchDriver m_driver;
};

// A new server with one reference; nothing is contacted yet.
WT::IServer *CreateWTServer();
// The running program's notification object found in the running-object table under
// `programId` (count 0: the caller adds its own reference), or null when it is not running.
// Nothing is started.
WT::IServerSink *GetRunningServerSink(const vlcom::Guid &programId);

// The style name without a final ".qvs" (in any case).
std::u16string WithoutStyleExtension(std::u16string name);

} // namespace penroost
