// The rich edit peer: the control's styled text shown in a QTextEdit. The layer's
// model is copied into the Qt document run by run; a person's edit is read back run
// by run into a model, written as RTF and streamed into the control, so that the
// control's own RTF reader decides what is kept.
#include "ui_qt_peer.h"
#include "ui_qt_richtext.h"
#include "ui_qt_text.h"

#include "ui_app.h"
#include "ui_controls.h"
#include "ui_input.h"
#include "ui_richedit.h"

#include <algorithm>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextEdit>

namespace {
constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch at 96 pixels an inch
// Qt has no protected text; the effect rides along as a property of the format, so that
// a person's edit keeps it on the characters it did not touch.
constexpr int kProtectedProperty = QTextFormat::UserProperty + 1;
} // namespace

// Forward half of a pair with UiQtFromCharFormat. A person's edit passes through both, so a format
// added to one needs its counterpart in the other or the next edit loses it.
QTextCharFormat UiQtCharFormat(const CHARFORMAT &cf) {
    QTextCharFormat f;
    f.setFontFamilies({UiQtFromCp1252(cf.szFaceName)});
    // Heights are in twips, 20 to a point: 240 gives 12 points. The floor of 1 is there because Qt
    // does not accept a point size of zero or less.
    f.setFontPointSize(std::max(1.0, cf.yHeight / 20.0));
    f.setFontWeight(cf.dwEffects & CFE_BOLD ? QFont::Bold : QFont::Normal);
    f.setFontItalic(cf.dwEffects & CFE_ITALIC);
    f.setFontUnderline(cf.dwEffects & (CFE_UNDERLINE | CFE_LINK));
    f.setFontStrikeOut(cf.dwEffects & CFE_STRIKEOUT);
    // An automatic colour leaves the foreground unset. UiQtFromCharFormat reads that absence back
    // as CFE_AUTOCOLOR; setting black here would turn it into a fixed colour.
    if (!(cf.dwEffects & CFE_AUTOCOLOR))
        f.setForeground(UiQtColor(cf.crTextColor));
    if (cf.dwEffects & CFE_PROTECTED)
        f.setProperty(kProtectedProperty, true);
    // Qt is told only that the text is raised or lowered, not by how much; the distance has to be
    // recovered on the way back.
    if (cf.yOffset > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (cf.yOffset < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// Starts from base so that fields Qt has no place for keep a value, then rebuilds the effects from
// zero, so an effect of base does not leak into text that lacks it.
CHARFORMAT UiQtFromCharFormat(const QTextCharFormat &f, const CHARFORMAT &base) {
    CHARFORMAT cf = base;
    cf.dwMask = CFM_ALL;
    cf.dwEffects = 0;
    // The model has one bold bit, while Qt has a scale of weights; demi-bold and heavier count as
    // bold.
    if (f.fontWeight() >= QFont::DemiBold)
        cf.dwEffects |= CFE_BOLD;
    if (f.fontItalic())
        cf.dwEffects |= CFE_ITALIC;
    if (f.fontUnderline())
        cf.dwEffects |= CFE_UNDERLINE;
    if (f.fontStrikeOut())
        cf.dwEffects |= CFE_STRIKEOUT;
    if (f.boolProperty(kProtectedProperty))
        cf.dwEffects |= CFE_PROTECTED;
    QStringList families = f.fontFamilies().toStringList();
    // Only the first family is kept, cut to the 31 characters that a Windows face name holds
    // besides its terminator.
    if (!families.isEmpty())
        cf.szFaceName = UiQtToCp1252(families.front()).substr(0, 31);
    // Adding 0.5 rounds to the nearest twip: 10.3 points give 206 even if the product comes out
    // slightly below it. A format without a point size reports 0 and keeps base's height.
    if (f.fontPointSize() > 0)
        cf.yHeight = static_cast<LONG>(f.fontPointSize() * 20 + 0.5);
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        cf.crTextColor = UiQtColorRef(f.foreground().color());
    else
        cf.dwEffects |= CFE_AUTOCOLOR;
    // Needs the height set above. The distance is base's when base is shifted the same way,
    // otherwise a third of the height: text 240 twips high is raised by 80 or lowered by 80.
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        cf.yOffset = base.yOffset > 0 ? base.yOffset : cf.yHeight / 3;
        break;
    case QTextCharFormat::AlignSubScript:
        cf.yOffset = base.yOffset < 0 ? base.yOffset : -cf.yHeight / 3;
        break;
    default:
        cf.yOffset = 0;
    }
    return cf;
}

void UiQtFillDocument(QTextDocument &doc, const UiRichText &model) {
    doc.clear();
    QTextCursor cur(&doc);
    for (int p = 0; p < model.ParagraphCount(); ++p) {
        const PARAFORMAT &pf = model.Paragraph(p);
        QTextBlockFormat bf;
        bf.setAlignment(pf.wAlignment == PFA_RIGHT     ? Qt::AlignRight
                        : pf.wAlignment == PFA_CENTER  ? Qt::AlignHCenter
                        : pf.wAlignment == PFA_JUSTIFY ? Qt::AlignJustify
                                                       : Qt::AlignLeft);
        // The model's start indent is that of the first line and the offset is added for the lines
        // after it; Qt wants the margin of the block and the first line relative to it. Start 0
        // with offset 360 gives a margin of 24 pixels and a first line at -24, a hanging indent.
        bf.setLeftMargin((pf.dxStartIndent + pf.dxOffset) / kTwipsPerPixel);
        bf.setTextIndent(-pf.dxOffset / kTwipsPerPixel);
        bf.setRightMargin(pf.dxRightIndent / kTwipsPerPixel);
        QList<QTextOption::Tab> tabs;
        // The count is clamped because it indexes a fixed array of MAX_TAB_STOPS entries.
        for (int t = 0; t < std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS); ++t)
            tabs.append(QTextOption::Tab(pf.rgxTabs[t] / static_cast<qreal>(kTwipsPerPixel), QTextOption::LeftTab));
        bf.setTabPositions(tabs);
        LONG start = model.ParagraphStart(p);
        // The end leaves out the paragraph's closing '\r'. For "ab\rcd" the paragraphs start at 0
        // and 3 and end at 2 and 5.
        LONG end = p + 1 < model.ParagraphCount() ? model.ParagraphStart(p + 1) - 1 : model.Length();
        // A cleared document still has one empty block. The first paragraph reuses it; inserting a
        // block here too would put a blank line on top.
        if (p == 0)
            cur.setBlockFormat(bf);
        else
            cur.insertBlock(bf);
        LONG run = start;
        // Runs up to and including end so that the last run is flushed. The test for end comes
        // first, so the character there, a break or past the text, is not compared. In "aaBB" with
        // two formats, the flushes come at 2 and 4.
        for (LONG i = start; i <= end; ++i) {
            if (i == end || !SameCharAttributes(model.CharAt(run), model.CharAt(i), CFM_ALL)) {
                if (i > run) {
                    // A line break inside the paragraph ("\\line") is Qt's line separator.
                    QString part = UiQtFromCp1252(model.GetRange(run, i));
                    // One character replaces one character, and each block break counts as one
                    // position like '\r', so model positions can be used as Qt cursor positions in
                    // Show.
                    part.replace(QChar('\v'), QChar::LineSeparator);
                    cur.insertText(part, UiQtCharFormat(model.CharAt(run)));
                }
                run = i;
            }
        }
        if (start == end) // an empty paragraph still shows its typing format
            cur.setCharFormat(UiQtCharFormat(model.InsertionFormat(start)));
    }
}

// Builds the text and a list of formats in step, one format for each byte, and collects paragraph
// formats aside until the model has paragraphs to put them on.
UiRichText UiQtReadDocument(const QTextDocument &doc, const CHARFORMAT &base) {
    UiRichText model;
    std::string text;
    std::vector<CHARFORMAT> formats;
    std::vector<PARAFORMAT> paras;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The break goes before each block except the first, so the last paragraph gets no '\r'
        // after it. It takes the format of the character before it, or base when there is none.
        if (b != doc.begin()) {
            text.push_back('\r');
            formats.push_back(formats.empty() ? base : formats.back());
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            QString shown = frag.text();
            shown.replace(QChar::LineSeparator, QChar('\v')); // the model's line break
            std::string part = UiQtToCp1252(shown);
            for (char &c : part)
                if (c == '\n' || c == '\r')
                    c = ' '; // paragraph breaks inside a paragraph have no place in the model
            CHARFORMAT cf = UiQtFromCharFormat(frag.charFormat(), base);
            text += part;
            // Counts the converted bytes, not Qt's characters: a character outside the basic plane
            // is two QChars in Qt but a single '?' here, and the two lists must stay equally long.
            formats.insert(formats.end(), part.size(), cf);
        }
        PARAFORMAT pf;
        QTextBlockFormat bf = b.blockFormat();
        Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        pf.wAlignment = a & Qt::AlignRight     ? PFA_RIGHT
                        : a & Qt::AlignHCenter ? PFA_CENTER
                        : a & Qt::AlignJustify ? PFA_JUSTIFY
                                               : PFA_LEFT;
        // Reverses the arithmetic of UiQtFillDocument, offset first because the start indent needs
        // it: a margin of 24 pixels with a first line at -24 gives offset 360 and start 0.
        pf.dxOffset = static_cast<LONG>(-bf.textIndent() * kTwipsPerPixel);
        pf.dxStartIndent = static_cast<LONG>(bf.leftMargin() * kTwipsPerPixel) - pf.dxOffset;
        pf.dxRightIndent = static_cast<LONG>(bf.rightMargin() * kTwipsPerPixel);
        pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_TABSTOPS;
        for (const QTextOption::Tab &tab : bf.tabPositions())
            if (pf.cTabCount < MAX_TAB_STOPS)
                pf.rgxTabs[pf.cTabCount++] = static_cast<LONG>(tab.position * kTwipsPerPixel);
        paras.push_back(pf);
    }
    if (!text.empty())
        model.Replace(0, 0, text, formats);
    // Paragraphs exist only once the text is in, so their formats come last. The empty range s to
    // s addresses the paragraph that contains s.
    for (int p = 0; p < model.ParagraphCount() && p < static_cast<int>(paras.size()); ++p) {
        LONG s = model.ParagraphStart(p);
        model.SetParaFormat(s, s, paras[static_cast<size_t>(p)]);
    }
    return model;
}

