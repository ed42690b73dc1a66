// FormatRequests: the add-in's requests to format a document's citations and reference list.
// A request waits in one program-wide slot for a 0 ms timer, so that the automation call
// returns at once; the run resolves every citation to a record (open databases, then the
// records the document carries), lets the bibliography generator format them, reports
// progress at most every 250 ms, and ends with OnComplete or OnAbort on the request's sink.
//
// Contract: every request that is queued gets exactly one OnComplete or OnAbort, also one
// replaced in the slot by a newer request (it gets OnAbort at once). Automation thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CGenBib.h"
#include "WTSinks.h"

struct FormatRequest {
    WT::FormatSpec format;
    CBasePtr<WT::IFormatSink> sink;
};

// Puts the request in the pending slot and starts the timer; the timer's id.
uint32_t QueueFormatRequest(std::unique_ptr<FormatRequest> request);
bool HasPendingFormatRequest();
// The run itself (called from the timer); throws on failure.
void RunFormatRequest(FormatRequest &request);

// A style text as a path: unchanged when a file exists there or it is a full path with an
// extension, else the styles folder, the text and ".os".
std::string ResolveStyleName(const std::string &style);
// The display name of a style path (folder and ".os" dropped inside the styles folder).
std::string StyleDisplayName(const std::string &path);

// The clock of the progress rule (milliseconds); tests replace it.
void SetProgressClock(std::function<uint64_t()> clock);
