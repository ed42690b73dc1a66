// Author items: an author field parsed into names, each name formatted by the
// name order, initials and upper-casing of its position, joined with the list's
// separators, shortened with the et-al text, and replaced or dropped when the
// previous entry had the same authors.
#include "CharClass.h"
#include "FormatItems.h"
#include "database/model/VLDBRecord.h"

// Reduces one given name to initials and leaves the closing period or space to InitialsEnd.
// Jean-Paul gives J.-P with periods and J-P without. In a hyphenated name only parts with a
// capital count: Jean-paul gives J, al-Hassan gives H.
std::string FormatInitials(const std::string &name, bool periods) {
    // Three characters ending in a period, such as Ch., are taken as already shortened and give
    // Ch; the period comes back from InitialsEnd if the setting has one.
    if (name.size() == 3 && name[2] == '.')
        return name.substr(0, 2);
    if (name.size() < 2 || name.find('-') == std::string::npos)
        return name.empty() ? std::string() : name.substr(0, 1);
    std::string out;
    bool gave = false;
    if (IsCharUpperA(static_cast<unsigned char>(name[0]))) {
        out += name[0];
        gave = true;
    }
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] != '-')
            continue;
        bool upper = IsCharUpperA(static_cast<unsigned char>(name[i + 1]));
        if (upper && (gave || !out.empty())) {
            if (periods)
                out += '.';
            out += '-';
        }
        if (upper) {
            out += name[i + 1];
            gave = true;
        }
    }
    return out;
}

// Copies what reference list and citation formats share. The repeat settings are not among them,
// so both callers set repeatMode themselves.
static void CopyAuthorFormat(CAuthorFormat &a, const STYLDLG_AuthorList &list,
                             const STYLDLG_AuthorSeparators &sep, const STYLDLG_AuthorNames &names,
                             const STYLDLG_AuthorText &text) {
    a.listAll = list.m_abbreviated ? 0 : 1;
    a.thresholdN = list.m_ifMoreThan;
    a.shownM = list.m_listFirst;
    a.etAl = list.m_abbreviationText;
    a.emptyMode = list.m_ifEmpty;
    a.emptyText = list.m_substituteText;
    a.twoSeparator = sep.m_betweenTwo;
    a.separator = sep.m_betweenMany;
    a.lastSeparator = sep.m_beforeLast;
    a.firstOrder = names.m_firstOrder;
    a.firstInitials = names.m_firstInitials;
    a.firstCase = names.m_firstCase;
    a.otherOrder = names.m_otherOrder;
    a.otherInitials = names.m_otherInitials;
    a.otherCase = names.m_otherCase;
    a.singleBefore = text.m_singleBefore;
    a.singleAfter = text.m_singleAfter;
    a.multipleBefore = text.m_multipleBefore;
    a.multipleAfter = text.m_multipleAfter;
}

void PNCFldAuthor::SetAuthorFormat(const STYLDLG_Author &format) {
    CopyAuthorFormat(m_authors, format.m_list, format.m_separators, format.m_names, format.m_text);
    m_authors.repeatMode = format.m_list.m_subsequentWorks;
    m_authors.repeatText = format.m_list.m_replacementText;
}

void PNCFldCiteAuth::SetCiteAuthFormat(const STYLDLG_Author_Manuscript &format) {
    CopyAuthorFormat(m_authors, format.m_list, format.m_separators, format.m_names, format.m_text);
    m_authors.repeatMode = 0;
}

// The names are followed by singleAfter or multipleAfter and then by the suffix, so the comma to
// strip can sit in any of the three.
void PNCFldAuthor::StripTrailingSeparator() {
    StripTrailingComma(m_suffix);
    StripTrailingComma(m_authors.singleAfter);
    StripTrailingComma(m_authors.multipleAfter);
}

// What follows a name given as initials, by the initials setting.
static const char *InitialsEnd(int initials) {
    if (initials == 1 || initials == 2)
        return ". ";
    if (initials == 3 || initials == 6)
        return ".";
    return initials == 4 ? " " : "";
}

