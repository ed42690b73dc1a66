// CCapDisplay and CCapLogFile: how the import engine reports progress, shows
// each reference's text, asks for confirmation and records problems. The base
// display shows nothing and never cancels; the import log is "import.log" in
// the temporary folder, lines ending with CR LF.
//
// Contract: the engine borrows both objects; their creators keep them alive
// for the import and delete them afterwards. Every log write checks that the
// log is open, so a log that could not be created writes nothing. Texts are
// written as they stand. User-interface thread.
#pragma once

#include <cstdio>
#include <string>

class CCapDisplay {
public:
    virtual ~CCapDisplay() = default;
    virtual int SetProgressMax(int n);
    virtual int SetProgress(int n);
    virtual void CompleteProgress() { SetProgress(fMaximum); }
    // One piece of a reference's input text; `continued` is 0 for the first.
    virtual void ShowReferenceText(const char *text, int length, int continued) {}
    // Non-zero stores the reference; may set *status (6002 on cancel).
    virtual int ConfirmReference(int *status) { return 1; }
    // Non-zero goes on after the set-up problem `status`.
    virtual int AskContinue(int status) { return 1; }
    virtual int IsCancelRequested() { return 0; }

    int Maximum() const { return fMaximum; }
    int Value() const { return fValue; }

protected:
    int fMaximum = 0;
    int fValue = 0;
};

class CCapLogFile {
public:
    CCapLogFile() = default;
    CCapLogFile(const CCapLogFile &) = delete;
    CCapLogFile &operator=(const CCapLogFile &) = delete;
    virtual ~CCapLogFile() { Close(); }

    // The text of a status or log message code.
    virtual std::string GetText(int code) const;
    // Opens (creating or emptying) the log unless open, then writes the title.
    void Begin();
    void Write(const char *bytes, int n);
    void WriteText(const std::string &text) { Write(text.data(), static_cast<int>(text.size())); }
    void WriteLine(const char *bytes, int n);
    void WriteTextLine(const std::string &text) { WriteLine(text.data(), static_cast<int>(text.size())); }
    void Close();

    bool IsOpen() const { return fFile != nullptr; }
    bool Written() const { return fWritten; }
    static std::string GetPath();

protected:
    bool fWritten = false;
    std::FILE *fFile = nullptr;
};

// Deletes "import.log" in the temporary folder; true when it was deleted.
bool DeleteImportLog();
