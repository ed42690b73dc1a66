#include "HostCommands.h"

#include "AddinModule.h"
#include "AddinPrefs.h"
#include "ApplicationEvents.h"
#include "BackgroundFormatter.h"
#include "ComRuntime.h"
#include "KeyCommandPrefs.h"
#include "Connect.h"
#include "CommandApp.h"
#include "ProductTemplates.h"
#include "RibbonDefinition.h"
#include "SmartTags.h"
#include "VlCodePage.h"
#include "VlFolders.h"
#include "VlLibrary.h"
#include "WordModel.h"
#include "ui_context.h"
#include "ui_dialog.h"
#include "ui_prompt.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <iterator>
#include <memory>

namespace penroost {

namespace {

std::string DefaultLibrary() { return vl::os::ExecutableFolder() + "/libpenroost.so"; }

// "qv", "web", "vl" or a digit; -1 for anything else.
int ParseProduct(const std::string &s) {
    if (s == "qv" || s == "0")
        return 0;
    if (s == "web" || s == "1")
        return 1;
    if (s == "vl" || s == "2")
        return 2;
    return -1;
}

int DumpRibbon(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    int product = 2;
    bool raw = false;
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--product" && i + 1 < args.size()) {
            product = ParseProduct(args[++i]);
            if (product < 0)
                return 2;
        } else if (args[i] == "--xml") {
            raw = true;
        } else if (file.empty() && args[i][0] != '-') {
            file = args[i];
        } else {
            return 2;
        }
    }
    std::string xml(BuiltinRibbonXml()), error;
    if (!file.empty() && !ReadCustomRibbonFile(file, xml, error)) {
        err << "penroost-run: " << error << "\n";
        return 1;
    }
    RibbonDefinition ribbon;
    if (!ParseRibbon(xml, ribbon, error)) {
        err << "penroost-run: " << (file.empty() ? "the built-in ribbon" : file) << ": " << error << "\n";
        return 1;
    }
    const std::vector<std::string> problems = CheckRibbon(ribbon);
    for (const std::string &p : problems)
        err << "penroost-run: " << (file.empty() ? "the built-in ribbon" : file) << ": " << p << "\n";
    if (!problems.empty()) {
        err << "penroost-run: the ribbon is refused; the add-in uses its built-in ribbon instead\n";
        return 1;
    }
    out << (raw ? xml : DescribeRibbon(ribbon, product));
    return 0;
}

int Manifest(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    std::string file, library;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            file = args[++i];
        else if (library.empty())
            library = args[i];
        else
            return 2;
    }
    const std::string text = AddinManifestJson(library.empty() ? DefaultLibrary() : library);
    if (file.empty()) {
        out << text;
        return 0;
    }
    const std::string temp = file + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!(f << text) || !f.flush()) {
            err << "penroost-run: cannot write " << file << "\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        err << "penroost-run: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

int Register(bool reg, const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (args.size() > 1)
        return 2;
    const std::string path = args.empty() ? DefaultLibrary() : args[0];
    std::string error;
    void *library = vl::os::LoadSharedLibrary(path, &error);
    if (!library) {
        err << "penroost-run: cannot load " << path << ": " << error << "\n";
        return 1;
    }
    const char *entry = reg ? "DllRegisterServer" : "DllUnregisterServer";
    using Entry = int32_t (*)();
    auto fn = reinterpret_cast<Entry>(vl::os::FindSymbol(library, entry));
    int rc = 1;
    if (!fn) {
        err << "penroost-run: " << path << " has no " << entry << "\n";
    } else if (const int32_t hr = fn(); hr != 0) {
        char buf[16];
        snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
        err << "penroost-run: " << entry << " failed: " << buf << "\n";
    } else {
        out << (reg ? "registered " : "unregistered ") << path << "\n";
        rc = 0;
    }
    vl::os::UnloadSharedLibrary(library);
    return rc;
}

// What a host does with the library a manifest names: each class's object made through the
// library's own class objects, and the unload test while it lives and after.
int Classes(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (args.size() > 1)
        return 2;
    const std::string manifestPath =
        args.empty() ? vl::os::ExecutableFolder() + "/penroost-manifest.json" : args[0];
    std::ifstream file(manifestPath);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AddinManifest manifest;
    std::string error;
    if (!ParseAddinManifest(text, manifest, error)) {
        err << "penroost-run: " << manifestPath << ": " << error << "\n";
        return 1;
    }
    void *library = vl::os::LoadSharedLibrary(manifest.library, &error);
    if (!library) {
        err << "penroost-run: cannot load " << manifest.library << ": " << error << "\n";
        return 1;
    }
    using GetClassObject = int32_t (*)(const char *, void **);
    using CanUnloadNow = int32_t (*)();
    auto get = reinterpret_cast<GetClassObject>(vl::os::FindSymbol(library, "DllGetClassObject"));
    auto canUnload = reinterpret_cast<CanUnloadNow>(vl::os::FindSymbol(library, "DllCanUnloadNow"));
    int rc = 0;
    if (!get || !canUnload) {
        err << "penroost-run: " << manifest.library << " lacks the class entries\n";
        rc = 1;
    } else {
        for (const AddinClass &c : AddinClasses()) {
            void *object = nullptr, *factory = nullptr;
            if (get(c.clsid, &factory) != vlcom::S_OK || !factory) {
                err << "penroost-run: no class object for " << c.clsid << "\n";
                rc = 1;
                continue;
            }
            auto *f = static_cast<IAddinClassFactory *>(factory);
            if (f->CreateInstance(false, &object) != vlcom::S_OK) {
                err << "penroost-run: " << c.name << " cannot be made\n";
                rc = 1;
                continue;
            }
            const bool held = canUnload() == vlcom::S_FALSE;
            f->DestroyInstance(object);
            out << f->Class().progId << " " << c.clsid << ": made; unload " << (held ? "refused" : "allowed")
                << " while it lives, " << (canUnload() == vlcom::S_OK ? "allowed" : "refused") << " after\n";
        }
        void *none = nullptr;
        if (get("{00000000-0000-0000-0000-000000000000}", &none) != kClassNotAvailable) {
            err << "penroost-run: an unknown class id was answered\n";
            rc = 1;
        }
    }
    vl::os::UnloadSharedLibrary(library);
    return rc;
}

class PrintingSite : public ISmartTagRecognizerSite {
public:
    PrintingSite(std::ostream &out, int paragraph, const std::u16string &text)
        : m_out(out), m_paragraph(paragraph), m_text(text) {}
    vlcom::HRESULT CommitSmartTag(const std::u16string &, int start, int length) override {
        m_out << "paragraph " << m_paragraph << ": (" << start << ", " << length << ") "
              << vlcom::Utf16ToUtf8(m_text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(length)))
              << "\n";
        return vlcom::S_OK;
    }

private:
    std::ostream &m_out;
    int m_paragraph;
    const std::u16string &m_text;
};

