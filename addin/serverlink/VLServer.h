// The add-in's client of the main program's add-in server "Vellicor12.AddinServer":
// CVLServer (VL::IServer) calls the server's dispatch members 1 to 21 by id, CVLRecordSet
// (VL::IRecordSet) the record set's members 1 to 8; records cross as archived byte arrays,
// call-backs through the dispatch objects of VLSinkDispatch.h. GetStyleList and
// GetCurrentStyle read the main program's settings and make no call; a citation that is only
// a note is answered without one.
//
// Contract: a CVLServer connects on its first call (the object model starts the main program
// when it is not running) and stays connected until it goes; connection failures and failed
// calls throw vlcom::CComError before any argument is archived and pass through unchanged. A
// reply that is not a byte array, or whose archive does not read, throws (E_INVALIDARG or
// the automation error of the archive) and leaves the caller's out argument as it was. A
// formatting request whose call failed is ended at once (its sink hears OnAbort, the sink
// object is revoked). User-interface thread only.
#pragma once

#include "Dispatch.h"
#include "VLServerInterfaces.h"

#include <string>

namespace penroost {

// Style settings of the main program (settings key "Software\Orvid Kestrelwood\Vellicor 12.0").
// Up to ten recent styles ("Recent Styles", file1 .. file10) as style names, sorted without
// regard to case.
std::vector<std::u16string> ReadRecentStyles();
// "Penroost"/"Current Style" as a style name; "Modern Language Association" when unset.
std::u16string ReadCurrentStyle();
// The folder of output styles (with a final slash): the machine's content folder "Styles/"
// when it exists (a value of 130 characters or more is not read), else the program's
// application path "Styles/", else the shared documents' "Vellicor 12/Styles/"; when none
// exists, the application path's form.
std::string AddinStylesFolder();
// The file title when the path lies in the styles folder (compared without regard to case),
// else the path unchanged.
std::u16string StyleNameFromPath(const std::string &path);

class CVLServer : public VL::IServer {
public:
    CVLServer() = default;
    virtual ~CVLServer() = default;

    // Creates the server object when none is held; throws CComError with the creation's status.
    void Connect();
    bool IsConnected() const { return static_cast<bool>(m_driver); }

    bool SearchLibrary(const std::u16string &text, VL::IRecordSet **result, VL::IMDLSink *document) override;
    bool ResolveUnformatted(const std::u16string &text, VL::Citation &citation, VL::IMDLSink *document,
                            int background) override;
    void FormatBibliography(const VL::FormatSpec &spec, VL::IFormatSink *sink) override;
    void EditRefs(const std::vector<VL::Citation> &citations) override;
    int32_t GetMainWnd() override;
    void GetSelectedRefs(std::vector<VL::Citation> &citations) override;
    void Help(int32_t topic) override;
    void GetStyleList(std::vector<std::u16string> &styles) override;
    std::u16string GetCurrentStyle() override;
    bool ValidateStyle(const std::u16string &style) override;
    bool ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) override;
    void SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) override;
    void GetLayoutDefaults(VL::LayoutSpec &layout) override;
    void GetStylePaths(std::u16string &folder) override;
    void SetStyleList(const std::vector<std::u16string> &styles) override;
    void EditStyle(const std::u16string &style) override;
    void GetRefTypes(std::u16string &xml) override;
    void GetLibList(std::vector<std::u16string> &libraries) override;
    bool ImportMDL(int32_t destination, const std::u16string &libraryPath, VL::IMDLSink *document) override;
    void OpenLibrary(const std::u16string &path) override;
    std::u16string GetDefaultLibraryFolder() override;

private:
    vlcom::Variant Call(vlcom::DISPID id, std::vector<vlcom::Variant> args = {});
    // Connects, then calls a member whose one argument is its answer; that answer.
    vlcom::Variant CallForAnswer(vlcom::DISPID id);

    vlcom::CDispatchDriver m_driver;
    // Whose bus name answers the server, so that a formatting request can notice its end.
    std::string m_busName, m_owner;
};

class CVLRecordSet : public VL::IRecordSet {
public:
    // Adopts one reference of `set`.
    explicit CVLRecordSet(vlcom::IDispatch *set) { m_driver.Attach(set); }
    virtual ~CVLRecordSet() = default;

    void GetRow(int32_t index, VL::RecordSetRow &row) override;
    void GetRange(int32_t first, int32_t last, std::vector<VL::RecordSetRow> &rows) override;
    int32_t Find(int32_t startRow, int32_t second, const std::u16string &text) override;
    void Sort(int16_t column, bool ascending) override;
    int32_t GetCount() override;
    std::u16string GetDatabase(const VL::RecordID &id) override;
    VL::Citation GetCitation(const VL::RecordID &id) override;
    void GetPreview(const VL::RecordID &id, std::vector<CStyledString> &lines) override;

private:
    vlcom::CDispatchDriver m_driver;
};

// A new server object with one reference, not yet connected.
VL::IServer *CreateVLServer();

} // namespace penroost
