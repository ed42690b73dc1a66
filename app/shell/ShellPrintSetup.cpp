// Print Setup: the set-up's settings and the command.
#include "ShellPrintSetup.h"

#include "COptionsPropSheet.h"
#include "ui_context.h"
#include "ui_print.h"
#include "ui_prompt.h"

namespace {
constexpr const char *kSection = "Print Setup";
} // namespace

UiPageSetup LoadPrintSetup() {
    UiPageSetup setup;
    setup.printer = optset::GetString(kSection, "Printer", "");
    setup.pdfFile = optset::GetString(kSection, "PDF File", "");
    setup.paper = optset::GetString(kSection, "Paper", setup.paper);
    if (setup.paper.empty())
        setup.paper = UiPageSetup{}.paper;
    setup.landscape = optset::GetInt(kSection, "Orientation", 0) == 1;
    return setup;
}

void SavePrintSetup(const UiPageSetup &setup) {
    optset::SetString(kSection, "Printer", setup.printer);
    optset::SetString(kSection, "PDF File", setup.pdfFile);
    optset::SetString(kSection, "Paper", setup.paper);
    optset::SetInt(kSection, "Orientation", setup.landscape ? 1 : 0);
}

void ApplySavedPrintSetup() {
    UiPrintSetup::Instance().Set(LoadPrintSetup());
}

bool RunPrintSetupCommand() {
    UiPageSetup setup = UiPrintSetup::Instance().Get();
    if (!UiContext::Get().Prompts().PageSetup(setup))
        return false;
    UiPrintSetup::Instance().Set(setup);
    SavePrintSetup(setup);
    return true;
}