int SmartTags(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (args.size() != 1)
        return 2;
    try {
        auto app = wordproc::CreateFileApplication();
        auto doc = app->GetDocuments()->Open(args[0]);
        auto content = doc->Content();
        CCiteRecognizer recognizer;
        for (int i = 1; i <= content->ParagraphsCount(); ++i) {
            std::u16string text = content->ParagraphsItem(i)->Text();
            PrintingSite site(out, i, text);
            recognizer.Recognize(&text, site);
        }
        return 0;
    } catch (const std::exception &e) {
        err << "penroost-run: " << args[0] << ": " << e.what() << "\n";
        return 1;
    }
}

// The ribbon as the host shows it: refreshes are only counted.
class PrintingRibbon : public IRibbonUI {
public:
    explicit PrintingRibbon(std::ostream &out) : m_out(out) {}
    void Invalidate() override { m_out << "ribbon: refresh all\n"; }
    void InvalidateControl(const std::u16string &id) override {
        m_out << "ribbon: refresh " << vlcom::Utf16ToUtf8(id) << "\n";
    }

private:
    std::ostream &m_out;
};

// The prompts of a host without a screen, but the dialogs named on the command line end with
// the given result (a dialog's button, as a person would press it).
class AnsweringPrompts : public UiDefaultPrompts {
public:
    explicit AnsweringPrompts(std::map<UINT, int> answers) : m_answers(std::move(answers)) {}
    void RunDialog(CDialog &dlg) override {
        auto it = m_answers.find(dlg.GetTemplateId());
        if (it == m_answers.end()) {
            UiDefaultPrompts::RunDialog(dlg);
            return;
        }
        UiContext::Get().Log("dialog " + std::to_string(dlg.GetTemplateId()) + " [" + dlg.GetWindowText() +
                             "] -> " + std::to_string(it->second));
        dlg.EndDialog(it->second);
    }

private:
    std::map<UINT, int> m_answers;
};