namespace {

// Keeps a QTextEdit and its control in step both ways. Show copies the control to the widget;
// PersonEdited and PersonSelected carry back what the widget did itself. m_updating and
// m_fromPerson stop one direction from setting off the other.
class RichEditPeer : public UiQtPeer {
public:
    RichEditPeer(CRichEditCtrl &ctrl, QTextEdit *w) : UiQtPeer(ctrl, w), m_ctrl(ctrl), m_edit(w) {
        w->setAcceptRichText(true);
        // Changes made inside the widget, a paste for instance, arrive here. Caret moves need
        // cursorPositionChanged besides selectionChanged, because moving a caret without a
        // selection does not raise the latter.
        QObject::connect(w, &QTextEdit::textChanged, Ctx(), [this] { PersonEdited(); });
        QObject::connect(w, &QTextEdit::selectionChanged, Ctx(), [this] { PersonSelected(); });
        QObject::connect(w, &QTextEdit::cursorPositionChanged, Ctx(), [this] { PersonSelected(); });
    }

protected:
    void OnText() override { Show(); }
    void OnContent() override { Show(); }
    // A person's typing goes through the layer's key handling, so the control's
    // filters (character policy, text limit, formatting keys) decide; moving the caret
    // and selecting stay with the widget and come back as selection changes.
    bool OnEvent(QEvent *e) override {
        // A read-only control leaves its keys to the widget, which can still scroll and move
        // through the text.
        if (e->type() != QEvent::KeyPress || m_ctrl.IsReadOnly() || m_updating)
            return UiQtPeer::OnEvent(e);
        auto *k = static_cast<QKeyEvent *>(e);
        UINT vk = 0, mods = 0;
        bool known = UiQtTranslateKey(*k, vk, mods);
        QString text = k->text();
        // Return and Tab carry control characters below 32 and are not typing here; neither is
        // text longer than one unit, nor a character pressed with Ctrl or Alt.
        bool typed = text.size() == 1 && text[0].unicode() >= 32 && !(mods & (UI_MOD_CONTROL | UI_MOD_ALT));
        static const std::string ctrlKeys = "BIUKGCVX";
        // The range test comes before the cast to char, so that a larger key code cannot be cut
        // down to one of the letters.
        bool ctrlKey = known && (mods & UI_MOD_CONTROL) &&
                       ((vk < 128 && ctrlKeys.find(static_cast<char>(vk)) != std::string::npos) ||
                        vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_OEM_PLUS || vk == VK_OEM_MINUS);
        bool editKey = known && !(mods & UI_MOD_CONTROL) && (vk == VK_BACK || vk == VK_DELETE);
        // A one-line edit has no lines to break or move between: Return, Escape and the
        // up and down keys are the layer's (a term browser's choice, the dialog's buttons).
        if (known && !(m_ctrl.GetStyle() & ES_MULTILINE) && !(mods & (UI_MOD_CONTROL | UI_MOD_ALT)) &&
            (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_UP || vk == VK_DOWN)) {
            FromUser([&] { UiInput::PressKey(vk, mods, &m_ctrl); });
            return true;
        }
        // Everything else, such as the arrow keys in a multi-line edit, is the widget's. If it
        // changes text, that returns through PersonEdited.
        if (!typed && !ctrlKey && !editKey)
            return UiQtPeer::OnEvent(e);
        std::string chars = UiQtToCp1252(text);
        FromUser([&] {
            if (typed)
                UiInput::TypeText(chars, &m_ctrl);
            else
                UiInput::PressKey(vk, mods, &m_ctrl);
        });
        // Reported as handled, or the widget would act on the same key a second time.
        return true;
    }
    void OnStyle() override {
        UiQtPeer::OnStyle();
        m_edit->setReadOnly(m_ctrl.IsReadOnly());
    }

private:
    void Show() {
        m_edit->setReadOnly(m_ctrl.IsReadOnly());
        // Refilling the document now would disturb the caret in the middle of the edit. Only the
        // control's RTF is noted, so that the next Show finds nothing to redo.
        if (m_fromPerson) {
            // The person's own edit is being stored: the document already shows it.
            m_shownRtf = m_ctrl.StreamOut(SF_RTF);
            return;
        }
        // The document is rebuilt only when the control's RTF differs from what was last shown;
        // the selection below is set on each pass.
        if (m_ctrl.StreamOut(SF_RTF) != m_shownRtf) {
            UiQtFillDocument(*m_edit->document(), m_ctrl.Model());
            m_shownRtf = m_ctrl.StreamOut(SF_RTF);
        }
        LONG s, e;
        m_ctrl.GetSel(s, e);
        QTextCursor cur(m_edit->document());
        // characterCount includes the final block separator: "abc" counts 4, so the last caret
        // position is 3.
        int last = std::max(0, m_edit->document()->characterCount() - 1);
        cur.setPosition(std::clamp<int>(s, 0, last));
        // A negative end stands for the end of the text. The anchor is already at s, and
        // KeepAnchor moves only the caret.
        cur.setPosition(std::clamp<int>(e < 0 ? last : e, 0, last), QTextCursor::KeepAnchor);
        m_edit->setTextCursor(cur);
    }

