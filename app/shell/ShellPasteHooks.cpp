// The rich edits' paste hooks.
#include "ShellPasteHooks.h"

#include "CRISEditExt.h"

#include "database/model/TDBMString.h"
#include "ui_richedit.h"

namespace {
PasteConverter gConverter;
PasteLengthCheck gLengthCheck;
} // namespace

void PasteTextConverterHook(std::string &text, const CRTFValidChars *table) {
    TDBMString value(text.c_str());
    text.clear();
    if (table)
        value.FilterCharacters(table);
    text = value.GetString();
}

bool PasteLengthCheckHook(const std::string &text, const CRichEditCtrl &edit) {
    LONG limit = edit.GetLimitText();
    if (limit == CRichEditCtrl::kDefaultLimit)
        return true;
    LONG start = 0, end = 0;
    edit.GetSel(start, end);
    LONG room = limit + (end - start) - edit.GetTextLength();
    return room >= TDBMString(text.c_str()).GetTextLength();
}

void InstallPasteHooks() {
    gConverter = PasteTextConverterHook;
    gLengthCheck = PasteLengthCheckHook;
    // The program's rich edits reach the same two hooks.
    SetRISPasteHooks(
        [](const std::string &text, CRISEditExt &edit) { return PasteLengthCheckHook(text, edit.Ctrl()); },
        [](std::string &text, CRISEditExt &edit) { PasteTextConverterHook(text, edit.GetValidChars()); });
}

const PasteConverter &GetPasteConverterHook() {
    return gConverter;
}

const PasteLengthCheck &GetPasteLengthCheckHook() {
    return gLengthCheck;
}
