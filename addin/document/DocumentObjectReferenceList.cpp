// The document object's bibliography and list fields: finding the bibliography field (and
// making it where the document has none), its placeholder, and the list fields of figures
// and tables. Declared with the rest of WTDocumentImp in DocumentObject.h; the placeholder
// texts and field tests they use are BibliographyFields.h.
#include "AddinUtility.h"
#include "BibliographyFields.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "FigureFields.h"
#include "WordFieldHosts.h"

namespace penroost {

using namespace wordproc;

bool WTDocumentImp::IsCachedReferenceListValid() {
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
        if (IsWord2007BibliographyField(*c) && AskConvertWord2007Citations())
            own = c; // the earliest of the word processor's own
    }

    if (!found) {
        std::shared_ptr<Range> r;
        if (old) {
            r = old->Result();
            old->Delete();
        } else if (placeholder) {
            r = placeholder->Result();
            placeholder->Delete();
        } else if (list) {
            // Before the list field, with a paragraph mark between the two.
            r = list->Code();
            const int s = r->Start();
            r->SetRange(s - 1, s - 1);
            r->InsertAfter(u"\r");
            r->Collapse(wdCollapseStart);
        } else if (own) {
            // The last of the word processor's own bibliographies gives the place; it and
            // every other one go, and nothing else of the document is touched.
            std::shared_ptr<Field> last;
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
            own.reset();
        }
        if (!r) {
            r = m_doc->GetStoryRanges()->Item(wdMainTextStory);
            r->Collapse(wdCollapseEnd);
            r->SetText(u"\r\r");
            r->Collapse(wdCollapseEnd);
        }
        found = r->GetFields()->Add(*r, wdFieldQuote, u".");
        found->Code()->SetText(ReferenceListCodePrefix(Prefixes().addinKeyword));
        found->Update();
    }
    m_state->referenceListField = found;
    if (own)
        own->Delete();
    return std::make_shared<WTReferenceListImp>(found, m_doc, m_app);
}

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
    if (!HasReferenceList() || !IsCachedReferenceListValid())
        return false;
    auto &field = *m_state->referenceListField;
    auto code = field.Code();
    auto result = field.Result();
    return x.InRange(*code) || x.InRange(*result) || code->InRange(x) || result->InRange(x);
}

std::shared_ptr<Field> WTDocumentImp::InsertListField(Range &range, const std::u16string &code,
                                                      unsigned titleId) {
    auto f = range.GetFields()->Add(range, wdFieldQuote, u".");
    auto r = f->Result();
    if (titleId != 0) {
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

std::shared_ptr<Field> WTDocumentImp::GetListField(int kind) {
    std::shared_ptr<Field> list, listPlaceholder, legends;
    const PlaceholderKind own = ListPlaceholderOf(kind);
    for (auto story = GetFirstStory(); story; story = GetNextStory(*story)) {
        auto fields = story->GetFields();
        if (fields->Count() < 1)
            continue;
        for (auto p = fields->Item(1); p; p = p->Next()) {
            if (!list && IsFigureListField(*this, *p, kind))
                list = p;
            else if (!listPlaceholder && IsPlaceholderField(*p, own))
                listPlaceholder = p;
            else if (!legends && IsPlaceholderField(*p, kPlaceholderFigureLegends))
                legends = p;
        }
    }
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