    void PersonEdited() {
        // While the peer itself is filling the widget, textChanged must not send the content back
        // to the control.
        if (m_updating || !Alive())
            return;
        CHARFORMAT base;
        m_ctrl.GetDefaultCharFormat(base);
        UiRichText model = UiQtReadDocument(*m_edit->document(), base);
        if (model.Length() > m_ctrl.GetLimitText()) {
            // Over the text limit: the control keeps what it had, as typing would.
            UiMessageBeep(0xFFFFFFFF);
            // The control's text has not changed, so its RTF would equal the noted one and Show
            // would skip the refill. Clearing the note forces it, which removes the excess text
            // from the widget.
            m_shownRtf.clear();
            Update(UiPeerChange::Content);
            return;
        }
        std::string rtf = UiWriteRtf(model, 0, model.Length(), true);
        // The widget's selection is read before the control's text is replaced and is set again
        // after it. min and max are needed because the anchor lies behind the caret when selecting
        // backwards.
        QTextCursor cur = m_edit->textCursor();
        int anchor = cur.anchor(), pos = cur.position();
        // Notifications sent while the edit is stored may end the window, so the handle is copied
        // out first; looking it up afterwards decides whether the flag is still to be reset.
        HWND hwnd = m_hwnd;
        m_fromPerson = true;
        FromUser([&] {
            m_ctrl.StreamIn(SF_RTF, rtf);
            m_ctrl.SetSel(std::min(anchor, pos), std::max(anchor, pos));
        });
        if (UiContext::Get().FromHandle(hwnd) == &m_ctrl)
            m_fromPerson = false;
    }

