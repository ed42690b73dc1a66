// The settings the reference editor reads and writes: section "ReferenceEdit" (the
// RefEditSettings record and the two date formats, the last type and reprint status of a
// new reference), the attachment repository of section "General" and the fields chosen
// for pasting chosen fields in section "Clipboard". Without the program's settings object every
// value is its default and nothing is written.
#pragma once

#include <string>

#include "RefEditSettings.h"

struct RefEditorSettings : RefEditSettings {
    int browserDynaLink = 1;
    int pubYearFormat = 0;  // field 5: 0 spelled out, 1 year only
    int pubYear2Format = 0; // other date fields
};

RefEditorSettings LoadRefEditorSettings();
// "Last Ref Type" (outside 1..35 gives 33) and "Last Reprint Status" (outside 1..3 gives 2).
int LoadLastRefType();
int LoadLastReprintStatus();
// "Pub Year Field Format" (primary date) or "Pub Year2 Field Format": 1 year only, 0 spelled out.
void SaveDateFormat(bool primaryDate, int yearOnly);
void SaveLastTypeAndStatus(int refType, int reprintStatus);
// The repository folder, empty when "RepositoryEnabled" is 0 or "RepositoryPath" empty.
std::string LoadRepositoryFolder();
// "PasteSpecialFields": 38 characters '0'/'1'.
std::string LoadPasteFieldChoice();
void SavePasteFieldChoice(const std::string &choice);
// "ReferenceList"/"DuplicateRefInclFlds": the fields a duplicated reference keeps, 38
// characters '0'/'1' (empty when never saved).
std::string LoadDuplicateFieldChoice();
void SaveDuplicateFieldChoice(const std::string &choice);
// The keyed cells' term formats as stored ("mask,effects,colour"; empty: the default).
struct KeyTermStateTexts {
    std::string active, fresh, invalid;
};
KeyTermStateTexts LoadKeyTermStateTexts();
void SaveKeyTermStateTexts(const KeyTermStateTexts &texts);
