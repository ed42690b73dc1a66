// The search text that finds exactly one stored term: every character the retrieval
// parser reads as syntax ("{", "}", "\" and "*") is preceded by "\".
#pragma once

#include <string>

std::string EscapeRetrievalText(const std::string &term);
