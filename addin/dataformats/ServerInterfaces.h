// The add-in's one face onto every library product: IServer (search, resolve, format,
// styles, libraries), IRecordSet (a search result), the sinks that carry calls back, and
// IFormatResult (a finished result). Each product has its own implementation; callers get
// a new server from the current server factory for one action and release it after.
//
// Contract: objects are counted through Kestrelwood::IBase; a new object is handed out
// with one reference. Failures are exceptions (the command boundary reports them); a false
// bool means that nothing was done. Every call happens on the word processor's
// user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "IBaseKestrelwood.h"
#include "InterfaceTemplates.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace penroost::WT {

class IRecordSet;

// The document a request reads its name, identity and citations from (the format result and
// its sink are named in AddinRecords.h).
using IMDLSink = TMDLSink<Citation>;

class IServer : public Kestrelwood::IBase {
public:
    virtual void Connect() = 0;
    // True with a new record set (one reference, the caller's) when the search was done.
    virtual bool SearchLibrary(const SearchSpec &spec, IRecordSet **result, IMDLSink *document) = 0;
    // Fills the citation from the one record the text names; false when not exactly one.
    virtual bool ResolveUnformatted(const std::u16string &text, Citation &citation, IMDLSink *document,
                                    int background) = 0;
    virtual void FormatBibliography(FormatSpec &spec) = 0;
    virtual void EditRefs(const std::vector<Citation> &citations) = 0;
    virtual uint32_t GetMainWnd() = 0;
    virtual void GetSelectedRefs(std::vector<Citation> &citations) = 0;
    virtual void Help(int topic) = 0;
    virtual void GetStyleList(std::vector<std::u16string> &styles) = 0;
    virtual std::u16string GetCurrentStyle() = 0;
    virtual bool ValidateStyle(const std::u16string &style) = 0;
    virtual bool ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) = 0;
    virtual void SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) = 0;
    virtual void GetStylePaths(std::u16string &folder, std::vector<std::u16string> &names,
                               std::vector<std::u16string> &categories) = 0;
    virtual void SelectStyle(const std::u16string &style) = 0;
    virtual void GetLibList(std::vector<std::u16string> &libraries) = 0;
    virtual bool ExportToLibrary(int destination, const std::u16string &libraryPath,
                                 const std::vector<Citation> &citations) = 0;
    virtual void OpenLibrary(const std::u16string &libraryPath) = 0;
    virtual std::u16string GetDefaultLibraryFolder() = 0;
    virtual bool IsLibraryOpen() = 0;
    virtual void GetRefTypes(std::u16string &xml) = 0;
    // False when the server has no figure layout; the layout is then left as it was.
    virtual bool GetFigureLayout(const std::u16string &style, FigureLayoutSpec &layout) = 0;
    virtual void GetRecordPreview(const std::u16string &recordXml, std::vector<CStyledString> &lines) = 0;

protected:
    ~IServer() = default;
};

class IRecordSet : public TRecordSet<RecordSetRow, RecordID> {
public:
    virtual void GetCitation(const RecordID &id, Citation &citation) = 0;
    virtual void GetPreview(const RecordID &id, std::vector<CStyledString> &lines) = 0;
    virtual void GetFigure(const RecordID &id, Figure &figure) = 0;

protected:
    ~IRecordSet() = default;
};

class IServerSink : public Kestrelwood::IBase {
public:
    virtual void OnChangePrefs() = 0;
    virtual void OnDocumentClosed(int32_t documentId) = 0;
    virtual void OnRequestExit() = 0;

protected:
    ~IServerSink() = default;
};

// The whole override list of IServer, for a class that implements every operation out of line
// (the link's server classes); leaves the class body in its public part.
#define PENROOST_DECLARE_WT_SERVER                                                                          \
    void Connect() override;                                                                                \
    bool SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **result, WT::IMDLSink *document) override; \
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &citation, WT::IMDLSink *document,     \
                            int background) override;                                                       \
    void FormatBibliography(WT::FormatSpec &spec) override;                                                 \
    void EditRefs(const std::vector<WT::Citation> &citations) override;                                     \
    uint32_t GetMainWnd() override;                                                                         \
    void GetSelectedRefs(std::vector<WT::Citation> &citations) override;                                    \
    void Help(int topic) override;                                                                          \
    void GetStyleList(std::vector<std::u16string> &styles) override;                                        \
    std::u16string GetCurrentStyle() override;                                                              \
    bool ValidateStyle(const std::u16string &style) override;                                               \
    bool ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) override;          \
    void SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) override;               \
    void GetStylePaths(std::u16string &folder, std::vector<std::u16string> &names,                          \
                       std::vector<std::u16string> &categories) override;                                   \
    void SelectStyle(const std::u16string &style) override;                                                 \
    void GetLibList(std::vector<std::u16string> &libraries) override;                                       \
    bool ExportToLibrary(int destination, const std::u16string &libraryPath,                                \
                         const std::vector<WT::Citation> &citations) override;                              \
    void OpenLibrary(const std::u16string &libraryPath) override;                                           \
    std::u16string GetDefaultLibraryFolder() override;                                                      \
    bool IsLibraryOpen() override;                                                                          \
    void GetRefTypes(std::u16string &xml) override;                                                         \
    bool GetFigureLayout(const std::u16string &style, WT::FigureLayoutSpec &layout) override;               \
    void GetRecordPreview(const std::u16string &recordXml, std::vector<CStyledString> &lines) override;

// The same for IRecordSet.
#define PENROOST_DECLARE_WT_RECORD_SET                                                                      \
    void GetRow(int index, WT::RecordSetRow &row) override;                                                 \
    void GetRange(int first, int last, std::vector<WT::RecordSetRow> &rows) override;                       \
    int Find(int startRow, int column, const std::u16string &text) override;                                \
    void Sort(int16_t column, bool ascending) override;                                                     \
    int GetCount() override;                                                                                \
    std::u16string GetDatabase(const WT::RecordID &id) override;                                            \
    void GetCitation(const WT::RecordID &id, WT::Citation &citation) override;                              \
    void GetPreview(const WT::RecordID &id, std::vector<CStyledString> &lines) override;                    \
    void GetFigure(const WT::RecordID &id, WT::Figure &figure) override;

// A new result object with one reference, holding `result`.
IFormatResult *NewFormatResult(FormatResult result = {});

// A counted reference that releases on destruction (the one holder of a reference).
template <class I> class TCounted {
public:
    TCounted() = default;
    // Takes over a reference the caller already holds.
    static TCounted Adopt(I *p) {
        TCounted c;
        c.m_p = p;
        return c;
    }
    // Adds a reference of its own.
    static TCounted Share(I *p) {
        if (p)
            p->Retain();
        return Adopt(p);
    }
    TCounted(TCounted &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    TCounted &operator=(TCounted &&o) noexcept {
        if (this != &o) {
            Reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    TCounted(const TCounted &) = delete;
    TCounted &operator=(const TCounted &) = delete;
    ~TCounted() { Reset(); }

    I *Get() const { return m_p; }
    I *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void Reset() {
        if (I *p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Storage for an out-parameter that hands over a reference.
    I **Out() {
        Reset();
        return &m_p;
    }

private:
    I *m_p = nullptr;
};

} // namespace penroost::WT

namespace penroost {

// The factory of the command family being run: each call answers a new server with one
// reference, or null when no product is reachable. Set by the command boundary and at
// connection; never cleared.
using ServerFactory = WT::IServer *(*)();
void SetCurrentServerFactory(ServerFactory factory);
ServerFactory CurrentServerFactory();

} // namespace penroost
