/*
 * Moves settings between the preference stores and the pages of the preferences sheet: filled
 * before the sheet opens, written back only after OK. Keyboard entries carry no command key, so an
 * entry is tied to its command by position alone; filling and storing have to use the same version
 * flag and leave the order unchanged. Work beyond the stores, such as rebinding keys or changing
 * the scan interval, goes through hooks installed by SetPreferencesHooks. Storing ends by telling
 * a running server and then setting up the active product.
 */
#include "PreferencesCommand.h"

#include "CommandTable.h"
#include "HostAccess.h"
#include "KeyCommandPrefs.h"
#include "PreferenceKeys.h"
#include "PreferencesSheet.h"
#include "ProductIdentity.h"
#include "TempCitationParser.h"
#include "WTServer.h"
#include "WebPrefs.h"

#include <iterator>

namespace penroost {

namespace {

// Created on first use, so hooks can be installed from another file's static initialiser without
// depending on initialisation order.
PreferencesHooks &Hooks() {
    static PreferencesHooks hooks;
    return hooks;
}

// The order here is the order of the page's entries. Each key needs a row in kKeyEntries, because
// the result of KeyCommandEntryOf is used as an index without a check for -1.
constexpr int kKeysVersion12[] = {1, 6, 4, 11, 3, 15, 5, 7, 32, 2, 8, 9, 34, 10, 36, 38, 13, 14};
constexpr int kKeysBefore12[] = {15, 3, 1, 2, 4, 269, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14};

struct KeyEntry {
    int key, entry;
};
// Maps a command key to its place in the stored shortcuts. The places stay the same for both lists
// above, so a command found in both, such as 15 at place 0, shares one stored shortcut.
constexpr KeyEntry kKeyEntries[] = {{15, 0},  {1, 1},   {2, 2},   {3, 3},   {4, 4},   {11, 5},  {12, 6},
                                    {5, 7},   {6, 8},   {7, 9},   {8, 10},  {9, 11},  {10, 12}, {13, 13},
                                    {14, 14}, {32, 15}, {34, 16}, {36, 17}, {38, 18}, {269, 19}};

// The stored shortcuts count modifiers as the word processor does (Alt 1024, Control 512,
// Shift 256); the keyboard page has a word of its own.
uint16_t PageModifiers(uint16_t word) {
    // The words can't be copied as they are: the stored Control, 512, is 0x200, which the page
    // reads as Shift, and the stored Shift, 256, is the page's Control. Alt + Control, 1536,
    // becomes 0x500. Bits other than these three are dropped in both directions.
    return static_cast<uint16_t>(((word & kWordAlt) ? kModAlt : 0) | ((word & kWordControl) ? kModControl : 0) |
                                 ((word & kWordShift) ? kModShift : 0));
}
uint16_t WordModifiers(uint16_t page) {
    return static_cast<uint16_t>(((page & kModAlt) ? kWordAlt : 0) | ((page & kModControl) ? kWordControl : 0) |
                                 ((page & kModShift) ? kWordShift : 0));
}

// Part n of "name\nmenu text\nlabel\ndescription".
std::u16string Part(const std::u16string &text, int n) {
    // Counts from 0: for "a\nb\nc\nd", part 2 is "c". A part that isn't there comes back empty.
    // For the last part find returns npos, and substr cuts the oversized length at the end of the
    // text.
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = text.find(u'\n', start);
        if (start == std::u16string::npos)
            return {};
        ++start;
    }
    return text.substr(start, text.find(u'\n', start) - start);
}

} // namespace

void SetPreferencesHooks(PreferencesHooks hooks) { Hooks() = std::move(hooks); }

// Returns a pointer to a constant array, which the caller must not free, and its length through
// count.
const int *PreferenceCommandKeys(bool version12OrLater, size_t &count) {
    count = version12OrLater ? std::size(kKeysVersion12) : std::size(kKeysBefore12);
    return version12OrLater ? kKeysVersion12 : kKeysBefore12;
}

int KeyCommandEntryOf(int commandKey) {
    for (const KeyEntry &e : kKeyEntries)
        if (e.key == commandKey)
            return e.entry;
    return -1;
}

