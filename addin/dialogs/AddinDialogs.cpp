/*
 * Wraps two different format-bibliography sheets in one dialog interface and registers it beside
 * the command dialogs, the citation chooser and the Preferences action. Whichever sheet runs,
 * RunSheet fills it, shows it modally and reads it back, so the caller's layout changes only after
 * OK.
 */
#include "AddinDialogs.h"
#include "CitationDialogRunners.h"
#include "CommandDialogAdapters.h"

#include "AddinPrefs.h"
#include "BibliographySheet.h"
#include "CommandTable.h"
#include "FormatBibliographySheet.h"
#include "PreferencesCommand.h"
#include "ProductIdentity.h"

namespace penroost {

namespace {

class FormatBibliographyDialog : public IFormatBibliographyDialog {
public:
    bool Run(WT::LayoutSpec &layout, WT::InstantFormatSpec &instant,
             const std::vector<std::u16string> &librariesUsed) override {
        if (IsThisProductActive())
            return RunSheet<VL::CFormatBibliographyDlg>(VL::CFormatBibliographyDlg(), layout, instant, librariesUsed);
        CFormatBibliographyDlg sheet(
            [] {
                const ServerFactory f = CurrentServerFactory();
                return f ? f() : nullptr;
            },
            {}, IsWebEditionActive());
        // Delimiters are exchanged here and not in RunSheet, because only this sheet edits them.
        // They must be set before RunSheet shows the sheet, and they are taken back on OK only.
        sheet.SetDelimiters(layout.LeftDelim, layout.RightDelim);
        const bool ok = RunSheet<CFormatBibliographyDlg>(sheet, layout, instant, librariesUsed);
        if (ok)
            sheet.GetDelimiters(layout.LeftDelim, layout.RightDelim);
        return ok;
    }

private:
    // The forwarding reference accepts both the temporary sheet of one call and the named sheet of
    // the other, which has to outlive the call so that its delimiters can still be read.
    template <class Sheet, class S>
    static bool RunSheet(S &&sheet, WT::LayoutSpec &layout, WT::InstantFormatSpec &instant,
                         const std::vector<std::u16string> &librariesUsed) {
        sheet.SetLayout(layout);
        sheet.SetInstantFormat(instant);
        sheet.SetLibrariesUsed(librariesUsed);
        const bool ok = sheet.DoModal() == IDOK;
        // The instant-formatting switch counts also after Cancel.
        sheet.GetInstantFormat(instant);
        if (ok)
            sheet.GetLayout(layout);
        return ok;
    }
};

} // namespace

std::shared_ptr<IFormatBibliographyDialog> MakeFormatBibliographyDialog() {
    return std::make_shared<FormatBibliographyDialog>();
}

void RegisterAddinDialogs() {
    SetFormatBibliographyDialog(MakeFormatBibliographyDialog());
    SetCommandDialogs(MakeCommandDialogs());
    InstallCitationChooser();
    SetCommandAction(CommandId::Preferences, PreferencesCommand);
}

} // namespace penroost
