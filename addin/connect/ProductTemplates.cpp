/*
 * Shipped templates are copied to a per-user folder and listed in a settings store here, and the
 * one that matches the active product is kept loaded. HostTemplateStore turns each template path
 * into a settings key, under which the list entry and the key bindings are held; ProductTemplates
 * makes its changes to both through it. InstallCompanionTemplates has to run before
 * SetUpActiveProduct, which loads and binds only listed templates. Set-up calls ApplyKeyBindings,
 * which can also run alone after shortcuts change. Failed store writes surface as
 * std::runtime_error.
 */
#include "ProductTemplates.h"

#include "AddinPrefs.h"
#include "CommandRoutines.h"
#include "KeyBindings.h"
#include "KeyCommandPrefs.h"
#include "PenroostApp.h"
#include "ProductIdentity.h"
#include "VlSettings.h"

#include "ComTypes.h"

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <stdexcept>

namespace penroost {

namespace {

constexpr const char *kTemplateBase[3] = {"Penroost", "Quiverly Web Pnrt", "Vellicor Pnrt"};
constexpr const char kAddInsKey[] = "AddIns";
constexpr const char kBindingsKey[] = "KeyBindings";

std::string Lower(std::string s) {
    // Characters pass to tolower as unsigned char, because a negative char would be undefined
    // behaviour there.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::string TemplateFileName(int product, int wordMajor) {
    // The product goes through NormalizedProduct before it indexes the three names. Where that
    // gives 0, version 12 yields "Penroost.dotm" and version 11 "Penroost.dot".
    return std::string(kTemplateBase[NormalizedProduct(product)]) + (wordMajor >= 12 ? ".dotm" : ".dot");
}

HostTemplateStore::HostTemplateStore(std::string file)
    : m_store(std::make_shared<vl::settings::Store>(file)),
      m_folder(std::filesystem::path(file).parent_path().string()) {}
HostTemplateStore::~HostTemplateStore() = default;

// Full names compare without regard to case, so the key is the lower-cased path with its
// separators made plain (a settings key may not hold '\').
std::string HostTemplateStore::KeyOf(const std::string &path) const {
    // For example, "C:\T\Penroost.dotm" becomes "c:|t|penroost.dotm", and so does the same path
    // written with forward slashes or other ASCII letter case.
    std::string k = Lower(path);
    std::replace(k.begin(), k.end(), '\\', '/');
    std::replace(k.begin(), k.end(), '/', '|');
    return k;
}

std::string HostTemplateStore::AddInKey(const std::string &path) const {
    return std::string(kAddInsKey) + "\\" + KeyOf(path);
}

void HostTemplateStore::AddInsAdd(const std::string &path, bool install) {
    using vl::settings::Value;
    // LoadedTemplates skips an entry that lacks either value, so both are written in one batch and
    // the outcome is checked once at its end.
    m_store->BeginBatch();
    m_store->SetValue(AddInKey(path), "Path", Value::String(path));
    m_store->SetValue(AddInKey(path), "Installed", Value::Number(install ? 1 : 0));
    if (m_store->EndBatch() != vl::settings::kOk)
        throw std::runtime_error("the add-in list cannot be written: " + path);
}

bool HostTemplateStore::IsListed(const std::string &path) const { return m_store->KeyExists(AddInKey(path)); }

bool HostTemplateStore::IsInstalled(const std::string &path) const {
    vl::settings::Value v;
    // A path that is not listed, or a failed read, counts as not installed rather than raising an
    // error.
    return m_store->GetValue(AddInKey(path), "Installed", v) == vl::settings::kOk && v.number != 0;
}

void HostTemplateStore::SetInstalled(const std::string &path, bool installed) {
    // Without this check the write could leave an entry that has Installed but no Path, which
    // LoadedTemplates would pass over.
    if (!IsListed(path))
        throw std::runtime_error("the template is not among the add-ins: " + path);
    if (m_store->SetValue(AddInKey(path), "Installed", vl::settings::Value::Number(installed ? 1 : 0)) !=
        vl::settings::kOk)
        throw std::runtime_error("the add-in list cannot be written: " + path);
}

std::vector<std::string> HostTemplateStore::LoadedTemplates() const {
    std::vector<std::string> names, loaded;
    m_store->EnumSubKeys(kAddInsKey, names);
    for (const std::string &n : names) {
        // The subkey name is already a KeyOf result, so it is joined as it stands. The Path value
        // gives back the spelling that KeyOf lost.
        const std::string key = std::string(kAddInsKey) + "\\" + n;
        vl::settings::Value path, installed;
        if (m_store->GetValue(key, "Path", path) == vl::settings::kOk &&
            m_store->GetValue(key, "Installed", installed) == vl::settings::kOk && installed.number != 0)
            loaded.push_back(path.text);
    }
    return loaded;
}

std::map<int, std::string> HostTemplateStore::KeyBindings(const std::string &path) const {
    std::map<int, std::string> bindings;
    const std::string key = std::string(kBindingsKey) + "\\" + KeyOf(path);
    std::vector<std::string> names;
    m_store->EnumValues(key, names);
    for (const std::string &n : names) {
        vl::settings::Value v;
        if (m_store->GetValue(key, n, v) == vl::settings::kOk)
            bindings[std::atoi(n.c_str())] = v.text;
    }
    return bindings;
}

void HostTemplateStore::ClearKeyBindings(const std::string &path) {
    const int rc = m_store->DeleteKey(std::string(kBindingsKey) + "\\" + KeyOf(path), true);
    // A template without any bindings has no key to delete, so kNotFound counts as cleared.
    if (rc != vl::settings::kOk && rc != vl::settings::kNotFound)
        throw std::runtime_error("the key bindings cannot be cleared: " + path);
}

void HostTemplateStore::BindKey(const std::string &path, int keyCode, const std::string &command) {
    if (m_store->SetValue(std::string(kBindingsKey) + "\\" + KeyOf(path), std::to_string(keyCode),
                          vl::settings::Value::String(command)) != vl::settings::kOk)
        throw std::runtime_error("the key binding cannot be written: " + path);
}

std::string HostTemplateStore::NormalTemplate() const {
    return (std::filesystem::path(m_folder) / "Normal.dotm").string();
}

std::string HostTemplateStore::CustomizationContext() const {
    // An empty context stands for the normal template, so a new store and one that was given an
    // empty path behave alike.
    return m_context.empty() ? NormalTemplate() : m_context;
}

void HostTemplateStore::SetCustomizationContext(const std::string &path) {
    m_context = path;
}

void HostTemplateStore::BindKeyInContext(int keyCode, const std::string &command) {
    BindKey(CustomizationContext(), keyCode, command);
}

void RestoreNormalCustomizationContext(HostTemplateStore &host) {
    host.SetCustomizationContext(host.NormalTemplate());
}

ProductTemplates::ProductTemplates(HostTemplateStore &host, std::string addinFolder, std::string templateFolder,
                                   int wordMajor)
    : m_host(host), m_addinFolder(std::move(addinFolder)), m_templateFolder(std::move(templateFolder)),
      m_wordMajor(wordMajor) {}

std::string ProductTemplates::TemplatePath(int product) const {
    return m_templateFolder + "/" + TemplateFileName(product, m_wordMajor);
}

void ProductTemplates::InstallCompanionTemplates() {
    namespace fs = std::filesystem;
    for (int product = 0; product < 3; ++product) {
        const std::string name = TemplateFileName(product, m_wordMajor);
        const fs::path source = fs::path(m_addinFolder) / name;
        std::error_code ec;
        // The error_code overload makes a missing or unreadable source a plain skip instead of an
        // exception.
        if (!fs::is_regular_file(source, ec))
            continue;
        const fs::path target = fs::path(m_templateFolder) / name;
        // The two folders may be the same one; this test then keeps a file from being copied onto
        // itself. It gives false while the target does not exist yet, so a first copy goes ahead.
        if (!fs::equivalent(source, target, ec))
            fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
        // Listing with false also resets the flag of a template that was loaded before, so
        // SetUpActiveProduct must follow to load the active one again.
        m_host.AddInsAdd(target.string(), false);
    }
}

void ProductTemplates::SetUpActiveProduct(const ProductSetupHooks &hooks) {
    // If product 0 is active but only the template of product 2 is listed, the loop switches to 2.
    // With none listed the active product stays as it was.
    if (!m_host.IsListed(TemplatePath(GetActiveApplication()))) {
        for (int product = 0; product < 3; ++product)
            if (m_host.IsListed(TemplatePath(product))) {
                SetActiveApplication(product);
                break;
            }
    }
    // Read again because the loop above may have changed the product; the identity, loading and
    // unloading below all rest on this value.
    const int active = NormalizedProduct(GetActiveApplication());
    if (CPenroostApp *app = PenroostApp())
        app->SetApplicationName(vlcom::Utf16ToUtf8(GetProductDisplayName()));
    SetCurrentServerFactory(GetActiveServerFactory());
    // Either hook may be left unset, and calling an empty std::function would throw.
    if (hooks.registerPresence)
        hooks.registerPresence(active);
    if (m_wordMajor >= 12 && hooks.invalidateRibbon)
        hooks.invalidateRibbon();
    const std::string own = TemplatePath(active);
    if (m_host.IsListed(own)) {
        if (!m_host.IsInstalled(own))
            m_host.SetInstalled(own, true);
        // Runs even when the template was already loaded, so that its bindings follow the current
        // preferences.
        ApplyKeyBindings();
    }
    for (int product = 0; product < 3; ++product) {
        const std::string other = TemplatePath(product);
        if (product != active && m_host.IsListed(other) && m_host.IsInstalled(other))
            m_host.SetInstalled(other, false);
    }
}

void ProductTemplates::ApplyKeyBindings() {
    const int active = NormalizedProduct(GetActiveApplication());
    const std::string path = TemplatePath(active);
    if (!m_host.IsListed(path))
        return;
    // BindKey only adds or replaces single codes. Without clearing first, a command moved to
    // another key would keep its old key as well.
    m_host.ClearKeyBindings(path);
    m_host.SetCustomizationContext(path);
    // The destructor puts the normal template back on every way out, including an exception from
    // BindKeyInContext. Otherwise later bindings made in the context would land in the product's
    // template.
    struct Restore {
        HostTemplateStore &host;
        ~Restore() { RestoreNormalCustomizationContext(host); }
    } restore{m_host};
    KeyCommandPrefs prefs; // read afresh: the preferences sheet may just have stored new keys
    // The plan names settings, and the preference entries are searched for each name; a setting
    // with no matching entry gets no key.
    for (const KeyBinding &binding : KeyBindingPlan(active, m_wordMajor)) {
        for (int i = 0; i < KeyCommandPrefs::kEntries; ++i) {
            KeyCommandPref &pref = prefs.Entry(i);
            if (pref.Name() != binding.setting)
                continue;
            const HotKey key = pref.GetValue();
            unsigned flags = 0;
            if (key.modifiers & kWordAlt)
                flags |= 0x400;
            if (key.modifiers & kWordControl)
                flags |= 0x100;
            if (key.modifiers & kWordShift)
                flags |= 0x200;
            // A code of 0 binds nothing, and as the old bindings are gone by now, the command is
            // then left without a shortcut.
            if (const int code = MakeWordKeyBinding(key.keyCode, flags))
                m_host.BindKeyInContext(code, binding.command);
        }
    }
}

bool ProductTemplates::IsTemplateLoadedAsAddin(int product) const {
    // Looks at the listing alone: a template that is listed but currently unloaded also gives
    // true.
    return m_host.IsListed(TemplatePath(product));
}

} // namespace penroost
