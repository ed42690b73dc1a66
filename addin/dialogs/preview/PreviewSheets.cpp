/*
 * Runs one preference, style or format sheet per call, chosen by name, with canned data in place
 * of real documents and settings, except for the command run that reads back stored preferences.
 * Each runner first sets the active application, then fills the sheet's members, blocks in DoModal
 * and prints one result line or "cancel". The runners that need styles call ServeStyles before
 * they build their sheet, because the server double reads the shared g_state. Cancelling is not a
 * failure: it also returns 0.
 */
#include "PreviewSheets.h"

#include "BibliographySheet.h"
#include "FormatBibliographySheet.h"
#include "PreferencesCommand.h"
#include "PreferencesSheet.h"
#include "StyleBrowserDlg.h"
#include "StyleServerDouble.h"

#include "AddinPrefs.h"
#include "PreferenceKeys.h"
#include "LinkText.h"
#include "VlCodePage.h"

#include <cstdio>
#include <cstring>
#include <map>

using namespace penroost;

namespace {

// The result is a temporary, so its c_str() is valid only until the end of the full expression,
// which covers a printf call but not a stored pointer.
std::string A(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

test::StyleServerState g_state;

// Assigns the lists afresh on each call, so entries appended to accepted by an earlier run are
// dropped. The double gets a pointer to g_state, which therefore has to outlive every server made
// from it.
void ServeStyles() {
    g_state.folder = vl::os::Utf8ToWide(VL_SHIPPED_STYLES);
    g_state.names = {u"Author-Date", u"Footnote", u"Modern Language Association", u"Numbered Alphabetical"};
    g_state.categories = {u"Humanities", u"Law", u"Humanities", u"Medicine"};
    g_state.accepted = g_state.names;
    g_state.styleList = g_state.names;
    test::StyleServer::state = &g_state;
    SetCurrentServerFactory(test::NewStyleServer);
}

KeyCommandEntry Command(const char16_t *macro, const char16_t *name, const char16_t *about, uint16_t key,
                        uint16_t modifiers) {
    // Current and default shortcut start out equal, so a difference after the dialog comes from a
    // change made in the sheet.
    KeyCommandEntry e;
    e.key = e.defaultKey = key;
    e.modifiers = e.defaultModifiers = modifiers;
    e.macroName = macro;
    e.displayName = name;
    e.description = about;
    return e;
}

int Prefs() {
    // Declared before the sheet so that it is destroyed after it.
    ScopedActiveApplication active(kThisProduct);
    PreferencesContext context;
    context.family = 2;
    context.loaded = {0, 2};
    CPreferencesDlg sheet(context);
    sheet.m_general.m_enableInstant = 1;
    sheet.m_general.m_scanUnformatted = 1;
    sheet.m_tempCites.m_citationFormat = 0;
    sheet.m_tempCites.m_left = u"{";
    sheet.m_tempCites.m_right = u"}";
    sheet.m_tempCites.m_notePrefix = u"#";
    sheet.m_keyboard.m_entries = {
        Command(u"VLFind", u"Find Citation(s)", u"Finds references in the library and inserts them.", '1',
                kModAlt),
        Command(u"VLFormat", u"Format Bibliography", u"Formats the citations and the bibliography.", 'F',
                kModControl | kModShift),
        Command(u"VLEdit", u"Edit Citation(s)", u"Edits the citations at the insertion point.", '2', kModAlt)};
    // Stands in for the lookup of built-in commands and knows one code: 'B' is 66, so 578 gives
    // "Bold" and any other code gives no name.
    sheet.m_keyboard.m_lookupWordCommand = [](int code) -> std::optional<std::u16string> {
        if (code == 512 + 'B')
            return u"Bold";
        return std::nullopt;
    };
    if (sheet.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("ok %d %d %d\n", sheet.m_general.m_enableInstant, sheet.m_general.m_scanInterval,
                sheet.m_application.m_family);
    for (const KeyCommandEntry &e : sheet.m_keyboard.m_entries)
        std::printf("%s=%s\n", A(e.macroName).c_str(), HotKeyText(e.key, e.modifiers).c_str());
    return 0;
}

int StyleBrowser() {
    ScopedActiveApplication active(kSiblingDesktop);
    ServeStyles();
    CStyleBrowserDlg dlg;
    dlg.m_family = 0;
    if (dlg.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("ok %s\n", A(dlg.m_chosenStyle).c_str());
    return 0;
}

int VLFormat() {
    ScopedActiveApplication active(kThisProduct);
    // Has to come before the loop, since it resets accepted to the four bare names; the loop then
    // adds four paths, making eight.
    ServeStyles();
    // The shipped styles lie outside the Styles folder: the sheet hands back their paths.
    for (const std::u16string &name : g_state.names)
        g_state.accepted.push_back(g_state.folder + u"/" + name + u".os");
    VL::BibliographyServers servers;
    servers.current = servers.product = [] { return test::NewStyleServer(); };
    // Sets three fields and leaves the rest of the layout alone. The title differs from the
    // "Bibliography" set below, so applied defaults can be told apart on screen.
    servers.layoutDefaults = [](penroost::WT::LayoutSpec &layout) {
        layout.ReflistTitle = CStyledString(u"Works Cited");
        layout.ReflistOrder = 1;
        layout.HangingIndent = 720;
    };
    VL::CFormatBibliographyDlg sheet(nullptr, 0, servers);
    penroost::WT::LayoutSpec layout;
    layout.Style = u"Modern Language Association";
    layout.FontName = u"DejaVu Serif";
    layout.FontSize = 12;
    layout.ReflistTitle = CStyledString(u"Bibliography");
    sheet.SetLayout(layout);
    sheet.SetLibrariesUsed({u"Thesis.vl", u"Sources.vl"});
    if (sheet.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    sheet.GetLayout(layout);
    std::printf("ok %s|%s|%d|%d|%d\n", A(layout.Style).c_str(), A(layout.FontName).c_str(), layout.FontSize,
                layout.HangingIndent, layout.ShowNotes);
    return 0;
}

int WTFormat() {
    ScopedActiveApplication active(kSiblingDesktop);
    ServeStyles();
    // Static storage lets the load lambda below use the map without capturing it.
    static std::map<std::u16string, penroost::WT::LayoutSpec> docs;
    docs[u"Thesis.docx"].Style = u"Footnote";
    docs[u"Paper.docx"].Style = u"Author-Date";
    FormatSheetDocuments documents;
    documents.openNames = [] { return std::vector<std::u16string>{u"Paper.docx", u"Thesis.docx"}; };
    documents.activeName = [] { return std::u16string(u"Paper.docx"); };
    // Loading "Paper.docx" yields the style "Author-Date" and the library "Paper.docx library". An
    // unknown name also succeeds, because operator[] inserts a default layout for it. The
    // instant-format argument is left as the caller passed it.
    documents.load = [](const std::u16string &name, penroost::WT::LayoutSpec &layout, penroost::WT::InstantFormatSpec &,
                        std::vector<std::u16string> &libraries) {
        layout = docs[name];
        libraries = {name + u" library"};
        return true;
    };
    CFormatBibliographyDlg sheet([] { return test::NewStyleServer(); }, documents, false);
    sheet.SetLayout(docs[u"Paper.docx"]);
    sheet.SetDelimiters(u"{", u"}");
    sheet.SetLibrariesUsed({u"Paper.docx library"});
    if (sheet.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    penroost::WT::LayoutSpec layout;
    sheet.GetLayout(layout);
    std::u16string left, right;
    sheet.GetDelimiters(left, right);
    std::printf("ok %s|%s|%s|%s\n", A(sheet.m_format.m_document).c_str(), A(layout.Style).c_str(), A(left).c_str(),
                A(right).c_str());
    return 0;
}

// The Preferences command itself: the sheet filled from the profile, stored after OK.
int PrefsCommand() {
    ScopedActiveApplication active(kThisProduct);
    PreferencesCommand();
    // Constructed after the command has returned, so that it reads the values as the command left
    // them. The line is printed however the sheet was closed.
    AddinPreferences prefs;
    std::printf("stored autostart %d interval %d\n", prefs.AutoStart.GetValue() ? 1 : 0,
                static_cast<int>(prefs.ScanInterval.GetValue()));
    return 0;
}

} // namespace

// The caller takes any result of 0 or more as handled and tries its other dialog names only on a
// negative one, so a runner must not return a negative code. Names are compared whole, so "prefs"
// does not catch "prefscommand".
int PreviewSheet(const char *name) {
    if (std::strcmp(name, "prefs") == 0)
        return Prefs();
    if (std::strcmp(name, "prefscommand") == 0)
        return PrefsCommand();
    if (std::strcmp(name, "stylebrowser") == 0)
        return StyleBrowser();
    if (std::strcmp(name, "vlformat") == 0)
        return VLFormat();
    if (std::strcmp(name, "wtformat") == 0)
        return WTFormat();
    return -1;
}