static void UpperCase(CStyledString &s) {
    std::string t = s.GetText();
    CharUpperBuffA(t);
    s.SetText(t);
}

// Appends one name to out. For John Robert Smith in order 1, initials 0 gives Smith, John Robert;
// 1 gives Smith, John R.; 2 gives Smith, J. R.; 3 gives Smith,J.R. and 6 gives Smith, J.R. Order 0
// puts the given names first, 2 drops the comma, and 3 leaves the last name alone.
void PNCFldAuthor::FormatOneAuthor(CStyledString &out, const CAuthor &author, bool first,
                                   const CAmbiguityState *state) const {
    int order = first ? m_authors.firstOrder : m_authors.otherOrder;
    int initials = first ? m_authors.firstInitials : m_authors.otherInitials;
    int upper = first ? m_authors.firstCase : m_authors.otherCase;
    // Telling citations apart may show more of a name, not less. Order 3 gains the given names;
    // otherwise the state's setting is taken only if it is 0 or 1 and lower than the style's, so 0
    // replaces 2, but 2 doesn't replace 3.
    if (state && state->useInitials) {
        int s = first ? state->firstInitials : state->otherInitials;
        if (order == 3) {
            order = 1;
            initials = s;
        } else if (s < initials && s <= 1) {
            initials = s;
        }
    }
    if (author.m_andOthers) {
        out += m_authors.etAl;
        return;
    }
    if (author.m_verbatim) {
        out += author.m_lastName;
        return;
    }
    const bool periods = initials == 2 || initials == 3 || initials == 6;
    CStyledString given;
    const std::string &firstName = author.m_firstName.GetText();
    if (initials <= 1) {
        if (!firstName.empty()) {
            given += author.m_firstName;
            given += " ";
        }
    } else if (!firstName.empty()) {
        std::string ini = FormatInitials(firstName, periods) + InitialsEnd(initials);
        given += ini.c_str();
    }
    for (const CStyledString &other : author.m_otherNames) {
        if (initials == 0) {
            given += other;
            given += " ";
            continue;
        }
        // Setting 1 keeps the first name whole but shortens the others, so it counts here though
        // not in periods above.
        bool withPeriods = initials <= 3 || initials == 6;
        std::string ini = FormatInitials(other.GetText(), withPeriods) + InitialsEnd(initials);
        given += ini.c_str();
    }
    CStyledString last = author.m_lastName;
    if (upper == 1)
        UpperCase(last);
    CStyledString name;
    // Drops the space left by the last given name, so that the order below decides the gap. With
    // no given names the last name stands alone, without a stray comma.
    given.TrimRightChars(" ");
    if (given.IsEmpty()) {
        name = last;
    } else {
        switch (order) {
        case 0:
            name = given;
            if (initials != 3)
                name += " ";
            name += last;
            break;
        case 1:
            name = last;
            name += (initials == 3 || initials == 5) ? "," : ", ";
            name += given;
            break;
        case 2:
            name = last;
            name += " ";
            name += given;
            break;
        default:
            name = last;
            break;
        }
    }
    if (!author.m_suffix.IsEmpty()) {
        name += ", ";
        name += author.m_suffix;
    }
    name += author.m_tail;
    if (upper == 2)
        UpperCase(name);
    out += name;
}

// Joins up to shown names, or the whole list with showAll. With ", " as between and ", and " as
// lastSeparator, three names give A, B, and C; five cut to two give A, B and then etAl. A pair
// uses between even in full, so callers pass twoSeparator for it.
void PNCFldAuthor::FormatAuthorList(CStyledString &out, const CAuthorList &list, bool showAll, int shown,
                                    const CStyledString &between, const CStyledString &etAl,
                                    CAmbiguityState *state) const {
    const int size = list.GetSize();
    // With five names, shown 1 and minimumShown 3, three names and etAl are printed. Once the
    // whole list fits, allShown tells the caller that there are no more names to add.
    if (state && state->widenList) {
        shown = std::max(shown, state->minimumShown);
        if (shown >= size) {
            state->allShown = 1;
            showAll = true;
        }
    }
    const int b = showAll ? size : std::min(shown, size);
    for (int i = 0; i < b; ++i) {
        FormatOneAuthor(out, list.GetAt(i), i == 0, state);
        if (i == b - 1) {
            if (!list.GetAt(i).m_andOthers && !showAll)
                out += etAl;
        } else if (i == b - 2) {
            // An and-others entry prints the et-al text right after the name before it, as a cut
            // list does, so no separator goes between.
            if (!list.GetAt(b - 1).m_andOthers)
                out += (showAll && b > 2) ? m_authors.lastSeparator : between;
        } else {
            out += between;
        }
    }
}

