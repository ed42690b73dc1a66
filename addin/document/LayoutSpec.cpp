#include "LayoutSpec.h"

#include "AddinPrefs.h"
#include "DocumentObject.h"
#include "DocumentXml.h"
#include "FieldObjects.h"
#include "ServerInterfaces.h"
#include "VlCodePage.h"

#include <algorithm>

namespace penroost {

using namespace wordproc;

namespace {

LayoutDefaultsSource &DefaultsSource() {
    static LayoutDefaultsSource source;
    return source;
}

// Whole points and whole lines: truncated towards zero before any arithmetic.
int32_t Whole(double v) {
    return static_cast<int32_t>(v);
}

} // namespace

void SetLayoutDefaultsSource(LayoutDefaultsSource source) {
    DefaultsSource() = std::move(source);
}

ParagraphLayout LayoutFromParagraph(const ParagraphFormat &format) {
    ParagraphLayout out;
    out.HangingIndent = Whole(format.LeftIndent) * 20;
    out.FirstLineIndent = out.HangingIndent + Whole(format.FirstLineIndent) * 20;
    out.LineSpacing = 2 * Whole(format.LineSpacing / kPointsPerLine) - 2;
    if (out.LineSpacing < 0 || out.LineSpacing > 2)
        out.LineSpacing = 0;
    out.SpaceAfter = format.SpaceAfter == 0 ? 0 : 2 * Whole(format.SpaceAfter / kPointsPerLine) - 1;
    if (out.SpaceAfter < 0 || out.SpaceAfter > 3)
        out.SpaceAfter = 0;
    return out;
}

void ClampLayoutIndents(WT::LayoutSpec &layout) {
    layout.HangingIndent = std::clamp(layout.HangingIndent, -kMaxLayoutIndent, kMaxLayoutIndent);
    layout.FirstLineIndent = std::clamp(layout.FirstLineIndent, 0, kMaxLayoutIndent);
}

const WT::LayoutSpec &WTDocumentImp::GetLayoutSpec() {
    bool stored = true;
    if (!m_layout) {
        m_layout.emplace();
        const std::u16string v = GetVariable(LayoutVariableName())->GetValue();
        if (!ParseLayoutXml(vl::os::WideToUtf8(v), *m_layout)) {
            *m_layout = WT::LayoutSpec{};
            stored = false;
        }
    }
    // A stored layout whose font was never found is made again from the defaults.
    if (!stored || m_layout->FontSize < 2)
        FillLayoutDefaults(*m_layout);
    ClampLayoutIndents(*m_layout);
    return *m_layout;
}

void WTDocumentImp::FillLayoutDefaults(WT::LayoutSpec &layout) {
    // The library program's defaults.
    WT::TCounted<WT::IServer> server;
    if (ServerFactory factory = CurrentServerFactory())
        server = WT::TCounted<WT::IServer>::Adopt(factory());
    if (server)
        layout.Style = server->GetCurrentStyle();
    if (IsThisProductActive()) {
        if (server && DefaultsSource())
            DefaultsSource()(layout.Style, layout);
    } else {
        WT::LayoutDefaultsSpec defaults;
        CProfileWString pref("Penroost", "DefaultLayout", u"");
        const std::u16string text = pref.GetValue();
        if (ParseLayoutDefaultsXml(vl::os::WideToUtf8(text), defaults))
            layout.ReflistTitle = defaults.ReflistTitle;
    }

    // The formatting the document shows where the bibliography is or will go.
    std::shared_ptr<Range> p;
    if (HasReferenceList()) {
        p = GetReferenceList()->GetField()->Code();
        p->Collapse(wdCollapseStart);
    } else if ((p = FindReferenceListPlaceholder())) {
        const std::u16string name = m_doc->AttachedTemplate();
        if (server && server->ValidateStyle(name))
            layout.Style = name;
        layout.ReflistTitle = CStyledString();
        layout.StartingRefnum = 1;
        const ParagraphLayout from = LayoutFromParagraph(p->GetParagraphFormat());
        layout.HangingIndent = from.HangingIndent;
        layout.FirstLineIndent = from.FirstLineIndent;
        layout.LineSpacing = from.LineSpacing;
        layout.SpaceAfter = from.SpaceAfter;
    } else {
        p = m_doc->GetStoryRanges()->Item(wdMainTextStory);
        p->Collapse(wdCollapseEnd);
    }
    const Font font = m_doc->StyleFont(p->Style());
    layout.FontName = font.Name;
    layout.FontSize = Whole(font.Size);
}

} // namespace penroost
