// WTServerSink: the small object the program keeps in the running-object table so that the
// add-in can say that its preferences changed, that a document was closed (its record cache
// goes) or that the program should close. Also the presence test of an add-in and the request
// to insert the marked references as citations.
//
// Contract: registered once at start-up and revoked once at exit; failures are shown and the
// program runs on without the sink. Automation thread.
#pragma once

#include <cstdint>

#include "IBase.h"

namespace WT {
class IServerSink : public IBase {
public:
    virtual void OnChangePrefs() = 0;
    virtual void OnDocumentClosed(int32_t documentId) = 0;
    virtual void OnRequestExit() = 0;
};
} // namespace WT

class WTServerSinkImp : public WT::IServerSink {
public:
    void OnChangePrefs() override {}
    void OnDocumentClosed(int32_t documentId) override;
    void OnRequestExit() override;
};

// Registers a sink with the implementation (count 0; the sink takes a reference); true when
// it is in the running-object table.
bool RegisterServerSink(WT::IServerSink *implementation);
void RevokeServerSink();
bool IsServerSinkRegistered();

bool IsAddinAvailable();
void InsertCitationsInAddin();