// Pairs an author field with the title that can stand in for it; 0 means none, and callers test
// for that before reading the title.
static int SubstituteTitleOf(int field) {
    return field == 4 ? 3 : field == 14 ? 13 : field == 24 ? 23 : 0;
}

// Without authors, mode 1 counts as filled if a title can stand in, and mode 2 even when its text
// is blank. With authors, repeatMode 2 makes a list equal to the previous one count as empty.
bool PNCFldAuthor::IsEmpty(VLDBRecord &record, const CFormatterCore &context) const {
    const CStyledString &text = record.GetFieldByCode(m_field);
    if (text.IsEmpty()) {
        int title = SubstituteTitleOf(m_field);
        if (m_authors.emptyMode == 1 && title && !record.GetField(title).IsEmpty())
            return false;
        return m_authors.emptyMode != 2;
    }
    if (m_authors.repeatMode == 2 && context.m_previousAuthors) {
        CAuthorList list;
        list.Parse(text);
        if (context.m_previousAuthors->IsEqual(list))
            return true;
    }
    return false;
}

// Returns false before touching the writer when there is no text, so no prefix is left standing
// alone.
bool PNCFldAuthor::WriteSubstitute(CFormatterCore &context) const {
    CSSFormat &w = *context.m_writer;
    CStyledString text;
    if (m_authors.emptyMode == 1) {
        int title = SubstituteTitleOf(m_field);
        if (title)
            text = context.m_record->GetField(title);
    } else if (m_authors.emptyMode == 2) {
        context.m_skipField = kNoField;
        text = m_authors.emptyText;
    }
    text = PrepareFieldText(text);
    if (text.IsEmpty())
        return false;
    context.WritePendingGroups();
    WritePrefix(w);
    // A title in the authors' place keeps its own look: case and format come from the title item,
    // or from the periodical item if there is none.
    if (m_authors.emptyMode == 1) {
        const PNCItem *sub =
            context.m_titleSubstitute ? context.m_titleSubstitute : context.m_periodicalSubstitute;
        if (const auto *t = dynamic_cast<const PNCFldTitle *>(sub))
            w.SetText(ApplyTextCase(text, t->m_caseMode), &t->m_format);
        else if (const auto *j = dynamic_cast<const PNCFldJournal *>(sub))
            w.SetText(ApplyTextCase(text, j->m_caseMode), &j->m_format);
        else
            w.Append(text);
    } else {
        w.Append(text);
    }
    WriteSuffix(w);
    context.m_entryEmpty = 0;
    return true;
}