    void PersonSelected() {
        if (m_updating || !Alive())
            return;
        QTextCursor cur = m_edit->textCursor();
        LONG s = std::min(cur.anchor(), cur.position()), e = std::max(cur.anchor(), cur.position());
        LONG os, oe;
        m_ctrl.GetSel(os, oe);
        // One move can raise both signals. The second one finds the selection already equal and
        // stops here, which also keeps a selection set by the control from being sent back.
        if (s != os || e != oe)
            FromUser([&] { m_ctrl.SetSel(s, e); });
    }

    CRichEditCtrl &m_ctrl;
    QTextEdit *m_edit;
    // The control's RTF as of the last time the document was known to match it; an empty value
    // makes the next Show rebuild the document.
    std::string m_shownRtf;
    // Set while a person's edit is being streamed into the control, so that the resulting content
    // callbacks do not refill the widget.
    bool m_fromPerson = false;
};

} // namespace

// Gives null for a window that is not a rich edit, so the caller has to test the result.
std::unique_ptr<UiQtPeer> UiQtCreateRichEditPeer(CWnd &wnd) {
    auto *ctrl = DynamicDowncast<CRichEditCtrl>(&wnd);
    if (!ctrl)
        return nullptr;
    return std::make_unique<RichEditPeer>(*ctrl, new QTextEdit);
}
