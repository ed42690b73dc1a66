// penroost-run doc list / doc setvar over the word processor's object model.
#include "DocCommands.h"

#include "AddinPrefs.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "VlCodePage.h"
#include "WordModel.h"

namespace penroost {

namespace {

using namespace wordproc;

// A story's text for one line: structure characters and controls as \xNN escapes.
std::string Show(const std::u16string &text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x20 || c == kContentControlStart || c == kContentControlEnd || c == u'\\') {
            char buf[12];
            snprintf(buf, sizeof buf, c == u'\\' ? "\\\\" : c > 0xFF ? "\\u%04X" : "\\x%02X", c);
            out += buf;
        } else {
            out += vl::os::WideToUtf8(std::u16string_view(&c, 1));
        }
    }
    return out;
}

// How the listing names each kind of story; the footers are the kinds not named here.
struct StoryRow {
    int type;
    const char *name;
};
constexpr StoryRow kStories[] = {
    {wdMainTextStory, "main"},        {wdFootnotesStory, "footnotes"},    {wdEndnotesStory, "endnotes"},
    {wdCommentsStory, "comments"},    {wdTextFrameStory, "textframe"},    {wdEvenPagesHeaderStory, "header"},
    {wdPrimaryHeaderStory, "header"}, {wdFirstPageHeaderStory, "header"},
};

const char *StoryName(int type) {
    for (const StoryRow &row : kStories)
        if (row.type == type)
            return row.name;
    return "footer";
}

// The citations a citation field holds, or the mark of a bibliography field, under
// whichever family the field belongs to (the stored preference is not touched).
void ListDecoded(WTDocumentImp &obj, const std::shared_ptr<Field> &f, const std::string &indent,
                 std::ostream &out) {
    for (int32_t family : {kThisProduct, kSiblingDesktop}) {
        ScopedActiveApplication as(family);
        const bool own = obj.IsWord2007CitationField(*f);
        if (own || obj.IsCitationField(*f)) {
            WTFormattedCitation cite(f, obj.shared_from_this(),
                                     own ? &WTDocumentImp::IsWord2007CitationField
                                         : &WTDocumentImp::IsCitationField);
            std::vector<WT::Citation> cites;
            if (!cite.GetCitations(cites)) {
                out << indent << "citations unreadable\n";
                return;
            }
            int n = 0;
            for (const auto &c : cites)
                out << indent << "citation " << ++n << " author \"" << Show(c.Author) << "\" year \""
                    << Show(c.Year) << "\" record \"" << Show(c.RecNum) << "\"\n";
            return;
        }
        if (obj.IsReferenceListField(*f)) {
            out << indent << "bibliography\n";
            return;
        }
    }
}

void ListStory(WTDocumentImp &obj, Range &story, int number, std::ostream &out) {
    out << "story " << number << " " << StoryName(story.StoryType()) << " " << story.End() << ": \""
        << Show(story.Text()) << "\"\n";
    auto fields = story.GetFields();
    const int n = fields->Count();
    // Fields come by begin position, so those a field lies in are the ones still open at it:
    // the ends of the fields open, innermost last.
    std::vector<int> openEnds;
    for (int i = 1; i <= n; ++i) {
        auto f = fields->Item(i);
        // Fields nested in another field's code are shown below it.
        const int resultEnd = f->Result()->End();
        while (!openEnds.empty() && openEnds.back() <= resultEnd)
            openEnds.pop_back();
        const int depth = static_cast<int>(openEnds.size());
        openEnds.push_back(resultEnd);
        out << std::string(2 * depth + 2, ' ') << "field " << i << " type " << f->Type() << " code \""
            << Show(f->Code()->Text()) << "\" result \"" << Show(f->Result()->Text()) << "\"";
        if (!f->Data().empty())
            out << " data " << f->Data().size() << " bytes";
        if (f->Locked())
            out << " locked";
        out << "\n";
        ListDecoded(obj, f, std::string(2 * depth + 4, ' '), out);
    }
}

} // namespace

int DocList(const std::string &path, std::ostream &out, std::ostream &err) {
    try {
        auto app = CreateFileApplication();
        auto doc = app->GetDocuments()->Open(path);
        // Citation objects keep their document object alive, so it lives in a shared pointer.
        auto holder = std::make_shared<WTDocumentImp>(app, doc);
        WTDocumentImp &obj = *holder;
        auto stories = doc->GetStoryRanges();
        int number = 0;
        for (int type = wdMainTextStory; type <= kLastStoryType; ++type) {
            std::shared_ptr<Range> story;
            try {
                story = stories->Item(type);
            } catch (const WordError &) {
                continue; // the document has no story of this type
            }
            for (; story; story = story->NextStoryRange())
                ListStory(obj, *story, ++number, out);
        }
        auto vars = doc->GetVariables();
        for (int i = 1; i <= vars->Count(); ++i) {
            auto v = vars->Item(i);
            out << "variable \"" << Show(v->Name()) << "\" = \"" << Show(v->Value()) << "\"\n";
        }
        for (const auto &s : doc->Sources())
            out << "source \"" << Show(s.Tag) << "\" " << s.XML.size() << " bytes\n";
        return 0;
    } catch (const WordError &e) {
        err << "penroost-run: " << e.what() << "\n";
        return 1;
    }
}

int DocSetVar(const std::string &path, const std::string &name, const std::string &value, std::ostream &err) {
    try {
        auto app = CreateFileApplication();
        auto doc = app->GetDocuments()->Open(path);
        auto vars = doc->GetVariables();
        const std::u16string n = vl::os::Utf8ToWide(name), v = vl::os::Utf8ToWide(value);
        bool found = false;
        for (int i = 1; i <= vars->Count() && !found; ++i)
            if (vars->Item(i)->Name() == n) {
                vars->Item(i)->SetValue(v);
                found = true;
            }
        if (!found)
            vars->Add(n, v);
        doc->Save();
        return 0;
    } catch (const WordError &e) {
        err << "penroost-run: " << e.what() << "\n";
        return 1;
    }
}

} // namespace penroost