int Connect(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (args.empty())
        return 2;
    std::string input = args[0], output, addinFolder;
    std::vector<std::string> presses, styles;
    int product = -1;
    bool quit = false;
    std::map<UINT, int> answers;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--press" && i + 1 < args.size())
            presses.push_back(args[++i]);
        else if (args[i] == "--style" && i + 1 < args.size())
            styles.push_back(args[++i]);
        else if (args[i] == "-o" && i + 1 < args.size())
            output = args[++i];
        else if (args[i] == "--product" && i + 1 < args.size() && (product = ParseProduct(args[++i])) >= 0)
            continue;
        else if (args[i] == "--addin-folder" && i + 1 < args.size())
            addinFolder = args[++i];
        else if (args[i] == "--quit")
            quit = true;
        else if (args[i] == "--dialog" && i + 1 < args.size() && args[i + 1].find('=') != std::string::npos) {
            // ID=RESULT: the dialog of that template ends with that result.
            const std::string &a = args[++i];
            answers[static_cast<UINT>(std::atoi(a.c_str()))] = std::atoi(a.c_str() + a.find('=') + 1);
        } else
            return 2;
    }
    if (!answers.empty())
        UiContext::Get().SetPrompts(std::make_unique<AnsweringPrompts>(answers));
    // The host finds the add-in through the manifest beside the library.
    std::ifstream manifestFile(vl::os::ExecutableFolder() + "/penroost-manifest.json");
    const std::string manifestText((std::istreambuf_iterator<char>(manifestFile)), std::istreambuf_iterator<char>());
    AddinManifest manifest;
    std::string error;
    if (!ParseAddinManifest(manifestText, manifest, error)) {
        err << "penroost-run: penroost-manifest.json: " << error << "\n";
        return 1;
    }
    out << "add-in: " << manifest.friendlyName << " " << manifest.connectProgId << " " << manifest.connectClsid
        << " load behaviour " << manifest.loadBehavior << "\n";
    if (product >= 0)
        SetActiveApplication(product);
    vlcom::ComInitialize();
    std::unique_ptr<CPenroostApp> ownApp = StartPenroostApp();
    try {
        auto app = wordproc::CreateFileApplication();
        auto doc = app->GetDocuments()->Open(input);
        ConnectServices services;
        services.addinFolder = addinFolder.empty() ? vl::os::ExecutableFolder() : addinFolder;
        CConnect connect(services);
        if (connect.OnConnection(app) != vlcom::S_OK || connect.OnStartupComplete() != vlcom::S_OK) {
            err << "penroost-run: the add-in did not start\n";
            return 1;
        }
        CBackgroundFormatter *formatter = connect.Formatter();
        out << "presence: " << (formatter ? formatter->Presence().HeldName() : std::string("none")) << "\n";
        std::string xml;
        connect.GetCustomUI(&xml);
        connect.OnLoadRibbon(std::make_shared<PrintingRibbon>(out));
        RibbonDefinition ribbon;
        ParseRibbon(xml, ribbon, error);
        for (const RibbonControl &c : ribbon.controls) {
            bool visible = true;
            if (c.kind == "group" && connect.GetVisible({c.id, c.tag}, &visible) == vlcom::S_OK && visible)
                out << "group shown: " << c.id << "\n";
        }
        if (HostTemplateStore *store = connect.Templates())
            for (const std::string &t : store->LoadedTemplates())
                for (const auto &[key, command] : store->KeyBindings(t))
                    out << "key " << DescribeHotKey(static_cast<uint16_t>(key & 0xFF), static_cast<uint16_t>(key & 0xFF00))
                        << ": " << command << "\n";
        for (const std::string &id : presses) {
            const RibbonControl *control = nullptr;
            for (const RibbonControl &c : ribbon.controls)
                if (c.id == id)
                    control = &c;
            const RibbonControlRef ref = control ? RibbonControlRef{control->id, control->tag} : RibbonControlRef{id, ""};
            const vlcom::HRESULT hr = connect.OnButtonPressed(ref);
            out << "pressed " << id << (hr == vlcom::S_FALSE ? ": no such command" : "") << "\n";
        }
        // A style picked in the ribbon's style list, as a person picks it.
        for (const std::string &style : styles) {
            const RibbonControlRef list{"VL.StyleList", ""};
            int count = 0, index = -1;
            connect.GetStyleCount(list, &count);
            std::string listed;
            for (int i = 1; i < count; ++i) {
                std::u16string label;
                if (connect.GetStyleLabel(list, i, &label) != vlcom::S_OK)
                    continue;
                listed += (listed.empty() ? "" : ", ") + vl::os::WideToUtf8(label);
                if (index < 0 && label == vl::os::Utf8ToWide(style))
                    index = i;
            }
            if (index < 0) {
                out << "style " << style << ": not in the style list (" << listed << ")\n";
                continue;
            }
            connect.OnSelectStyle(list, "", index);
            out << "style chosen: " << style << "\n";
        }
        if (quit)
            FireApplicationQuit();
        connect.OnBeginShutdown();
        connect.OnDisconnection();
        if (!output.empty())
            doc->SaveAs(output);
        return 0;
    } catch (const std::exception &e) {
        err << "penroost-run: " << input << ": " << e.what() << "\n";
        return 1;
    }
}

} // namespace

bool RunHostCommand(const std::vector<std::string> &args, std::ostream &out, std::ostream &err, int &rc) {
    if (args.empty())
        return false;
    const std::string &cmd = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (cmd == "dump-ribbon" || cmd == "--dump-ribbon")
        rc = DumpRibbon(rest, out, err);
    else if (cmd == "manifest")
        rc = Manifest(rest, out, err);
    else if (cmd == "register" || cmd == "unregister")
        rc = Register(cmd == "register", rest, out, err);
    else if (cmd == "classes")
        rc = Classes(rest, out, err);
    else if (cmd == "smarttags")
        rc = SmartTags(rest, out, err);
    else if (cmd == "connect")
        rc = Connect(rest, out, err);
    else
        return false;
    return true;
}

} // namespace penroost