void PNCFldAuthor::Format(CFormatterCore &context) const {
    CStyledString text = PrepareFieldText(context.m_record->GetFieldByCode(m_field));
    if (text.IsEmpty()) {
        WriteSubstitute(context);
        return;
    }
    auto list = std::make_unique<CAuthorList>();
    list->Parse(text);
    const int g = list->GetEffectiveCount();
    if (g == 0)
        return;
    CSSFormat &w = *context.m_writer;
    const CAuthorFormat &f = m_authors;
    // Repetition counts only while the entry is still empty, so a matching author field later in
    // the entry is printed as usual.
    bool repeated = context.m_entryEmpty && context.m_previousAuthors &&
                    context.m_previousAuthors->IsEqual(*list) && f.repeatMode != 0;
    bool hidden = !f.listAll && g > f.thresholdN && f.shownM == 0;
    if (repeated || hidden) {
        if (f.repeatMode == 1 && !hidden) {
            context.WritePendingGroups();
            WritePrefix(w);
            w.SetText(f.repeatText, &m_format);
            WriteSuffix(w);
        }
        // The entry counts as started even if nothing was written, so a later author field isn't
        // taken for the leading one.
        context.m_entryEmpty = 0;
        return;
    }
    context.WritePendingGroups();
    WritePrefix(w);
    // With thresholdN 4 and shownM 1, three names print in full and four become the first name
    // plus etAl.
    bool showAll = f.listAll || g < f.thresholdN || f.shownM >= g;
    CAmbiguityState *state = context.FindAmbiguity();
    CStyledString names;
    if (g == 1) {
        w.Append(f.singleBefore);
        FormatAuthorList(names, *list, showAll, f.shownM, f.twoSeparator, f.etAl, state);
        w.SetText(names, &m_format);
        w.Append(f.singleAfter);
    } else {
        w.Append(f.multipleBefore);
        FormatAuthorList(names, *list, showAll, f.shownM, g == 2 ? f.twoSeparator : f.separator, f.etAl,
                         state);
        w.SetText(names, &m_format);
        w.Append(f.multipleAfter);
    }
    WriteSuffix(w);
    // Only the entry's leading authors are kept for the next comparison, so this test must come
    // before m_entryEmpty is cleared. The list is moved and can't be used afterwards.
    if (context.m_entryEmpty)
        context.m_previousAuthors = std::move(list);
    context.m_entryEmpty = 0;
}

bool PNCFldCiteAuth::IsEmpty(VLDBRecord &record, const CFormatterCore &) const {
    if (!record.GetFieldByCode(m_field).IsEmpty())
        return false;
    int title = SubstituteTitleOf(m_field);
    if (m_authors.emptyMode == 1 && title && !record.GetField(title).IsEmpty())
        return false;
    return m_authors.emptyMode != 2;
}

void PNCFldCiteAuth::AppendTitleForAmbiguity(CFormatterCore &context, CStyledString &text) const {
    int title = SubstituteTitleOf(m_field);
    if (!title)
        return;
    CStyledString t = PrepareFieldText(context.m_record->GetField(title));
    if (t.IsEmpty())
        return;
    text += ", ";
    text += t;
}

void PNCFldCiteAuth::Format(CFormatterCore &context) const {
    CStyledString text = PrepareFieldText(context.m_record->GetFieldByCode(m_field));
    if (text.IsEmpty()) {
        // WriteSubstitute marks the entry as started, but a citation leaves m_entryEmpty as it
        // found it, so the value is put back.
        int entryEmpty = context.m_entryEmpty;
        WriteSubstitute(context);
        context.m_entryEmpty = entryEmpty;
        return;
    }
    CAuthorList list;
    list.Parse(text);
    const int count = list.GetSize();
    const CAuthorFormat &f = m_authors;
    // Above thresholdN names with shownM 0 no authors are cited; leaving here keeps back the
    // prefix and pending groups too.
    if (count == 0 || !(f.listAll || count <= f.thresholdN || f.shownM != 0))
        return;
    CSSFormat &w = *context.m_writer;
    context.WritePendingGroups();
    WritePrefix(w);
    // As in the reference list, a list of N or more names is shortened.
    bool showAll = f.listAll || count < f.thresholdN || f.shownM >= count;
    CAmbiguityState *state = context.FindAmbiguity();
    CStyledString names;
    w.Append(count == 1 ? f.singleBefore : f.multipleBefore);
    FormatAuthorList(names, list, showAll, f.shownM, count == 2 ? f.twoSeparator : f.separator, f.etAl,
                     state);
    // The title joins the names before SetText, so it takes the author format and stands ahead of
    // the after text.
    if (state && state->addTitle)
        AppendTitleForAmbiguity(context, names);
    w.SetText(names, &m_format);
    w.Append(count == 1 ? f.singleAfter : f.multipleAfter);
    WriteSuffix(w);
}
