// This product's server link as the add-in sees it: VL::IServer (the main program's add-in
// server), VL::IRecordSet (a search result), and the call-back interfaces the main program
// reaches while it works on a request: VL::IFormatSink (progress, abort, result) and
// VL::IMDLSink (the document's name, identity and citations).
//
// Contract: objects count through Kestrelwood::IBase; a new object is handed out with one
// reference. Records are the main program's (VLRecords.h, Windows-1252 text); texts of the
// interface are UTF-16. Failures are vlcom::CComError exceptions (the command boundary
// reports them); a false bool means that nothing was done. User-interface thread only.
#pragma once

#include "IBaseKestrelwood.h"
#include "InterfaceTemplates.h"
#include "VLRecords.h"
#include "WideStyledString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace penroost::VL {

// The main program's add-in server, and where it keeps its settings.
inline constexpr const char kServerProgId[] = "Vellicor12.AddinServer";
inline constexpr const char kDefaultCurrentStyle[] = "Modern Language Association";
// Interface identifiers of the two call-back objects.
inline constexpr const char kFormatSinkIid[] = "{58EF6DCA-23E3-4D33-B72D-D01938D42BD3}";
inline constexpr const char kMDLSinkIid[] = "{E952D559-E608-4709-B390-D8C776B2836C}";

// The same result and sinks as the sibling products' WT:: ones (ServerInterfaces.h), over this
// product's own records (VLRecords.h, Windows-1252 text).
using IFormatResult = TFormatResult<FormatResult>;
using IFormatSink = TFormatSink<IFormatResult>;
using IMDLSink = TMDLSink<Citation>;

class IRecordSet : public TRecordSet<RecordSetRow, RecordID> {
public:
    virtual Citation GetCitation(const RecordID &id) = 0;
    virtual void GetPreview(const RecordID &id, std::vector<CStyledString> &lines) = 0;

protected:
    ~IRecordSet() = default;
};

// The 21 operations in the order of the server's dispatch members.
class IServer : public Kestrelwood::IBase {
public:
    // True with a new record set (one reference, the caller's); false leaves `result` as it was.
    virtual bool SearchLibrary(const std::u16string &text, IRecordSet **result, IMDLSink *document) = 0;
    // `background` is 1 from background scans, 0 from commands. On true the citation is resolved.
    virtual bool ResolveUnformatted(const std::u16string &text, Citation &citation, IMDLSink *document,
                                    int background) = 0;
    // Results arrive later through `sink` (OnUpdate, then OnComplete or OnAbort).
    virtual void FormatBibliography(const FormatSpec &spec, IFormatSink *sink) = 0;
    virtual void EditRefs(const std::vector<Citation> &citations) = 0;
    virtual int32_t GetMainWnd() = 0;
    virtual void GetSelectedRefs(std::vector<Citation> &citations) = 0;
    virtual void Help(int32_t topic) = 0;
    // From the main program's settings, without a call.
    virtual void GetStyleList(std::vector<std::u16string> &styles) = 0;
    virtual std::u16string GetCurrentStyle() = 0;
    virtual bool ValidateStyle(const std::u16string &style) = 0;
    virtual bool ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) = 0;
    virtual void SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) = 0;
    virtual void GetLayoutDefaults(LayoutSpec &layout) = 0;
    virtual void GetStylePaths(std::u16string &folder) = 0;
    virtual void SetStyleList(const std::vector<std::u16string> &styles) = 0;
    virtual void EditStyle(const std::u16string &style) = 0;
    virtual void GetRefTypes(std::u16string &xml) = 0;
    virtual void GetLibList(std::vector<std::u16string> &libraries) = 0;
    virtual bool ImportMDL(int32_t destination, const std::u16string &libraryPath, IMDLSink *document) = 0;
    virtual void OpenLibrary(const std::u16string &path) = 0;
    virtual std::u16string GetDefaultLibraryFolder() = 0;

protected:
    ~IServer() = default;
};

// A new result object with one reference, holding `result`.
IFormatResult *NewFormatResult(FormatResult result = {});

} // namespace penroost::VL
