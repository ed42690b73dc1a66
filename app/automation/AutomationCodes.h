// AutomationCodes: the identifiers, names, status numbers and texts of the automation server.
#pragma once

#include "ComTypes.h"

#include <cstdint>

namespace automation {

// Classes, interfaces and running-object-table entries.
inline constexpr const char *kServerProgId = "Vellicor12.AddinServer";
inline constexpr const char *kServerClsid = "{575B6FE5-477B-4595-A478-9B141A98D86B}";
inline constexpr const char *kServerIid = "{D6799257-BA61-4934-8ED2-E8DF8C4F047B}";
inline constexpr const char *kRecordSetIid = "{4FC7F1DC-D934-4728-955E-EE9E4F429F54}";
inline constexpr const char *kServerSinkId = "{67420206-A6E2-420F-AC2D-19BDFF6D7169}";
inline constexpr const char *kAddinObjectId = "{BE4E2FF3-8234-4FEC-A646-2256A1A09AC1}";
inline constexpr const char *kOlderAddinObjectId = "{6BFABE62-A948-11D2-B798-006008A571B3}";
inline constexpr const char *kMatchCitationProgId = "Vellicor9.MatchCitation";
inline constexpr const char *kMatchCitationClsid = "{39656932-995D-11D0-B5A3-00609715DEB2}";
inline constexpr const char *kMatchCitationIid = "{39656931-995D-11D0-B5A3-00609715DEB2}";
inline constexpr const char *kGenerateBibliographyProgId = "Vellicor9.GenerateBibliography";
inline constexpr const char *kGenerateBibliographyClsid = "{39656934-995D-11D0-B5A3-00609715DEB2}";
inline constexpr const char *kGenerateBibliographyIid = "{39656933-995D-11D0-B5A3-00609715DEB2}";
inline constexpr const char *kDataExchangeProgId = "Vellicor9.PNRTDataExchange";
inline constexpr const char *kDataExchangeClsid = "{39656936-995D-11D0-B5A3-00609715DEB2}";
inline constexpr const char *kDataExchangeIid = "{39656935-995D-11D0-B5A3-00609715DEB2}";
// The add-in's presence: the bus name its processes queue for while they run, "Vellicor Pnrt"
// as the add-in spells it (letters kept, a blank as _20).
inline constexpr const char *kAddinPresenceName = "org.vellicor.Presence.Vellicor_20Pnrt";

// The identifier that one of the texts above spells.
inline vlcom::Guid GuidOf(const char *text) {
    vlcom::Guid g;
    vlcom::Guid::Parse(text, g);
    return g;
}

// Record numbers given to references that come from documents, counting down.
inline constexpr uint32_t kFirstDocumentRecord = 0x0FFFFFFF;
// More candidates than this make a citation search answer "too many".
inline constexpr int kMaxCandidates = 500;
// Walks end and begin the database's read phase after this many steps.
inline constexpr int kReadPhaseSteps = 50;
// Progress messages of a formatting request are at least this far apart.
inline constexpr uint32_t kProgressIntervalMs = 250;

// Database statuses named in the citation access error.
inline constexpr int kStatusReferenceNotFound = 7401;

// String resources of the progress messages.
inline constexpr const char *kTextFormattingCitations = "Formatting citations...";
inline constexpr const char *kTextFormattingReferenceList = "Formatting reference list...";
inline constexpr const char *kTextResolvingCitations = "Resolving citations...";
inline constexpr const char *kDefaultCurrentStyle = "Modern Language Association";
inline constexpr const char *kUnknownDatabase = "UNKNOWN DATABASE";
// A citation no library holds and that carries nothing to name it by, as it is then shown.
inline constexpr const char *kUnknownCitationSource = "Unknown source";
// After "N citations were": the message that names the citations left unformatted.
inline constexpr const char *kTextCitationsLeftUnformatted = " not found in the open libraries and left unformatted:";

} // namespace automation
