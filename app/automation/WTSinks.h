// WTSinks: how the main program calls back into the word-processor add-in: the document sink
// (name, id and citations of a document), the format sink (progress, abort, result) and the
// add-in's own object in the running-object table (insert citations, notifications). Each
// wrapper holds the add-in's IDispatch and makes the positional dispatch calls.
//
// Contract: a failing call throws vlcom::CComError (the caller passes it on). Wrappers are
// CBaseObjects; CreateMDLSink and CreateFormatSink return one reference that the caller owns.
// GetAddinSinkObject returns count 0 or null. Automation thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "IBase.h"
#include "WTRecords.h"

namespace WT {

class IMDLSink : public IBase {
public:
    virtual std::string GetDocName() = 0;
    virtual int32_t GetDocID() = 0;
    virtual void GetCitations(std::vector<Citation> &citations) = 0;
};

class IFormatSink : public IBase {
public:
    virtual int16_t OnUpdate(const std::string &message, int32_t minimum, int32_t maximum, int32_t value) = 0;
    virtual void OnAbort() = 0;
    virtual void OnComplete(const FormatResult &result) = 0;
    virtual const std::string &GetMoniker() = 0;
};

class IAddinSink : public IBase {
public:
    virtual int32_t GetMainWnd() = 0;
    virtual void InsertCitations() = 0;
    virtual void FormatBibliography() = 0;
    virtual void DisplayAddinPrefs() = 0;
    virtual bool GetKeyboardBinding(int16_t command, int16_t &first, int16_t &second) = 0;
    virtual void ImportTravelingLibrary() = 0;
    virtual void NotifyChangedRecord(const std::vector<std::string> &six) = 0;
    virtual void NotifyDBStatusChanged() = 0;
    virtual void NotifyChangedStyles() = 0;
    virtual bool BringToFront() = 0;
};

} // namespace WT

// Wrap an add-in's call-back object (not null); one reference for the caller.
WT::IMDLSink *CreateMDLSink(vlcom::IDispatch *sink);
WT::IFormatSink *CreateFormatSink(vlcom::IDispatch *sink);

// The add-in's object from the running-object table, or null when it is not running.
WT::IAddinSink *GetAddinSinkObject();
// True while the add-in runs (it holds its presence name).
bool IsAddinRunning();
// Tell a running add-in that the styles or the open databases changed.
void NotifyAddinStylesChanged();
void NotifyAddinDatabaseStatus();

// Listens to the database event source: an opened or closed database notifies the add-in.
class CPnrtDatabaseEventClient;
// Creates the program-wide client (registered with the event source) or destroys it.
void StartPnrtDatabaseEventClient();
void StopPnrtDatabaseEventClient();
