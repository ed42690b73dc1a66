#include "PreferenceKeys.h"

#include "KeyCommandPrefs.h"
#include "VlCodePage.h"
#include "VlFolders.h"
#include "VlSettings.h"

#include <algorithm>

namespace penroost {

namespace {

constexpr const char kPenroost[] = "Penroost";
constexpr const char kAddinPrefs[] = "Addin\\Preferences";
constexpr const char kWebServices[] = "Plugins\\WebServices";
constexpr const char kPreferences[] = "Preferences";

int32_t ClampScanInterval(int32_t seconds) {
    return std::clamp(seconds, kScanIntervalMin, kScanIntervalMax);
}

// Whether one of the sibling program's library lists holds text; read once, before the
// objects that depend on it are made.
bool LibrariesListed() {
    // Looked at without creating the section, so that listing a fresh profile writes nothing.
    for (const char *name : {"DefaultLibraries", "FileList(003)"})
        if (IsProfileValueStored(kPreferences, name) &&
            !ReadProfileStringRaw(kPreferences, name, u"").empty())
            return true;
    return false;
}

std::string Quoted(const std::string &text) {
    return "\"" + text + "\"";
}
std::string Quoted(const std::u16string &text) {
    return Quoted(vl::os::WideToUtf8(text));
}

std::string BoolText(bool b) {
    return b ? "true" : "false";
}

// A stored value in the form the listing uses for defaults; enciphered or other binary data
// shows only its length.
std::string StoredText(const vl::settings::Value &v) {
    using vl::settings::ValueType;
    switch (v.type) {
    case ValueType::String:
        return "REG_SZ " + Quoted(v.text);
    case ValueType::Number:
        return "REG_DWORD " + std::to_string(static_cast<int32_t>(v.number));
    case ValueType::MultiString:
        return "REG_MULTI_SZ " + Quoted(v.strings.empty() ? std::string() : v.strings.front());
    case ValueType::Binary:
        return "REG_BINARY (" + std::to_string(v.bytes.size()) + " bytes)";
    }
    return "?";
}

class Lister {
public:
    void Add(const Common::CPrefString &p) {
        Push(p.Section(), p.Name(), "Common::CPrefString", Quoted(p.GetDefault()),
             "REG_MULTI_SZ " + Quoted(p.GetDefault()));
    }
    void Add(const Common::CPrefInt &p) {
        const std::string n = std::to_string(p.GetDefault());
        Push(p.Section(), p.Name(), "Common::CPrefInt", n, "REG_DWORD " + n);
    }
    void Add(const Common::CPrefBool &p) {
        Push(p.Section(), p.Name(), "Common::CPrefBool", BoolText(p.GetDefault()),
             std::string("REG_MULTI_SZ ") + (p.GetDefault() ? "\"T\"" : "\"F\""));
    }
    void Add(const CProfileInt &p) {
        const std::string n = std::to_string(p.GetDefault());
        Push(p.Section(), p.Name(), "CProfileInt", n, "REG_DWORD " + n);
    }
    void Add(const CProfileBool &p) {
        Push(p.Section(), p.Name(), "CProfileBool", BoolText(p.GetDefault()),
             std::string("REG_SZ ") + (p.GetDefault() ? "\"T\"" : "\"F\""));
    }
    void Add(const CProfileWString &p) {
        Push(p.Section(), p.Name(), "CProfileWString", Quoted(p.GetDefault()),
             "REG_MULTI_SZ " + Quoted(p.GetDefault()));
    }
    void Add(const KeyCommandPref &p) {
        const HotKey d = p.GetDefault();
        Push(p.Section(), p.Name(), "KeyCommandPref", DescribeHotKey(d.keyCode, d.modifiers),
             "REG_SZ " + Quoted(FormatHotKeyText(d.keyCode, d.modifiers)));
    }
    std::vector<PreferenceKeyInfo> Take() { return std::move(m_keys); }

private:
    void Push(const std::string &section, const std::string &name, const char *cls, std::string def,
              std::string form) {
        PreferenceKeyInfo info{section, name, cls, std::move(def), std::move(form), false, {}};
        vl::settings::Key key;
        vl::settings::Value v;
        if (vl::settings::Key::Open(vl::settings::Root::CurrentUser, AddinBranch() + "\\" + section, key) ==
                vl::settings::kOk &&
            key.GetValue(name, v) == vl::settings::kOk) {
            info.stored = true;
            info.storedText = StoredText(v);
        }
        m_keys.push_back(std::move(info));
    }
    std::vector<PreferenceKeyInfo> m_keys;
};

} // namespace

std::string GetDefaultPreferenceFolder(const std::string &subFolder) {
    return vl::os::DocumentsFolder() + "/Quiverly/" + subFolder;
}

AddinPreferences::AddinPreferences()
    : AutoStart(kAddinPrefs, "AutoStart", false), ShutDownQuiverly(kAddinPrefs, "ShutDownQuiverly", false),
      AutoBringToFront(kAddinPrefs, "AutoBringToFront", true),
      EnableInstantFormatting(kAddinPrefs, "EnableInstantFormatting", true),
      ScanUnformatted(kAddinPrefs, "ScanUnformatted", true), ScanChanges(kAddinPrefs, "ScanChanges", true),
      ScanInterval(kAddinPrefs, "ScanInterval", 30),
      ResetFigurePositions(kAddinPrefs, "ResetFigurePositions", 0) {
    const int32_t stored = ScanInterval.GetValue();
    if (stored != ClampScanInterval(stored))
        ScanInterval.SetValue(ClampScanInterval(stored));
}

GlobalPreferences::GlobalPreferences()
    : ActiveApplication(kPenroost, "Active Application", kSiblingDesktop),
      DefaultLayout(kPenroost, "DefaultLayout", u""),
      ShowCitationsAndBibliographyGroup(kPenroost, "ShowCitationsAndBibliographyGroup", true),
      ShowPnrtPromoGroup(kPenroost, "ShowPnrtPromoGroup", true),
      DesktopServer(kWebServices, "Desktop Server", true),
      DefaultOutputStyle(kWebServices, "Default Output Style", u""),
      PrefsString102(kPreferences, "PrefsString(102)", u""),
      PrefsString003(kPreferences, "PrefsString(003)", u"{"),
      PrefsString004(kPreferences, "PrefsString(004)", u"}"),
      PrefsString033(kPreferences, "PrefsString(033)", u"NOTE:"),
      PrefsString013(kPreferences, "PrefsString(013)", u"\\"),
      PrefsString032(kPreferences, "PrefsString(032)", u"#"),
      PrefsString035(kPreferences, "PrefsString(035)", false),
      PrefsString039(kPreferences, "PrefsString(039)", u"0"),
      FileName006(kPreferences, "FileName(006)", vl::os::Utf8ToWide(GetDefaultPreferenceFolder("Styles"))),
      FiltersFolder(kPreferences, "FiltersFolder", vl::os::Utf8ToWide(GetDefaultPreferenceFolder("Filters"))),
      ConnectionsFolder(kPreferences, "ConnectionsFolder",
                        vl::os::Utf8ToWide(GetDefaultPreferenceFolder("Connections"))),
      PrefsString015(kPreferences, "PrefsString(015)", u""),
      PrefsString030(kPreferences, "PrefsString(030)", u""),
      PrefsString029(kPreferences, "PrefsString(029)", true),
      PrefsString063(kPreferences, "PrefsString(063)", false),
      PrefsString064(kPreferences, "PrefsString(064)", 0),
      PrefsString065(kPreferences, "PrefsString(065)", 0), FileList003(kPreferences, "FileList(003)", u""),
      DefaultLibraries(kPreferences, "DefaultLibraries", u""),
      ShowGettingStarted(kPreferences, "ShowGettingStarted", true),
      OpenLibsAtStarup(kPreferences, "OpenLibsAtStarup", LibrariesListed() ? 1 : 0),
      GroupDisplayMode(kPreferences, "GroupDisplayMode", 4),
      FindFullTextMaxRecords(kPreferences, "FindFullTextMaxRecords", 1000),
      PrefsString049(kPreferences, "PrefsString(049)", true),
      PrefsString038(kPreferences, "PrefsString(038)", true),
      PrefsString047(kPreferences, "PrefsString(047)", true) {}

GlobalPreferences &GlobalPrefs() {
    static GlobalPreferences prefs;
    return prefs;
}

std::vector<PreferenceKeyInfo> DescribePreferenceKeys() {
    GlobalPreferences &g = GlobalPrefs();
    Lister l;
    l.Add(g.ActiveApplication);
    l.Add(g.DefaultLayout);
    l.Add(g.ShowCitationsAndBibliographyGroup);
    l.Add(g.ShowPnrtPromoGroup);

    // Built without its constructor's clamp, which would write: only the defaults are listed.
    const CProfileBool bools[] = {
        {kAddinPrefs, "AutoStart", false},       {kAddinPrefs, "ShutDownQuiverly", false},
        {kAddinPrefs, "AutoBringToFront", true}, {kAddinPrefs, "EnableInstantFormatting", true},
        {kAddinPrefs, "ScanUnformatted", true},  {kAddinPrefs, "ScanChanges", true}};
    for (const CProfileBool &b : bools)
        l.Add(b);
    l.Add(CProfileInt(kAddinPrefs, "ScanInterval", 30));
    l.Add(CProfileInt(kAddinPrefs, "ResetFigurePositions", 0));

    KeyCommandPrefs keys;
    for (int i = 0; i < KeyCommandPrefs::kEntries; ++i)
        l.Add(keys.Entry(i));

    l.Add(g.DesktopServer);
    l.Add(g.DefaultOutputStyle);

    for (const Common::CPrefString *s : {&g.PrefsString102, &g.PrefsString003, &g.PrefsString004,
                                         &g.PrefsString033, &g.PrefsString013, &g.PrefsString032})
        l.Add(*s);
    l.Add(g.PrefsString035);
    for (const Common::CPrefString *s : {&g.PrefsString039, &g.FileName006, &g.FiltersFolder,
                                         &g.ConnectionsFolder, &g.PrefsString015, &g.PrefsString030})
        l.Add(*s);
    l.Add(g.PrefsString029);
    l.Add(g.PrefsString063);
    l.Add(g.PrefsString064);
    l.Add(g.PrefsString065);
    l.Add(g.FileList003);
    l.Add(g.DefaultLibraries);
    l.Add(g.ShowGettingStarted);
    l.Add(g.OpenLibsAtStarup);
    l.Add(g.GroupDisplayMode);
    l.Add(g.FindFullTextMaxRecords);
    l.Add(g.PrefsString049);
    l.Add(g.PrefsString038);
    l.Add(g.PrefsString047);
    return l.Take();
}

} // namespace penroost
