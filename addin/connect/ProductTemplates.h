// The products' word-processor templates and the keyboard shortcuts kept in them. At start-up
// the templates beside the library are copied into the per-user template folder and listed
// among the host's add-ins; then the active product's template is loaded, the others
// unloaded, the add-in's identity (name, server factory, presence, ribbon) follows the active
// product, and the product's shortcuts are written into its template.
//
// The host keeps its add-in list and each template's key bindings as per-user data
// (HostTemplateStore below: one settings file in the template folder, written atomically),
// which is what the word processor's AddIns, Templates and KeyBindings collections are to
// the add-in.
//
// Thread: user-interface thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl::settings {
class Store;
}

namespace penroost {

// The template file names of product 0, 1 and 2 for a host of major version `wordMajor`.
std::string TemplateFileName(int product, int wordMajor);

// The host's add-in list and its templates' key bindings. Paths are full paths; templates
// are matched by full name without regard to letter case.
class HostTemplateStore {
public:
    // `file`: the settings file that holds the host's per-user data.
    explicit HostTemplateStore(std::string file);
    ~HostTemplateStore();

    // AddIns.Add(path, install): lists the template (loaded when `install`).
    void AddInsAdd(const std::string &path, bool install);
    bool IsListed(const std::string &path) const;
    bool IsInstalled(const std::string &path) const;
    // Throws std::runtime_error for a template not listed.
    void SetInstalled(const std::string &path, bool installed);
    // Templates collection: the loaded templates' full names.
    std::vector<std::string> LoadedTemplates() const;

    // KeyBindings of a template: key code to command name.
    std::map<int, std::string> KeyBindings(const std::string &path) const;
    void ClearKeyBindings(const std::string &path);
    // Rebinds an existing key, or adds the binding.
    void BindKey(const std::string &path, int keyCode, const std::string &command);

    // The template that new key bindings go into (the word processor's customization
    // context): the normal template ("Normal.dotm" in the store's folder) until set. Kept for
    // the host's session, as the word processor keeps it.
    std::string NormalTemplate() const;
    std::string CustomizationContext() const;
    void SetCustomizationContext(const std::string &path);
    // Binds a key in the customization context.
    void BindKeyInContext(int keyCode, const std::string &command);

private:
    std::string KeyOf(const std::string &path) const; // the settings key name of a template
    std::string AddInKey(const std::string &path) const;
    std::shared_ptr<vl::settings::Store> m_store;
    std::string m_folder, m_context;
};

// The customization context back to the normal template, once bindings were written into a
// product's template.
void RestoreNormalCustomizationContext(HostTemplateStore &host);

// What the product set-up changes besides the templates (the connection object supplies
// the real ones; tests give their own).
struct ProductSetupHooks {
    std::function<void(int product)> registerPresence; // the formatter's RegisterAddinObjects
    std::function<void()> invalidateRibbon;            // InvalidateWholeRibbon
};

class ProductTemplates {
public:
    // `addinFolder`: where the shipped templates lie (the library's folder); `templateFolder`:
    // the per-user template folder.
    ProductTemplates(HostTemplateStore &host, std::string addinFolder, std::string templateFolder, int wordMajor);

    std::string TemplatePath(int product) const;
    // Copies each template beside the library into the template folder and lists it (not
    // loaded). Templates not beside the library are skipped.
    void InstallCompanionTemplates();
    // Settles the active product (the first listed one when its own template is not listed),
    // applies the identity hooks, loads its template, unloads the others and binds its keys.
    void SetUpActiveProduct(const ProductSetupHooks &hooks);
    // Clears the active template's key bindings and binds the active family's shortcuts into
    // it as the customization context, which goes back to the normal template afterwards
    // (also on failure); nothing when its template is not listed.
    void ApplyKeyBindings();
    // Whether the product's template is among the host's add-ins (AddIns.Item of its path).
    bool IsTemplateLoadedAsAddin(int product) const;

private:
    HostTemplateStore &m_host;
    std::string m_addinFolder, m_templateFolder;
    int m_wordMajor;
};

} // namespace penroost
