// ostrel: the filter editor's program. Without a screen it works from the
// command line: it applies an edit script to a filter and saves it, lists a
// filter's model, checks its invariants, and prints its preview or report.
// Scripts and output are UTF-8; filters hold Windows-1252 text.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "CapModelEdit.h"
#include "ComRuntime.h"
#include "OstrelApp.h"
#include "OstrelDoc.h"
#include "OstrelDump.h"
#include "OstrelInstance.h"
#include "OstrelPreview.h"
#include "OstrelReport.h"
#include "OstrelScript.h"
#include "OstrelSplash.h"
#include "VlCodePage.h"
#include "VlFiles.h"
#include "ui_context.h"
#include "ui_frame.h"
#ifdef VL_HAVE_QT
#include "ui_qt_backend.h"
#endif

namespace {

constexpr unsigned kAnsi = 1252;

std::string ToUtf8(const std::string &ansi) {
    std::u16string wide;
    vl::os::NarrowToWide(kAnsi, ansi, wide);
    return vl::os::WideToUtf8(wide);
}

// The script as the filter's Windows-1252 text. False with `error` naming the first line
// that is not UTF-8, or that holds a character Windows-1252 lacks: either would otherwise
// reach the filter as "?".
bool ScriptToAnsi(const std::string &utf8, std::string &ansi, std::string &error) {
    ansi.clear();
    size_t start = 0;
    for (int number = 1; start < utf8.size(); ++number) {
        size_t end = utf8.find('\n', start);
        end = end == std::string::npos ? utf8.size() : end + 1;
        const std::string line = utf8.substr(start, end - start);
        const std::u16string wide = vl::os::Utf8ToWide(line);
        if (vl::os::WideToUtf8(wide) != line) {
            error = "line " + std::to_string(number) + " is not UTF-8 text (save the script as UTF-8)";
            return false;
        }
        std::string piece;
        bool lossy = false;
        vl::os::WideToNarrow(kAnsi, wide, piece, &lossy);
        if (lossy) {
            error = "line " + std::to_string(number) + " holds a character a filter cannot store";
            return false;
        }
        ansi += piece;
        start = end;
    }
    return true;
}

// Questions of a run without a screen: each is printed and takes its default
// answer; no file can be chosen.
class CommandLinePrompts : public UiDefaultPrompts {
public:
    int MessageBox(const UiMessageBoxRequest &req) override {
        std::cerr << "ostrel: " << ToUtf8(req.text) << "\n";
        return DefaultMessageBoxAnswer(req.type);
    }
    UiFileAnswer ChooseFile(const UiFileRequest &) override {
        std::cerr << "ostrel: no file name given (use --output)\n";
        return {};
    }
};

void Log(const std::string &line) {
    std::fprintf(stderr, "ostrel: %s\n", line.c_str());
}

// Keeps the automation runtime for the run of the window program.
class ComScope {
public:
    explicit ComScope(int callTimeoutMs) {
        vlcom::InitOptions options;
        options.reporter = [](const std::string &text) { Log(text); };
        options.callTimeoutMs = static_cast<uint32_t>(callTimeoutMs);
        m_ok = vlcom::Succeeded(vlcom::ComInitialize(options));
    }
    ~ComScope() {
        if (m_ok)
            vlcom::ComUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;

private:
    bool m_ok = false;
};

constexpr UINT kBusPumpTimer = 0x7E01;
constexpr UINT kBusPumpPeriodMs = 50;
constexpr int kHandOverTimeoutMs = 10000;

int RunWindows(int argc, char **argv, std::vector<std::string> files) {
    bool headless = !files.empty() && files[0] == "--headless";
    if (headless)
        files.erase(files.begin());
    UiContext::Get().SetLogSink([](const std::string &line) { Log(line); });
    // A run without a screen serves nobody and hands nothing over.
    std::unique_ptr<ComScope> com;
    std::unique_ptr<COstrelInstance> instance;
    if (!headless) {
        com = std::make_unique<ComScope>(kHandOverTimeoutMs);
        instance = std::make_unique<COstrelInstance>();
    }
    if (instance && instance->Acquire() == CSingleInstanceGuard::kSecond) {
        // A filter editor of this user runs already: it opens the files.
        if (instance->HandOver(files, kHandOverTimeoutMs)) {
            Log("files handed over to the running filter editor");
            return 0;
        }
        Log("the running filter editor did not take the files; opening them here");
    }
#ifdef VL_HAVE_QT
    if (!headless)
        UiInstallScreenBackend(argc, argv);
#endif
    if (headless)
        UiContext::Get().SetPrompts(std::make_unique<CommandLinePrompts>());
    // A person starting the program sees the splash; a run without a screen does not.
    RegisterSplashBitmap();
    CSplashWnd::Enable(!headless);
    COstrelApp app;
    if (!app.Start(files))
        return 1;
    if (headless)
        return 0; // started and opened what it was given; nothing to show
    instance->Serve([&app](const std::string &path) {
        app.OpenDocumentFile(path);
        if (auto *frame = dynamic_cast<CFrameWnd *>(app.m_pMainWnd))
            frame->ActivateFrame();
    });
    if (vlcom::ComBusAvailable() && app.m_pMainWnd)
        app.m_pMainWnd->SetTimer(kBusPumpTimer, kBusPumpPeriodMs,
                                 [](HWND, UINT, std::uint64_t) { vlcom::ComPump(0); });
    return app.Run();
}

int Usage() {
    std::cerr << "usage: ostrel [--headless] [FILTER...]   (the window program)\n"
                 "       ostrel --edit SCRIPT (FILTER | --new) [--output PATH]\n"
                 "       ostrel --dump FILTER | --check FILTER\n"
                 "       ostrel --preview FILTER [DATABASE REFTYPE]\n"
                 "       ostrel --report FILTER [--database N] [--width N]\n";
    return 2;
}

bool Open(COstrelCapDoc &doc, const std::string &path) {
    if (!doc.OnOpenDocument(path))
        return false;
    doc.SetPathName(path, FALSE);
    return true;
}

int Edit(const std::vector<std::string> &args) {
    std::string script, filter, output;
    bool isNew = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--edit" && i + 1 < args.size())
            script = args[++i];
        else if (args[i] == "--output" && i + 1 < args.size())
            output = args[++i];
        else if (args[i] == "--new")
            isNew = true;
        else if (filter.empty() && args[i].rfind("--", 0) != 0)
            filter = args[i];
        else
            return Usage();
    }
    if (script.empty() || filter.empty() == !isNew)
        return Usage();
    std::string text;
    if (!vl::os::ReadWholeFile(script, text)) {
        std::cerr << "ostrel: cannot read " << script << "\n";
        return 1;
    }
    std::string ansi, error;
    if (!ScriptToAnsi(text, ansi, error)) {
        std::cerr << "ostrel: " << script << ": " << error << "\n";
        return 1;
    }
    COstrelCapDoc doc;
    doc.m_bAutoDelete = FALSE;
    if (isNew ? !doc.OnNewDocument() : !Open(doc, filter))
        return 1;
    if (RunEditScript(doc, ansi, error) != 0) {
        std::cerr << "ostrel: " << script << ": " << ToUtf8(error) << "\n";
        return 1;
    }
    // A filter saved in place is left as it is when the script changed nothing; one saved
    // to --output is written whole, changed or not.
    if (!output.empty())
        doc.SetModifiedFlag();
    BOOL saved = output.empty() ? doc.DoFileSave() : doc.DoSave(output);
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Without a mode switch: the window program, with the filters named.
    if (args.empty() || args[0].rfind("--", 0) != 0 || args[0] == "--headless")
        return RunWindows(argc, argv, args);
    UiContext::Get().SetPrompts(std::make_unique<CommandLinePrompts>());
    const std::string &mode = args[0];
    if (mode == "--edit")
        return Edit(args);
    if (args.size() < 2)
        return Usage();
    COstrelCapDoc doc;
    doc.m_bAutoDelete = FALSE;
    if (!Open(doc, args[1]))
        return 1;
    if (mode == "--dump") {
        std::cout << ToUtf8(DumpFilterModel(*doc.GetService()));
        return 0;
    }
    if (mode == "--check") {
        std::string broken = CheckFilterInvariants(*doc.GetService());
        if (!broken.empty()) {
            std::cerr << "ostrel: " << broken << "\n";
            return 1;
        }
        return 0;
    }
    if (mode == "--preview") {
        CTagPosition pos;
        if (args.size() == 4)
            pos = CTagPosition{false, std::atoi(args[2].c_str()) - 1, std::atoi(args[3].c_str()) - 1, 0};
        else if (args.size() != 2)
            return Usage();
        std::string preview = GetTagListPreview(*doc.GetService(), pos);
        std::cout << ToUtf8(preview) << "\n";
        return 0;
    }
    if (mode == "--report") {
        int database = 0, width = 80;
        for (size_t i = 2; i + 1 < args.size(); i += 2) {
            if (args[i] == "--database")
                database = std::atoi(args[i + 1].c_str());
            else if (args[i] == "--width")
                width = std::atoi(args[i + 1].c_str());
            else
                return Usage();
        }
        std::cout << ToUtf8(RenderFilterReport(BuildFilterReport(doc, database), width));
        return 0;
    }
    return Usage();
}
