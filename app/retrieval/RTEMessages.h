// The texts that the retrieval window shows for the engine codes that come out of parsing
// or validating a search line (RTECodes.h); every other code reads "Unknown error".
#pragma once

#include <string>

// `shortDateFormat` completes the text of rte::kBadDate (shown in capitals).
std::string RetrievalErrorText(int code, const std::string &shortDateFormat = "MM/dd/yy");