void FillPreferencesSheet(CPreferencesDlg &sheet, bool version12OrLater) {
    AddinPreferences prefs;
    CGeneralPrefsPage &g = sheet.m_general;
    g.m_autoStart = prefs.AutoStart.GetValue();
    g.m_shutDown = prefs.ShutDownQuiverly.GetValue();
    g.m_bringToFront = prefs.AutoBringToFront.GetValue();
    g.m_enableInstant = prefs.EnableInstantFormatting.GetValue();
    g.m_scanUnformatted = prefs.ScanUnformatted.GetValue();
    g.m_scanChanges = prefs.ScanChanges.GetValue();
    g.m_scanInterval = prefs.ScanInterval.GetValue();

    sheet.m_tempCites.LoadFromParser(TempCitationParser());

    KeyCommandPrefs &keys = GlobalKeyCommandPrefs();
    size_t count = 0;
    const int *order = PreferenceCommandKeys(version12OrLater, count);
    sheet.m_keyboard.m_lookupWordCommand = Hooks().lookupWordCommand;
    // Entries left from an earlier fill would shift the positions that storing relies on.
    sheet.m_keyboard.m_entries.clear();
    for (size_t i = 0; i < count; ++i) {
        KeyCommandEntry entry;
        const int index = KeyCommandEntryOf(order[i]);
        KeyCommandPref &pref = keys.Entry(index);
        const HotKey now = pref.GetValue(), def = pref.GetDefault();
        entry.key = now.keyCode;
        entry.modifiers = PageModifiers(now.modifiers);
        entry.reserved = now.extra;
        entry.defaultKey = def.keyCode;
        entry.defaultModifiers = PageModifiers(def.modifiers);
        entry.defaultReserved = def.extra;
        const std::u16string text = GetCommandString(order[i]);
        // Part 1, the menu text, is skipped; the page shows the label and the description.
        entry.macroName = Part(text, 0);
        entry.displayName = Part(text, 2);
        entry.description = Part(text, 3);
        sheet.m_keyboard.m_entries.push_back(std::move(entry));
    }

    sheet.m_figures.m_placement = prefs.ResetFigurePositions.GetValue();

    CWebServicePrefs web;
    CApplicationPage &a = sheet.m_application;
    a.m_family = NormalizedProduct(GetActiveApplication());
    a.m_server = web.ServerAddress.GetValue();
    a.m_email = web.EmailAddress.GetValue();
    a.m_password = web.UserPassword.GetValue();
    a.m_remember = web.UserCredentials.GetValue() ? 1 : 0;
}

void StorePreferencesSheet(CPreferencesDlg &sheet, bool version12OrLater) {
    AddinPreferences prefs;
    const CGeneralPrefsPage &g = sheet.m_general;
    prefs.AutoStart.SetValue(g.m_autoStart != 0);
    prefs.ShutDownQuiverly.SetValue(g.m_shutDown != 0);
    prefs.AutoBringToFront.SetValue(g.m_bringToFront != 0);
    prefs.EnableInstantFormatting.SetValue(g.m_enableInstant != 0);
    prefs.ScanUnformatted.SetValue(g.m_scanUnformatted != 0);
    prefs.ScanChanges.SetValue(g.m_scanChanges != 0);
    prefs.ScanInterval.SetValue(g.m_scanInterval);
    if (Hooks().setScanInterval)
        Hooks().setScanInterval(g.m_scanInterval);

    TempCitationParser parser;
    sheet.m_tempCites.SaveToParser(parser);
    parser.Save();

    KeyCommandPrefs &keys = GlobalKeyCommandPrefs();
    size_t count = 0;
    const int *order = PreferenceCommandKeys(version12OrLater, count);
    const auto &entries = sheet.m_keyboard.m_entries;
    // Stops at the shorter of the two lists, so a page with fewer entries leaves the remaining
    // shortcuts as they were.
    for (size_t i = 0; i < count && i < entries.size(); ++i)
        keys.Entry(KeyCommandEntryOf(order[i]))
            .SetValue(PackHotKey(entries[i].key, WordModifiers(entries[i].modifiers)), entries[i].reserved);
    // Called after the loop, so the bindings are applied from the complete new set and not halfway
    // through it.
    if (Hooks().applyKeyBindings)
        Hooks().applyKeyBindings();

    prefs.ResetFigurePositions.SetValue(sheet.m_figures.m_placement);

    const CApplicationPage &a = sheet.m_application;
    SetActiveApplication(a.m_family);
    CWebServicePrefs web;
    web.ServerAddress.SetValue(a.m_server);
    // Without the remember switch no account is kept.
    const bool remember = a.m_remember != 0;
    // Writing empty texts also wipes an account stored earlier, so clearing the switch forgets it
    // and doesn't merely stop updating it.
    web.EmailAddress.SetValue(remember ? a.m_email : u"");
    web.UserPassword.SetValue(remember ? a.m_password : u"");
    web.UserCredentials.SetValue(remember);

    // Null when no server is running, and then nobody is told. The extra reference keeps the sink
    // alive for the length of the call.
    if (WT::IServerSink *sink = GetRunningServerSink(GetLibraryProgramClsid())) {
        sink->Retain();
        sink->OnChangePrefs();
        sink->Release();
    }
    if (Hooks().setUpActiveProduct)
        Hooks().setUpActiveProduct();
}

void PreferencesCommand() {
    bool version12 = true;
    try {
        version12 = IsWordVersion12OrLater();
    } catch (const std::exception &) {
        version12 = true; // no host to ask: a current one
    }
    // The version is settled once, before the sheet exists, and passed to both calls below, so the
    // entries are read back in the order they were filled. Any result other than IDOK drops the
    // sheet with its edits.
    CPreferencesDlg sheet(PreferencesContext::Current());
    FillPreferencesSheet(sheet, version12);
    if (sheet.DoModal() != IDOK)
        return;
    StorePreferencesSheet(sheet, version12);
}

} // namespace penroost
