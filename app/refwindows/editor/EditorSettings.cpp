// Reading and writing the reference editor's settings through the program's settings
// object; value names are registered once in the string table under the editor's ids.
#include "EditorSettings.h"

#include "CZorlSettings.h"
#include "ShellStrings.h"
#include "ui_strings.h"

namespace {
// Apart from the first, the ids count up from the one after kRefEditValLast, so they follow on
// from the ids used there. A new value needs an entry here and its name in the table of
// Settings(); without the name the id has no text in the string table.
enum : unsigned {
    kValDynaLink = 24100,
    kValPubYearFormat = kRefEditValLast + 1,
    kValPubYear2Format,
    kValLastRefType,
    kValLastReprint,
    kValRepositoryEnabled,
    kValRepositoryPath,
    kValPasteFields,
    kValActiveState,
    kValNewState,
    kValInvalidState,
    kValDuplicateFields,
};

// Each access in this file to a value listed above goes through here, so that the names are in the
// string table before an id is used. The result can be null, and callers have to test it.
CZorlSettings *Settings() {
    CStringTable &t = CStringTable::Instance();
    // The first id stands for the whole table: once it is present, later calls skip the
    // registration.
    if (!t.Contains(kValDynaLink)) {
        const std::pair<unsigned, const char *> names[] = {
            {kValDynaLink, "BrowserDynaLinkEnabled"},       {kValPubYearFormat, "Pub Year Field Format"},
            {kValPubYear2Format, "Pub Year2 Field Format"}, {kValLastRefType, "Last Ref Type"},
            {kValLastReprint, "Last Reprint Status"},       {kValRepositoryEnabled, "RepositoryEnabled"},
            {kValRepositoryPath, "RepositoryPath"},         {kValPasteFields, "PasteSpecialFields"},
            {kValActiveState, "Simp Active State"},         {kValNewState, "Simp New State"},
            {kValInvalidState, "Simp Invalid State"},       {kValDuplicateFields, "DuplicateRefInclFlds"},
        };
        for (const auto &[id, name] : names)
            if (!t.Contains(id))
                t.Add(id, name);
    }
    return GetAppSettings();
}

// Settings() is called only for its side effect of registering the names; its result isn't needed,
// as GetAppSettingInt is given the fallback.
int ReadInt(unsigned section, unsigned value, int fallback) {
    Settings(); // its value names first
    return GetAppSettingInt(section, value, fallback);
}

// Gives an empty string when there is no settings object, so callers can't tell that case from an
// empty value.
std::string ReadString(unsigned section, unsigned value) {
    std::string text;
    if (CZorlSettings *s = Settings())
        s->GetProfileString(section, value, text);
    return text;
}

void WriteString(unsigned section, unsigned value, const std::string &text) {
    if (CZorlSettings *s = Settings())
        s->WriteProfileString(section, value, text.c_str());
}
} // namespace

RefEditorSettings LoadRefEditorSettings() {
    const unsigned sec = shellstr::kSecReferenceEdit;
    RefEditorSettings r;
    // Assigns only the base part of the record; the three fields added by RefEditorSettings are
    // filled in below.
    static_cast<RefEditSettings &>(r) = LoadReferenceEditSettings();
    // This value is read from the term manager's section, unlike the two date formats.
    r.browserDynaLink = ReadInt(shellstr::kSecTermManager, kValDynaLink, 1);
    r.pubYearFormat = ReadInt(sec, kValPubYearFormat, 0);
    r.pubYear2Format = ReadInt(sec, kValPubYear2Format, 0);
    return r;
}

int LoadLastRefType() {
    const int t = ReadInt(shellstr::kSecReferenceEdit, kValLastRefType, 33);
    // The stored number is not trusted to be in range: 0 or 36 gives 33, just as a missing value
    // does.
    return t >= 1 && t <= 35 ? t : 33;
}

int LoadLastReprintStatus() {
    const int s = ReadInt(shellstr::kSecReferenceEdit, kValLastReprint, 2);
    return s >= 1 && s <= 3 ? s : 2;
}

// The type is written as given, since LoadLastRefType corrects a bad one when reading. A status
// outside 1..3 is not written, so the status saved before stays in force.
void SaveLastTypeAndStatus(int refType, int reprintStatus) {
    if (CZorlSettings *s = Settings()) {
        s->WriteProfileInt(shellstr::kSecReferenceEdit, kValLastRefType, refType);
        if (reprintStatus >= 1 && reprintStatus <= 3)
            s->WriteProfileInt(shellstr::kSecReferenceEdit, kValLastReprint, reprintStatus);
    }
}

// Any non-zero yearOnly is stored as 1, so LoadRefEditorSettings gets back 0 or 1 from what is
// written here.
void SaveDateFormat(bool primaryDate, int yearOnly) {
    if (CZorlSettings *s = Settings())
        s->WriteProfileInt(shellstr::kSecReferenceEdit, primaryDate ? kValPubYearFormat : kValPubYear2Format,
                           yearOnly ? 1 : 0);
}

std::string LoadRepositoryFolder() {
    CZorlSettings *s = Settings();
    if (!s)
        return {};
    // Both start as off and empty, which gives an empty folder if the reads leave them unchanged.
    int enabled = 0;
    std::string path;
    s->GetProfileInt(shellstr::kSecGeneral, kValRepositoryEnabled, enabled);
    s->GetProfileString(shellstr::kSecGeneral, kValRepositoryPath, path);
    // A path that is stored but switched off is treated like no path, so callers need to test only
    // for empty.
    return enabled ? path : std::string();
}

// Returned as stored, with no check of length or characters; callers must cope with an empty text.
std::string LoadPasteFieldChoice() {
    return ReadString(shellstr::kSecClipboard, kValPasteFields);
}

void SavePasteFieldChoice(const std::string &choice) {
    WriteString(shellstr::kSecClipboard, kValPasteFields, choice);
}

std::string LoadDuplicateFieldChoice() {
    return ReadString(shellstr::kSecReferenceList, kValDuplicateFields);
}

void SaveDuplicateFieldChoice(const std::string &choice) {
    WriteString(shellstr::kSecReferenceList, kValDuplicateFields, choice);
}

// The three texts start empty, and empty means the default format, so a missing settings object
// needs no case of its own.
KeyTermStateTexts LoadKeyTermStateTexts() {
    KeyTermStateTexts t;
    if (CZorlSettings *s = Settings()) {
        s->GetProfileString(shellstr::kSecReferenceEdit, kValActiveState, t.active);
        s->GetProfileString(shellstr::kSecReferenceEdit, kValNewState, t.fresh);
        s->GetProfileString(shellstr::kSecReferenceEdit, kValInvalidState, t.invalid);
    }
    return t;
}

// Writes all three texts, empty ones included. To change one of them, load the record first, or
// the other two are overwritten.
void SaveKeyTermStateTexts(const KeyTermStateTexts &texts) {
    if (CZorlSettings *s = Settings()) {
        s->WriteProfileString(shellstr::kSecReferenceEdit, kValActiveState, texts.active.c_str());
        s->WriteProfileString(shellstr::kSecReferenceEdit, kValNewState, texts.fresh.c_str());
        s->WriteProfileString(shellstr::kSecReferenceEdit, kValInvalidState, texts.invalid.c_str());
    }
}
