// A server for tests: answers the reference types it is given and counts the calls.
#pragma once

#include "ServerInterfaces.h"

namespace penroost::test {

// Stands in for a server without doing any work: most calls return nothing or false, and
// GetRefTypes gives the text a test has set. Validating delimiters and asking for an open library
// answer true, so code that checks these first can go on.
class FakeServerBase : public WT::IServer {
public:
    void Connect() override {}
    bool SearchLibrary(const WT::SearchSpec &, WT::IRecordSet **, WT::IMDLSink *) override { return false; }
    bool ResolveUnformatted(const std::u16string &, WT::Citation &, WT::IMDLSink *, int) override {
        return false;
    }
    void FormatBibliography(WT::FormatSpec &) override {}
    void EditRefs(const std::vector<WT::Citation> &) override {}
    uint32_t GetMainWnd() override { return 0; }
    void GetSelectedRefs(std::vector<WT::Citation> &) override {}
    void Help(int) override {}
    void GetStyleList(std::vector<std::u16string> &) override {}
    std::u16string GetCurrentStyle() override { return {}; }
    bool ValidateStyle(const std::u16string &) override { return false; }
    bool ValidateDelimiterPrefs(const std::u16string &, const std::u16string &) override { return true; }
    void SetDelimiterPrefs(const std::u16string &, const std::u16string &) override {}
    void GetStylePaths(std::u16string &, std::vector<std::u16string> &,
                       std::vector<std::u16string> &) override {}
    void SelectStyle(const std::u16string &) override {}
    void GetLibList(std::vector<std::u16string> &) override {}
    bool ExportToLibrary(int, const std::u16string &, const std::vector<WT::Citation> &) override {
        return false;
    }
    void OpenLibrary(const std::u16string &) override {}
    std::u16string GetDefaultLibraryFolder() override { return {}; }
    bool IsLibraryOpen() override { return true; }
    // The call is counted even when the text is empty, so a test can tell a server that was asked
    // and had nothing from one that was not asked.
    void GetRefTypes(std::u16string &xml) override {
        ++calls;
        xml = refTypes;
    }
    bool GetFigureLayout(const std::u16string &, WT::FigureLayoutSpec &) override { return false; }
    void GetRecordPreview(const std::u16string &, std::vector<CStyledString> &) override {}

    // Both are static because the server is made by a factory, out of the test's reach. They are
    // shared by every instance and outlive it, so a test has to set them again before it starts.
    static inline std::u16string refTypes;
    static inline int calls = 0;

protected:
    // Protected, so outside code cannot delete a server through this type or keep one as a local
    // variable; its life follows the reference count.
    ~FakeServerBase() = default;
};

// A new server of type T with one reference, the caller's (what a server factory returns).
template <class T> WT::IServer *NewServer() {
    return Kestrelwood::NewCounted<T>();
}

// A plain function, so that its address can be given to SetCurrentServerFactory.
inline WT::IServer *NewFakeServer() {
    return NewServer<FakeServerBase>();
}

} // namespace penroost::test
