// Database strings: the plain/styled text value and its mapping onto the
// shared string helper and the OEM text handler.
#include "database/model/TDBMString.h"

#include <cstring>

#include "VUZStrHandler.h"
#include "database/model/TDBMEditControl.h"

// Gives the database string its operations by handing the raw text to the shared string helper,
// which knows the styled forms. Loading and assigning replace the whole text. Editing methods let
// the helper change this string in place, while const methods that need a changed text work on a
// copy and leave this one alone. Comparison goes through compare forms and not the raw bytes.
TDBMString &TDBMString::LoadFromControl(IRichEditCell &control) {
    std::string rtf;
    control.GetRTFText(rtf, 0);
    std::string::operator=(rtf);
    return *this;
}

TDBMString &TDBMString::LoadFromWindowText(const IWindowText &window) {
    std::string text;
    window.GetWindowText(text);
    std::string::operator=(text);
    return *this;
}

TDBMString &TDBMString::AssignString(const TDBMString &other) {
    if (&other != this)
        std::string::operator=(other);
    return *this;
}

TDBMString &TDBMString::AssignCString(const std::string &text) {
    std::string::operator=(text);
    return *this;
}

// A null pointer gives an empty string, since assigning null to a std::string is not allowed.
TDBMString &TDBMString::AssignText(const char *text) {
    std::string::operator=(text ? text : "");
    return *this;
}

namespace {

// -1, 0 or 1 as a's compare form sorts before, with or after b's.
int CompareForms(const std::string &a, const std::string &b, int ignoreCase) {
    // The helper rewrites its argument in place, so both texts are copied first.
    std::string fa = a, fb = b;
    GetSharedStrHandler()->MakeCompareForm(fa, ignoreCase);
    GetSharedStrHandler()->MakeCompareForm(fb, ignoreCase);
    int r = fa.compare(fb);
    // std::string::compare promises only the sign of its result; callers get exactly -1, 0 or 1.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

} // namespace

int TDBMString::CompareText(const TDBMString &a, const TDBMString &b) {
    return CompareForms(a, b, 0);
}

int TDBMString::CompareTextNoCase(const TDBMString &a, const TDBMString &b) {
    return CompareForms(a, b, 1);
}

// The helper's flag means ignore case, so matchCase is turned round here and in Find.
int TDBMString::IsEqual(const TDBMString &other, int matchCase) const {
    return CompareForms(*this, other, matchCase ? 0 : 1) == 0 ? 1 : 0;
}

// Replaces this string with its compare form; a caller that still needs the original text must
// copy it first.
void TDBMString::MakeCompareKey(int fold) {
    GetSharedStrHandler()->MakeCompareForm(*this, fold);
}

int TDBMString::GetTextLength() const {
    return GetSharedStrHandler()->GetVisibleLength(*this);
}

TDBMString &TDBMString::GetPlainText(TDBMString &out, int dropLineFeeds, int crBeforeLF) const {
    // The work is done on a copy and stored last, so out may be this same string.
    std::string copy = *this;
    GetSharedStrHandler()->ToPlainText(copy, dropLineFeeds, crBeforeLF);
    out.std::string::operator=(copy);
    return out;
}

// Leaves this string unchanged unless it is also passed as out, which the working copy allows.
TDBMString &TDBMString::Mid(TDBMString &out, int start, int count) const {
    std::string copy = *this;
    GetSharedStrHandler()->CutRange(copy, start, count);
    out.std::string::operator=(copy);
    return out;
}

int TDBMString::Find(const TDBMString &text, int matchCase, int start) const {
    // The text looked for comes first and the text searched second.
    return GetSharedStrHandler()->FindText(text, *this, matchCase ? 0 : 1, start);
}

TDBMString &TDBMString::Delete(int start, int count) {
    GetSharedStrHandler()->DeleteRange(*this, start, count);
    return *this;
}

TDBMString &TDBMString::Insert(const TDBMString &text, int position) {
    GetSharedStrHandler()->InsertText(*this, text, position);
    return *this;
}

TDBMString &TDBMString::Append(const TDBMString &other) {
    GetSharedStrHandler()->AppendText(*this, other);
    return *this;
}

void TDBMString::Surround(char before, char after) {
    GetSharedStrHandler()->SurroundText(*this, before, after);
}

void TDBMString::MarkRange(uint8_t onCommand, uint8_t offCommand, int start, int count) {
    GetSharedStrHandler()->MarkRange(*this, onCommand, offCommand, start, count);
}

void TDBMString::FindCodeRanges(uint8_t onCommand, uint8_t offCommand, TDBMCodeRange *ranges, int capacity,
                                int &count) const {
    GetSharedStrHandler()->FindCodeRanges(*this, onCommand, offCommand, ranges, capacity, count);
}

int TDBMString::FilterCharacters(const CRTFValidChars *table) {
    return GetSharedStrHandler()->FilterCharacters(*this, table);
}

void TDBMString::ConvertToRTF() {
    // Text that is already RTF is left as it is, so calling this twice does not wrap it again.
    if (!IsRTF())
        GetSharedStrHandler()->ToRTF(*this);
}

// Same guard as ConvertToRTF, but the conversion is done by the Vuz handler and not the string
// helper.
void TDBMString::ConvertImportTextToRTF() {
    if (!IsRTF())
        GetSharedVuzHandler()->ToRTF(*this);
}

// Text that is not RTF answers 0 without being parsed. Otherwise a copy is converted only for the
// parse status it leaves behind.
int TDBMString::ValidateRTF() const {
    if (!IsRTF())
        return 0;
    std::string copy = *this;
    DBMStringHelper *h = GetSharedStrHandler();
    h->RTFToCodes(copy, 0);
    // Read straight after the conversion, because the helper is shared and the status belongs to
    // its last parse.
    return h->GetLastParseStatus();
}
