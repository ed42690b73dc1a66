// The add-in's document object: its citations and fields, the stories it walks, the settings
// it keeps in document variables, and its bibliography and list fields (finding the
// bibliography field, making it where the document has none, its placeholder, and the list
// fields of figures and tables; their placeholder texts and field tests are
// BibliographyFields.h).
#include "DocumentObject.h"

#include "AddinPrefs.h"
#include "AddinUtility.h"
#include "BibliographyFields.h"
#include "CitationWriter.h"
#include "DocumentXml.h"
#include "FieldObjects.h"
#include "FigureFields.h"
#include "LayoutSpec.h"
#include "ServerInterfaces.h"
#include "TempCitationFinder.h"
#include "VlCodePage.h"
#include "WordFieldHosts.h"

#include <algorithm>

namespace penroost {

using namespace wordproc;

namespace {

// The prompt lives in a function-local static, built at the first call and shared by all document
// objects. It is handed out by reference so that SetConvertPrompt can replace it. Until then it is
// empty, and callers have to test it before calling it.
ConvertPrompt &Prompt() {
    static ConvertPrompt prompt;
    return prompt;
}

// Raises the same WordError type that the story walk and the check of the cached bibliography
// catch, so inside those try blocks a missing object counts as "not there".
[[noreturn]] void NoObject() {
    throw WordError(kErrPointer, "the object is missing");
}

std::u16string Widened(const std::string &utf8) {
    return vl::os::Utf8ToWide(utf8);
}
std::string Narrowed(const std::u16string &wide) {
    return vl::os::WideToUtf8(wide);
}

// The preference sheet stores these switches as "T"/"F"; a number stored by an older
// version still counts. Missing: on.
int InstantPreference(const char *name) {
    // The default -1 doubles as the mark for "no number stored". A stored 0 gives 0 and a stored 5
    // gives 1; with -1 the switch is read as a flag instead.
    const int32_t number = Common::CPrefInt("Addin\\Preferences", name, -1).GetValue();
    if (number != -1)
        return number != 0 ? 1 : 0;
    return CProfileBool("Addin\\Preferences", name, true).GetValue() ? 1 : 0;
}

} // namespace

// The name depends on which product is active, so one document can carry a layout for each without
// the two overwriting each other. Reading and writing both have to take the name from here.
std::u16string LayoutVariableName() {
    return IsThisProductActive() ? u"TOLVEX.Layout" : u"QV.Layout";
}
std::u16string InstantFormatVariableName() {
    return IsThisProductActive() ? u"TOLVEX.InstantFormat" : u"QV.InstantFormat";
}
std::u16string LibrariesVariableName() {
    return IsThisProductActive() ? u"TOLVEX.Libraries" : u"QV.Libraries";
}

// Passing an empty prompt is allowed: the question about converting then counts as cancelled.
void SetConvertPrompt(ConvertPrompt prompt) {
    Prompt() = std::move(prompt);
}

// ---- document object ----

WTDocumentImp::WTDocumentImp(std::shared_ptr<Application> app, std::shared_ptr<Document> doc)
    : m_app(std::move(app)), m_doc(std::move(doc)), m_state(std::make_unique<DocumentState>(this)) {
    // The members are tested, not the parameters, which were moved from above. The DocumentState
    // has already been given this object by then, but the throw means no caller ever gets a
    // half-made document.
    if (!m_app || !m_doc)
        NoObject();
}

WTDocumentImp::~WTDocumentImp() = default;

bool WTDocumentImp::IsValid() const {
    return m_app->IsObjectValid(*m_doc);
}

std::shared_ptr<Range> WTDocumentImp::GetSelection() const {
    return m_doc->Selection();
}

FieldPrefixes WTDocumentImp::Prefixes() const {
    return HostFieldPrefixes(*m_app);
}

std::shared_ptr<WTUnformatted> WTDocumentImp::CreateUnformatted(const std::u16string &left,
                                                                const std::u16string &right,
                                                                std::shared_ptr<Range> range) {
    return std::make_shared<WTUnformatted>(left, right, std::move(range));
}

// Walks every story with a finder of its own. Each hit is kept as a snapshot because the same
// finder object then moves on to the next hit.
std::vector<std::shared_ptr<WTUnformatted>> WTDocumentImp::FindTempCitations() {
    std::vector<std::shared_ptr<WTUnformatted>> out;
    const WT::LayoutSpec &layout = GetLayoutSpec();
    for (auto story = GetFirstStory(); story; story = GetNextStory(*story)) {
        auto finder = CreateUnformatted(layout.LeftDelim, layout.RightDelim, story);
        while (finder->FindNext())
            out.push_back(finder->Snapshot());
    }
    return out;
}

bool WTDocumentImp::IsCitationField(Field &field) {
    auto code = field.Code();
    return code && IsCitationCode(field.Type(), code->Text(), CitationCodePrefix(Prefixes().addinKeyword));
}

bool WTDocumentImp::IsWord2007CitationField(Field &field) {
    return field.Type() == wdFieldCitation;
}
bool WTDocumentImp::IsWord2007BibliographyField(Field &field) {
    return field.Type() == wdFieldBibliography;
}

bool WTDocumentImp::IsReferenceListField(Field &field) {
    // Only these two types can hold the bibliography, so other fields are turned away before a
    // host is built and the code is read.
    if (field.Type() != wdFieldAddin && field.Type() != wdFieldQuote)
        return false;
    // The shared pointer has a deleter that does nothing: the field still belongs to the caller,
    // and the host must not be kept beyond this call.
    WordCitationFieldHost host(std::shared_ptr<Field>(&field, [](Field *) {}));
    // The namespace is spelled out because the member function of the same name would otherwise
    // hide the free one.
    return penroost::IsReferenceListField(host, Prefixes());
}

// ---- story and field walk ----

std::shared_ptr<Range> WTDocumentImp::GetFirstStory() {
    auto stories = m_doc->GetStoryRanges();
    // Stories are tried by rising type number, starting at the main text. A null and an error both
    // mean that the type is absent, and the loop goes on.
    for (int type = wdMainTextStory; type <= kLastStoryType; ++type) {
        try {
            if (auto r = stories->Item(type))
                return r;
        } catch (const WordError &) {
            // the document has no story of this type
        }
    }
    return nullptr;
}

// Goes first to the linked story of the same type, such as the header of a later section, and only
// then to higher types. Any range inside a story will do as the starting point, since only its
// story type and its link are used.
std::shared_ptr<Range> WTDocumentImp::GetNextStory(const Range &story) {
    if (auto next = story.NextStoryRange())
        return next;
    auto stories = m_doc->GetStoryRanges();
    // Starting one above the current type keeps the walk moving forward, so it ends and does not
    // come back to a type it has left.
    for (int type = story.StoryType() + 1; type <= kLastStoryType; ++type) {
        try {
            if (auto r = stories->Item(type))
                return r;
        } catch (const WordError &) {
        }
    }
    return nullptr;
}

// The first field that passes, from the story's first field on, then in the stories after it.
std::shared_ptr<Field> WTDocumentImp::FirstPassingFrom(std::shared_ptr<Range> story,
                                                       const std::function<bool(Field &)> &test) {
    // A null story is a valid start and gives a null result, so callers can pass on what
    // GetFirstStory or GetNextStory returned without testing it.
    for (; story; story = GetNextStory(*story)) {
        auto fields = story->GetFields();
        // The collection counts from 1, and its first item is asked for only when there is one.
        for (auto field = fields->Count() > 0 ? fields->Item(1) : nullptr; field; field = field->Next())
            if (test(*field))
                return field;
    }
    return nullptr;
}

std::shared_ptr<Field> WTDocumentImp::FindFirstFieldThat(const std::function<bool(Field &)> &test) {
    return FirstPassingFrom(GetFirstStory(), test);
}

// Looks through the rest of the field's own story first, then through the stories after it. The
// given field itself is not tested again, so a loop that feeds each result back in moves ahead.
std::shared_ptr<Field> WTDocumentImp::FindNextFieldThat(const Field &after,
                                                        const std::function<bool(Field &)> &test) {
    for (auto f = after.Next(); f; f = f->Next())
        if (test(*f))
            return f;
    // The result range serves only to tell which story the field is in.
    auto result = after.Result();
    if (!result)
        NoObject();
    return FirstPassingFrom(GetNextStory(*result), test);
}

std::shared_ptr<Field> WTDocumentImp::FindFirstField(FieldPredicate predicate) {
    return FindFirstFieldThat([this, &predicate](Field &f) { return predicate(*this, f); });
}

std::shared_ptr<Field> WTDocumentImp::FindNextField(const Field &after, FieldPredicate predicate) {
    return FindNextFieldThat(after, [this, &predicate](Field &f) { return predicate(*this, f); });
}

// The predicate goes into the citation object along with the field. Because of shared_from_this,
// the document object must itself be held by a shared pointer.
std::shared_ptr<WTFormattedCitation> WTDocumentImp::GetFirstCitation(FieldPredicate predicate) {
    auto f = FindFirstField(predicate);
    return f ? std::make_shared<WTFormattedCitation>(f, shared_from_this(), predicate) : nullptr;
}

std::shared_ptr<WTFormattedCitation> WTDocumentImp::GetCitation(std::shared_ptr<Field> field) {
    if (!field || !IsCitationField(*field))
        return nullptr;
    return std::make_shared<WTFormattedCitation>(std::move(field), shared_from_this(),
                                                 &WTDocumentImp::IsCitationField);
}

// ---- inserting citations ----

void WTDocumentImp::InsertCitation(Range &range, const std::u16string &text, const WT::Citation &citation) {
    InsertCitations(range, text, std::vector<WT::Citation>{citation});
}

void WTDocumentImp::InsertCitations(Range &range, const std::u16string &text,
                                    const std::vector<WT::Citation> &citations) {
    // The Enabled switch alone decides here; a suspension of instant formatting, which the scan
    // tests below look at, plays no part.
    if (IsInstantFormattingEnabled())
        InsertCitationField(range, CStyledString(text), citations, CurrentSelectionInfo(*this));
    else
        ReplaceRangeText(range, text, citations);
}

// ---- citation fields ----

std::shared_ptr<Field> WTDocumentImp::InsertCitationField(Range &range, const CStyledString &text,
                                                          const std::vector<WT::Citation> &citations,
                                                          const CSelectionInfo &options) {
    // Unless the selection is to be replaced, text in the range is deleted first, so that the
    // field is added at an empty range.
    if (!options.replaceSelection && range.Start() != range.End())
        range.Delete();
    auto field = range.GetFields()->Add(range, wdFieldQuote, QuoteFieldArgument(text.Text()), false);
    // Read once the field is in place and before the result is rewritten; further down it tells
    // whether the caret stood where the field went in.
    const int at = range.Start();
    // The field argument carries plain text only, so formatted text is written over the result,
    // based on the font of the field's code.
    if (HasFormatting(text))
        WriteStyledText(*GetResultRangeForWriting(*field), text, GetBaseFont(*field->Code()));
    WordCitationFieldHost host(field);
    StoreCitationXml(host, WriteCitationXml(citations), Prefixes());
    field->Update();
    // A host that does not work out QUOTE fields leaves the result empty: the text is written.
    if (!text.IsEmpty() && field->Result()->Text().empty())
        WriteStyledText(*GetResultRangeForWriting(*field), text, GetBaseFont(*field->Code()));
    FinishResultRange(*field, *m_app);
    if (options.insertionPoint) {
        auto sel = GetSelection();
        // The caret is moved only if it stands at the insertion point; a selection elsewhere in
        // the document is left alone.
        if (sel && sel->Start() == at) {
            // The field's end mark follows its result, so one more position is needed to get out
            // of the field: a result ending at 57 puts the caret at 58.
            const int e = field->Result()->End();
            sel->SetRange(e + 1, e + 1);
            sel->Select();
        }
    }
    // The range covers what was inserted, as after writing text into it, so that a search
    // that goes on from it does not look into the new field.
    auto whole = GetWholeFieldRange(*field);
    range.SetRange(whole->Start(), whole->End());
    return field;
}

// The plain-text way: the citations are not used, and only the text reaches the document.
void WTDocumentImp::ReplaceRangeText(Range &range, const std::u16string &text,
                                     const std::vector<WT::Citation> &) {
    range.SetText(text);
    auto sel = GetSelection();
    // Only a bare caret at the start of the range is moved, to behind the new text. With the caret
    // at 100 and "(Lee, 2004)" written there, it goes to 111. A real selection keeps its extent.
    if (sel && sel->Start() == sel->End() && sel->Start() == range.Start()) {
        sel->SetRange(range.End(), range.End());
        sel->Select();
    }
}

// ---- settings ----

std::shared_ptr<WTDocumentVariableImp> WTDocumentImp::GetVariable(const std::u16string &name) {
    return std::make_shared<WTDocumentVariableImp>(m_doc, name);
}

// Reads the document variable once and then answers from m_layout. The reference points into that
// member, so a later SetLayoutSpec changes what the holder sees. Defaults filled in here are not
// written to the document; SetLayoutSpec does that.
const WT::LayoutSpec &WTDocumentImp::GetLayoutSpec() {
    bool stored = true;
    if (!m_layout) {
        m_layout.emplace();
        const std::u16string v = GetVariable(LayoutVariableName())->GetValue();
        // A failed parse may have filled some members already, so the layout is reset as a whole
        // before the defaults go in.
        if (!ParseLayoutXml(vl::os::WideToUtf8(v), *m_layout)) {
            *m_layout = WT::LayoutSpec{};
            stored = false;
        }
    }
    // A stored layout whose font was never found is made again from the defaults.
    if (!stored || m_layout->FontSize < 2)
        FillLayoutDefaults(*m_layout);
    // Runs on every call, so a layout given to SetLayoutSpec is also clamped before anyone gets it
    // from here.
    ClampLayoutIndents(*m_layout);
    return *m_layout;
}

void WTDocumentImp::FillLayoutDefaults(WT::LayoutSpec &layout) {
    // The library program's defaults.
    WT::TCounted<WT::IServer> server;
    // Without a factory the server stays null, and each use below tests for that; the style is
    // then left as it was.
    if (ServerFactory factory = CurrentServerFactory())
        server = WT::TCounted<WT::IServer>::Adopt(factory());
    if (server)
        layout.Style = server->GetCurrentStyle();
    if (IsThisProductActive()) {
        if (server && GetLayoutDefaultsSource())
            GetLayoutDefaultsSource()(layout.Style, layout);
    } else {
        WT::LayoutDefaultsSpec defaults;
        CProfileWString pref("Penroost", "DefaultLayout", u"");
        const std::u16string text = pref.GetValue();
        // Only the title is taken from the preference, which matches what SetLayoutSpec stores
        // there.
        if (ParseLayoutDefaultsXml(vl::os::WideToUtf8(text), defaults))
            layout.ReflistTitle = defaults.ReflistTitle;
    }

    // The formatting the document shows where the bibliography is or will go.
    std::shared_ptr<Range> p;
    // The test has to come first: GetReferenceList inserts a bibliography where there is none, and
    // reading the layout must not change the document. After a true answer the field is cached,
    // and the call below just returns it.
    if (HasReferenceList()) {
        p = GetReferenceList()->GetField()->Code();
        p->Collapse(wdCollapseStart);
    } else if ((p = FindReferenceListPlaceholder())) {
        // The name of the attached template is tried as a style name and used only if the server
        // knows it.
        const std::u16string name = m_doc->AttachedTemplate();
        if (server && server->ValidateStyle(name))
            layout.Style = name;
        // With a placeholder, the title set from the defaults above is dropped again and numbering
        // starts at 1.
        layout.ReflistTitle = CStyledString();
        layout.StartingRefnum = 1;
        const ParagraphLayout from = LayoutFromParagraph(p->GetParagraphFormat());
        layout.HangingIndent = from.HangingIndent;
        layout.FirstLineIndent = from.FirstLineIndent;
        layout.LineSpacing = from.LineSpacing;
        layout.SpaceAfter = from.SpaceAfter;
    } else {
        // With neither bibliography nor placeholder, the end of the main text is used, which is
        // also where GetReferenceList falls back to.
        p = m_doc->GetStoryRanges()->Item(wdMainTextStory);
        p->Collapse(wdCollapseEnd);
    }
    // The font is that of the style at this place, so formatting applied directly to the text
    // there does not count.
    const Font font = m_doc->StyleFont(p->Style());
    layout.FontName = font.Name;
    layout.FontSize = static_cast<int32_t>(font.Size); // whole points, truncated
}

// Writes to three places: the cached copy, the document variable and the user's preference.
// Through the last one, the title chosen here becomes the default in FillLayoutDefaults for
// documents without a stored layout, as long as IsThisProductActive is false.
void WTDocumentImp::SetLayoutSpec(const WT::LayoutSpec &layout) {
    m_layout = layout;
    GetVariable(LayoutVariableName())->SetValue(Widened(WriteLayoutXml(*m_layout)));
    WT::LayoutDefaultsSpec defaults;
    defaults.ReflistTitle = m_layout->ReflistTitle;
    CProfileWString("Penroost", "DefaultLayout", u"").SetValue(Widened(WriteLayoutDefaultsXml(defaults)));
}

// The stored variable wins; without a readable one, the user's preferences apply. They are only
// cached here, so the document stays unchanged until SetInstantFormatSpec is called.
const WT::InstantFormatSpec &WTDocumentImp::GetInstantFormatSpec() {
    if (!m_instant) {
        m_instant = WT::InstantFormatSpec{1, 1, 1};
        const std::u16string v = GetVariable(InstantFormatVariableName())->GetValue();
        // On failure all three switches are set anew, so nothing from a half-read variable
        // remains.
        if (!ParseInstantFormatXml(Narrowed(v), *m_instant)) {
            m_instant->Enabled = InstantPreference("EnableInstantFormatting");
            m_instant->ScanUnformatted = InstantPreference("ScanUnformatted");
            m_instant->ScanChanges = InstantPreference("ScanChanges");
        }
    }
    return *m_instant;
}

void WTDocumentImp::SetInstantFormatSpec(const WT::InstantFormatSpec &spec) {
    m_instant = spec;
    GetVariable(InstantFormatVariableName())->SetValue(Widened(WriteInstantFormatXml(*m_instant)));
}

// The optional keeps "not read yet" apart from "read and empty", so a document without libraries
// is not parsed again at each call.
const std::vector<std::u16string> &WTDocumentImp::GetLibrariesUsed() {
    if (!m_libraries) {
        WT::LibrariesUsedSpec spec;
        const std::u16string v = GetVariable(LibrariesVariableName())->GetValue();
        ParseLibrariesXml(Narrowed(v), spec); // a failed parse keeps what was read
        m_libraries = std::move(spec.Libraries);
    }
    return *m_libraries;
}

void WTDocumentImp::SetLibrariesUsed(const std::vector<std::u16string> &libraries) {
    m_libraries = libraries;
    WT::LibrariesUsedSpec spec{*m_libraries};
    GetVariable(LibrariesVariableName())->SetValue(Widened(WriteLibrariesXml(spec)));
}

bool WTDocumentImp::HasInstantFormatVariable() {
    return GetVariable(InstantFormatVariableName())->Exists();
}

// Fixes the settings now in force in the document, so that later changes to the user's preferences
// no longer affect it. An existing variable is left as it is.
void WTDocumentImp::EnsureInstantFormatVariable() {
    if (!HasInstantFormatVariable()) {
        // A copy, because the getter returns a reference into the very member that the setter
        // assigns to.
        const WT::InstantFormatSpec copy = GetInstantFormatSpec();
        SetInstantFormatSpec(copy);
    }
}

int WTDocumentImp::IsInstantFormattingEnabled() {
    return GetInstantFormatSpec().Enabled;
}

// Turns off only the main switch; the two scan switches keep their values for when it is turned on
// again. The result is stored, so a document without the variable gets one.
void WTDocumentImp::DisableInstantFormatting() {
    WT::InstantFormatSpec copy = GetInstantFormatSpec();
    copy.Enabled = 0;
    SetInstantFormatSpec(copy);
}

// The scan needs the main switch, its own switch and no suspension. A suspension is temporary
// state and leaves the stored settings alone.
bool WTDocumentImp::ShouldScanUnformatted() {
    const auto &s = GetInstantFormatSpec();
    return s.Enabled && s.ScanUnformatted && !m_state->IsInstantFormattingSuspended();
}

bool WTDocumentImp::ShouldScanChanges() {
    const auto &s = GetInstantFormatSpec();
    return s.Enabled && s.ScanChanges && !m_state->IsInstantFormattingSuspended();
}

// As the settings say, stored or (a document never formatted) the preferences' defaults:
// the settings dialog shows those for a new document, and they hold from its opening.
bool WTDocumentImp::ShouldRunInstantFormatting() {
    // While the formatting flag is set, the answer is no whatever the settings say, so a run
    // cannot start inside another.
    return !m_state->formatting && (ShouldScanUnformatted() || ShouldScanChanges());
}

bool WTDocumentImp::AskConvertWord2007Citations() {
    // Three states: 1 means not asked yet, 2 yes and 0 no. A yes or no is kept, so the question
    // comes up once for this document object, however many fields lead to it.
    int &answer = m_state->convertAnswer;
    if (answer != 1)
        return answer == 2;
    const std::u16string message =
        IsThisProductActive()
            ? u"This document contains citations created with Word 2007. Would you like to convert those "
              u"citation to Vellicor?"
            : u"This document contains citations created with Word 2007. Would you like to convert those "
              u"citation to Quiverly?";
    // With no prompt installed the reply is "cancel". The throw comes before the answer is stored,
    // so the state stays 1 and the next call asks again.
    const int reply = Prompt() ? Prompt()(message) : kAnswerCancel;
    if (reply == kAnswerCancel)
        throw UserCancelled();
    answer = reply == kAnswerYes ? 2 : 0;
    return answer == 2;
}

const WordSources &WTDocumentImp::LoadSources() {
    // The function is run only when the cache is not built; otherwise the word processor's sources
    // are not read at all.
    return m_sources.GetSources([this] {
        WordSources map;
        // emplace keeps the first entry, so of two sources with the same tag the earlier one
        // counts.
        for (const auto &s : m_doc->Sources())
            map.emplace(s.Tag, Widened(s.XML));
        return map;
    });
}

// ---- the bibliography and list fields ----

bool WTDocumentImp::IsCachedReferenceListValid() {
    // Held by reference, so that the reset at the end clears the document state itself and the
    // next caller searches afresh instead of meeting the dead field again.
    auto &cached = m_state->referenceListField;
    if (!cached)
        return false;
    try {
        // A field the user deleted answers with an error; the code test also turns a
        // bibliography kept as a QUOTE field into the ADDIN form.
        if (IsReferenceListField(*cached))
            return true;
    } catch (const WordError &) {
    }
    cached.reset();
    return false;
}

bool WTDocumentImp::HasReferenceList() {
    if (IsCachedReferenceListValid())
        return true;
    auto fields = m_doc->GetFields();
    if (fields->Count() < 1)
        return false;
    // Goes backwards and stops at the first hit, so the last bibliography wins. GetReferenceList
    // walks the same way, and both settle on the same field.
    for (auto f = fields->Item(fields->Count()); f; f = f->Previous())
        if (IsReferenceListField(*f)) {
            m_state->referenceListField = f;
            return true;
        }
    return false;
}

std::shared_ptr<WTReferenceListImp> WTDocumentImp::GetReferenceList() {
    if (IsCachedReferenceListValid())
        return std::make_shared<WTReferenceListImp>(m_state->referenceListField, m_doc, m_app);

    // One backward walk gathers the candidates. If no bibliography is found, its place is taken
    // from the first of these that exists: an older bibliography, a placeholder, a list field, the
    // word processor's own bibliography, and finally the end of the main text.
    std::shared_ptr<Field> found, old, placeholder, list, own;
    const size_t keyword = Prefixes().addinKeyword.size();
    auto fields = m_doc->GetFields();
    for (auto c = fields->Count() > 0 ? fields->Item(fields->Count()) : nullptr; c; c = c->Previous()) {
        if (IsReferenceListField(*c)) {
            found = c;
            break;
        }
        // A citation field's code names it: it is never an older bibliography, whose marker
        // would otherwise be read through the selection, field by field.
        if (!old && !IsSiblingAddinField(*this, *c) && !IsCitationField(*c)) {
            WordOlderFieldHost host(c, m_doc);
            if (IsOlderReferenceListField(host, keyword))
                old = c;
        }
        if (IsFigureListField(*this, *c, kFigure) || IsFigureListField(*this, *c, kTable))
            list = c; // the earliest list field wins
        if (!placeholder && IsPlaceholderField(*c, kPlaceholderReferenceList))
            placeholder = c; // the last placeholder
        // The question is asked only when such a field is met. If the user cancels, the exception
        // leaves from here, before this method has deleted or inserted a field. After a "no",
        // these fields are passed over and stay.
        if (IsWord2007BibliographyField(*c) && AskConvertWord2007Citations())
            own = c; // the earliest of the word processor's own
    }

    if (!found) {
        std::shared_ptr<Range> r;
        if (old) {
            // The result range is fetched before the field goes, because it marks the place
            // afterwards and a deleted field can no longer be asked for it.
            r = old->Result();
            old->Delete();
        } else if (placeholder) {
            r = placeholder->Result();
            placeholder->Delete();
        } else if (list) {
            // Before the list field, with a paragraph mark between the two.
            r = list->Code();
            // The code begins one position after the field's opening mark, so one step back is in
            // front of the field. With the mark at 40 the code starts at 41; the paragraph mark
            // goes in at 40, and collapsing to the start puts the bibliography before that mark.
            const int s = r->Start();
            r->SetRange(s - 1, s - 1);
            r->InsertAfter(u"\r");
            r->Collapse(wdCollapseStart);
        } else if (own) {
            // The last of the word processor's own bibliographies gives the place; it and
            // every other one go, and nothing else of the document is touched.
            std::shared_ptr<Field> last;
            // The previous field is fetched before a possible Delete, since a deleted field cannot
            // lead on to its neighbour.
            for (auto c = fields->Item(fields->Count()); c;) {
                auto previous = c->Previous();
                if (IsWord2007BibliographyField(*c)) {
                    if (last)
                        c->Delete();
                    else
                        last = c;
                }
                c = previous;
            }
            r = GetWholeFieldRange(*last);
            r->Delete();
            // This field was among those just deleted, and the Delete further down must not be
            // called on it a second time.
            own.reset();
        }
        if (!r) {
            // Two paragraph marks are added at the end of the main text, and the bibliography goes
            // in behind them, clear of the last paragraph.
            r = m_doc->GetStoryRanges()->Item(wdMainTextStory);
            r->Collapse(wdCollapseEnd);
            r->SetText(u"\r\r");
            r->Collapse(wdCollapseEnd);
        }
        // The "." only gets the field made: the next line replaces the whole code, and the update
        // follows once the final code is in.
        found = r->GetFields()->Add(*r, wdFieldQuote, u".");
        found->Code()->SetText(ReferenceListCodePrefix(Prefixes().addinKeyword));
        found->Update();
    }
    m_state->referenceListField = found;
    if (own)
        own->Delete();
    return std::make_shared<WTReferenceListImp>(found, m_doc, m_app);
}

// Picks the last placeholder, as GetReferenceList does, but only looks and leaves it in the
// document. That lets the layout defaults read the formatting there beforehand.
std::shared_ptr<Range> WTDocumentImp::FindReferenceListPlaceholder() {
    auto fields = m_doc->GetFields();
    if (fields->Count() < 1)
        return nullptr;
    for (auto f = fields->Item(fields->Count()); f; f = f->Previous())
        if (IsPlaceholderField(*f, kPlaceholderReferenceList))
            return f->Result();
    return nullptr;
}

bool WTDocumentImp::IsInReferenceList(const Range &x) {
    // The first call also fills the cache, which the lines below read directly.
    if (!HasReferenceList() || !IsCachedReferenceListValid())
        return false;
    auto &field = *m_state->referenceListField;
    auto code = field.Code();
    auto result = field.Result();
    // Tested both ways, so a range around the field counts as well as one inside it. With a result
    // at 200 to 500, both 250 to 260 and 100 to 600 are in the list.
    return x.InRange(*code) || x.InRange(*result) || code->InRange(x) || result->InRange(x);
}

std::shared_ptr<Field> WTDocumentImp::InsertListField(Range &range, const std::u16string &code,
                                                      unsigned titleId) {
    auto f = range.GetFields()->Add(range, wdFieldQuote, u".");
    auto r = f->Result();
    // A title id of 0 means no title; the result is then emptied so that the "." does not remain.
    if (titleId != 0) {
        // The font is taken before the text changes and set again afterwards, so that bold covers
        // the whole title.
        Font font = r->GetFont();
        font.Bold = true;
        r->SetText(LoadResourceString(titleId) + u"\r");
        r->SetFont(font);
    } else {
        r->SetText(u"");
    }
    f->Code()->SetText(code);
    f->Update();
    return f;
}

// May change the document: placeholders found on the way are replaced by real fields. Null means
// that there is neither a list of this kind nor a placeholder for it.
std::shared_ptr<Field> WTDocumentImp::GetListField(int kind) {
    std::shared_ptr<Field> list, listPlaceholder, legends;
    const PlaceholderKind own = ListPlaceholderOf(kind);
    for (auto story = GetFirstStory(); story; story = GetNextStory(*story)) {
        auto fields = story->GetFields();
        if (fields->Count() < 1)
            continue;
        for (auto p = fields->Item(1); p; p = p->Next()) {
            // The else-if chain gives each field one role at most, and the first field in each
            // role is kept.
            if (!list && IsFigureListField(*this, *p, kind))
                list = p;
            else if (!listPlaceholder && IsPlaceholderField(*p, own))
                listPlaceholder = p;
            else if (!legends && IsPlaceholderField(*p, kPlaceholderFigureLegends))
                legends = p;
        }
    }
    // Done for either kind, and even when the list itself exists. The placeholder is deleted in
    // the process, so the next call does not find this one again.
    if (legends) {
        auto r = legends->Result();
        legends->Delete();
        AddTableOfFigures(*r);
    }
    if (list)
        return list;
    if (listPlaceholder) {
        auto r = listPlaceholder->Result();
        listPlaceholder->Delete();
        return InsertListField(*r, GetFigureListFieldCode(*this, kind), 0);
    }
    return nullptr;
}

} // namespace penroost
