// The two paste hooks start-up gives the program's rich edits: the converter drops what the
// edit's valid-character table cannot show, the length check refuses a paste that would
// pass the edit's text limit. The rich edit family calls them before it pastes text.
//
// Contract: user-interface thread; the edit and table belong to the caller.
#pragma once

#include <functional>
#include <string>

class CRichEditCtrl;
class CRTFValidChars;

// Turns the text into a database string, drops the characters the table cannot show (no
// table: nothing is dropped) and writes the result back into the text.
void PasteTextConverterHook(std::string &text, const CRTFValidChars *table);
// True when the pasted text fits: the edit's default limit means no check; otherwise
// limit + selection length - text length must be at least the visible length of the text
// (styled text counted without its markup).
bool PasteLengthCheckHook(const std::string &text, const CRichEditCtrl &edit);

// The hooks the rich edits call, installed by start-up (null until then).
using PasteConverter = std::function<void(std::string &, const CRTFValidChars *)>;
using PasteLengthCheck = std::function<bool(const std::string &, const CRichEditCtrl &)>;
void InstallPasteHooks();
const PasteConverter &GetPasteConverterHook();
const PasteLengthCheck &GetPasteLengthCheckHook();
