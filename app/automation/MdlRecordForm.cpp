// MdlRecordForm.cpp: writer of the document record form and a reader for both record
// forms, driven by a stack of frames (record, group, text element, items, style element).
#include "MdlRecordForm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "AnsiMarkup.h"
#include "CAuthor.h"
#include "VlCodePage.h"
#include "WireArchive.h"
#include "XmlReader.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/VLDBRecord.h"

namespace {

// Document record form: element names by field (index = field number).
const char *const kMdlNames[43] = {
    nullptr,           "Ref_Type",        "Ref_ID",        "Title_Primary",   "Authors_Primary",
    "Date_Primary",    "Notes",           "Keywords",      "Reprint",         "Start_Page",
    "End_Page",        "Periodical",      "Volume",        "Title_Secondary", "Authors_Secondary",
    "Issue",           "Pub_Place",       "Publisher",     "User_Def_1",      "User_Def_2",
    "User_Def_3",      "User_Def_4",      "User_Def_5",    "Title_Series",    "Authors_Series",
    "Abstract",        "ISSN_ISBN",       "Availability",  "Date_Secondary",  "Misc_1",
    "Misc_2",          "Misc_3",          "Address",       "Web_URL",         "Web_URL_Link1",
    "Web_URL_Link2",   "Web_URL_Link3",   "Web_URL_Link4", "ZZ_JournalFull",  "ZZ_JournalStdAbbrev",
    "ZZ_JournalUser1", "ZZ_JournalUser2", "ZZ_WorkformID",
};
// Fields 38 to 41 are not record fields but slots of the record's extra text, and the slot is the
// field less 38. ZZ_JournalUser1, field 40, is therefore slot 2.
constexpr int kJournalFirst = 38;
constexpr int kWorkformField = 42;

// XML number -> database type.
const int kExternalToInternal[36] = {0,  4,  7,  8,  14, 3,  2,  9,  10, 11, 12, 13, 34, 33, 15, 6,  35, 1,
                                     32, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 5,  31};

// Field numbers looked up by a halving search over the names in byte order.
int MdlFieldOfName(const char *name) {
    // Built once, on the first call, and only read after that.
    static const std::vector<std::pair<std::string, int>> sorted = [] {
        std::vector<std::pair<std::string, int>> v;
        // Index 0 of the table is null and must not reach the string constructor, so the loop
        // starts at 1. That also leaves 0 free to mean "no such name".
        for (int f = 1; f <= kWorkformField; ++f)
            v.emplace_back(kMdlNames[f], f);
        std::sort(v.begin(), v.end());
        return v;
    }();
    // The probe carries field 0, which sorts before any real entry of the same name, so the search
    // lands on that entry and not behind it.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(std::string(name), 0));
    return it != sorted.end() && it->first == name ? it->second : 0;
}

// ---- Writing -------------------------------------------------------------------------

void WriteStyled(std::string &out, const CStyledString &s) {
    const std::string &text = s.GetText();
    int pos = 0;
    // Run lengths are not trusted to match the text. With a text of 5 and runs of 3 and 4, the
    // second run is cut to 2.
    for (int i = 0; i < s.GetRunCount() && pos < s.GetLength(); ++i) {
        const CStyleRun &run = s.GetRuns()[i];
        const int len = std::min<int>(run.length, s.GetLength() - pos);
        // The piece is cut before it is escaped, because run lengths count characters of the
        // record and not those of the longer references.
        const std::string piece =
            EscapeXmlText(text.substr(static_cast<size_t>(pos), static_cast<size_t>(len)));
        pos += len;
        if (run.IsPlain()) {
            out += piece;
            continue;
        }
        // Tags are noted in the order they open and closed in reverse, so they nest properly: a
        // bold italic x comes out as <b><i>x</i></b>.
        std::vector<const char *> closers;
        const std::string face = run.GetFace();
        // Face and size share one element, and each is written only if the run sets it. A size of
        // 0 counts as not set.
        if (!face.empty() || run.size != 0) {
            out += "<f";
            if (!face.empty())
                out += " name=\"" + EscapeXmlText(face) + "\"";
            if (run.size != 0)
                out += " size=\"" + std::to_string(run.size) + "\"";
            out += ">";
            closers.push_back("f");
        }
        static const std::pair<uint16_t, const char *> kFlags[] = {{kStyleBold, "b"},
                                                                   {kStyleItalic, "i"},
                                                                   {kStyleUnderline, "u"},
                                                                   {kStyleSuperscript, "super"},
                                                                   {kStyleSubscript, "sub"}};
        for (const auto &[flag, name] : kFlags) {
            if (run.flags & flag) {
                out += std::string("<") + name + ">";
                closers.push_back(name);
            }
        }
        out += piece;
        for (auto it = closers.rbegin(); it != closers.rend(); ++it)
            out += std::string("</") + *it + ">";
    }
    if (pos < s.GetLength()) // runs that fall short of the text: the rest as plain text
        out += EscapeXmlText(text.substr(static_cast<size_t>(pos)));
}

void WriteElement(std::string &out, const char *name, const CStyledString &s) {
    out += std::string("<") + name + ">";
    WriteStyled(out, s);
    out += std::string("</") + name + ">";
}

// Writes one element for each item of a field. The span function returns where the next item
// starts and ends in the remaining text, and an empty span ends the loop. The rest is cut at the
// item's end, so a separator still stands at its front and the span function has to step over it.
template <class SpanFn>
void WriteItems(std::string &out, const char *name, const CStyledString &field, SpanFn span) {
    CStyledString rest = field;
    for (;;) {
        auto [first, last] = span(rest.GetText());
        if (first >= last)
            break;
        WriteElement(out, name, rest.Mid(first, last - first));
        rest = rest.Mid(last);
    }
}

// ---- Reading -------------------------------------------------------------------------

// Character data and attribute values come as UTF-8; the record holds Windows-1252. A
// character it lacks becomes a blank in a record to be stored, and stays whole (as record
// text, WireArchive.h) in a record read for one formatting call (`whole`).
std::string FromUtf8(const char *data, int length, bool whole) {
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length;) {
        const auto c = static_cast<unsigned char>(data[i]);
        // The lead byte gives the length of the sequence: 0xC3 starts two bytes, 0xE2 three. A
        // continuation byte with no lead before it counts as 1.
        int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        // ASCII, stray bytes and a sequence cut off by the end of the data are copied byte by
        // byte. If the data ends in E2 82, three bytes would be needed, so both are copied
        // unchanged and nothing is read past the end.
        if (n == 1 || i + n > length) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Converting one character at a time keeps a loss to that character, and its neighbours
        // stay as they are. The euro sign, E2 82 AC, becomes the single byte 0x80.
        std::u16string wide = vl::os::Utf8ToWide(std::string_view(data + i, static_cast<size_t>(n)));
        std::string narrow;
        bool lossy = false;
        vl::os::WideToNarrow(vl::os::kCodePageAnsi, wide, narrow, &lossy);
        if (lossy || narrow.size() != 1)
            narrow = whole ? WT::ToRecordText(wide) : std::string(" ");
        out += narrow;
        i += n;
    }
    return out;
}

// What an open element is to the reader.
enum class FrameKind { Skip, Root, Group, Text, Multi, Item, Style };

// One open element. Skipped elements get a frame too, so the depth of the stack equals the depth
// of the XML and the end of an element can simply pop.
struct Frame {
    FrameKind kind;
    // A Group frame uses this differently: 1 marks a periodical group, 0 any other.
    int code = 0;         // field code of a text element or multi-item element
    std::string itemName; // item element name of a multi-item element
    CStyleRun style;      // current style inside text
};

// The codes of the XML record form (positive: stored in that field number).
enum : int {
    // Matches no branch of StoreRecordForm, so the text is read and then dropped.
    kNotStored = 0,
    kRefType = -1,
    // Goes to field 5, but only while that field is empty.
    kYear = -2,
    // Goes to field 29, but only while that field is empty.
    kNumVols = -3,
    kGroup = -4,
    // Accepted only directly inside a periodical group and skipped elsewhere.
    kPeriodicalName = -5,
};

// A row with an item name opens a Multi frame, whose items are joined into one value. A row
// without one opens a Text frame, unless its code is kGroup.
struct RecordFormName {
    const char *name;
    int code;
    const char *item; // item element name of a multi-item element
};

const RecordFormName kRecordFormNames[] = {
    {"rec-number", 2, nullptr},
    {"title", 3, nullptr},
    {"authors", 4, "author"},
    {"date", 5, nullptr},
    {"notes", 6, nullptr},
    {"keywords", 7, "keyword"},
    {"volume", 12, nullptr},
    {"secondary-title", 13, nullptr},
    {"secondary-authors", 14, "author"},
    {"number", 15, nullptr},
    {"pub-location", 16, nullptr},
    {"publisher", 17, nullptr},
    {"custom1", 18, nullptr},
    {"custom2", 19, nullptr},
    {"custom3", 20, nullptr},
    {"custom4", 21, nullptr},
    {"custom5", 22, nullptr},
    {"tertiary-title", 23, nullptr},
    {"tertiary-authors", 24, "author"},
    {"abstract", 25, nullptr},
    {"isbn", 26, nullptr},
    {"related-urls", 33, "url"},
    {"pdf-urls", 34, "url"},
    {"ref-type", kRefType, nullptr},
    {"year", kYear, nullptr},
    {"num-vols", kNumVols, nullptr},
    {"contributors", kGroup, nullptr},
    {"titles", kGroup, nullptr},
    {"periodical", kGroup, nullptr},
    {"alt-periodical", kGroup, nullptr},
    {"dates", kGroup, nullptr},
    {"pub-dates", kGroup, nullptr},
    {"urls", kGroup, nullptr},
    {"full-title", kPeriodicalName, nullptr},
    {"abbr-1", kPeriodicalName, nullptr},
    {"abbr-2", kPeriodicalName, nullptr},
    {"abbr-3", kPeriodicalName, nullptr},
    {"subsidiary-authors", kNotStored, "author"},
    {"translated-authors", kNotStored, "author"},
};
const char *const kReadNotStored[] = {
    "auth-address",
    "alt-title",
    "short-title",
    "translated-title",
    "pages",
    "edition",
    "section",
    "reprint-edition",
    "orig-pub",
    "accession-num",
    "call-num",
    "label",
    "caption",
    "work-type",
    "reviewed-item",
    "custom6",
    "custom7",
    "electronic-resource-num",
    "remote-database-name",
    "remote-database-provider",
    "research-notes",
    "language",
    "access-date",
    "modified-date",
};

// Null means an unknown element, which is skipped with all its children.
const RecordFormName *FindRecordFormName(const char *name) {
    for (const RecordFormName &n : kRecordFormNames)
        if (std::strcmp(n.name, name) == 0)
            return &n;
    // One row stands for all names of the second list. Its name is null, so a caller has to
    // compare the name it passed in and not the one in the row.
    static RecordFormName notStored{nullptr, kNotStored, nullptr};
    for (const char *n : kReadNotStored)
        if (std::strcmp(n, name) == 0)
            return &notStored;
    return nullptr;
}

// Parser callbacks build the record as they come: Start pushes a frame chosen from the parent's
// kind, Text appends to m_text in the style of the top frame, and End pops the frame and stores
// what was gathered. The flag m_mdl selects which names are known and how values are stored. The
// record is changed during the parse, so a failed parse can leave it partly filled.
class FormReader : public vl::xml::XmlHandler {
public:
    // Keeps a reference to the record and the bare definition pointer, so both must outlive the
    // reader. The definition may be null.
    FormReader(VLDBRecord &record, bool mdl, const TDBMDatabaseDef *definition, RecordText form)
        : m_record(record), m_mdl(mdl), m_definition(definition), m_whole(form == RecordText::kWhole) {}

    bool Parse(const std::string &text) {
        vl::xml::XmlReaderOptions options;
        options.encoding = "UTF-8";
        vl::xml::XmlReader reader(*this, options);
        // Record text that holds a character Windows-1252 lacks is 8-bit text: read as UTF-8.
        if (WT::HoldsWideUnits(text))
            return reader.Parse(vl::os::WideToUtf8(WT::FromRecordText(text)));
        return reader.Parse(text);
    }

private:
    void StartElement(const char *name, const char **attrs) override { Start(name, attrs); }
    // The name is not needed, since the top frame already says what is being closed.
    void EndElement(const char *) override { End(); }
    void Text(std::string_view text) override { Text(text.data(), static_cast<int>(text.size())); }

    void Push(FrameKind kind, int code = 0, std::string itemName = {}) {
        m_stack.push_back(Frame{kind, code, std::move(itemName), {}});
    }

    // Every path pushes exactly one frame. End pops one without looking, so a path that pushed
    // none would make it close the parent.
    void Start(const char *name, const char **attrs) {
        // The first element must be the root of the chosen form. Any other name makes the whole
        // document a skipped element, which leaves the record untouched without making the parse
        // fail.
        if (m_stack.empty()) {
            Push(std::strcmp(name, m_mdl ? "MDL" : "record") == 0 ? FrameKind::Root : FrameKind::Skip);
            return;
        }
        // A push may move the stack's storage and invalidate this reference, so whatever is needed
        // from it has to be read before the push.
        Frame &top = m_stack.back();
        switch (top.kind) {
        case FrameKind::Skip:
            Push(FrameKind::Skip);
            return;
        case FrameKind::Text:
        case FrameKind::Item:
        case FrameKind::Style: {
            // Starts from the enclosing style, so nested tags add up: text in <b><i> is both bold
            // and italic. An unknown tag changes nothing, and its text is still kept.
            Frame style{FrameKind::Style, top.code, {}, top.style};
            if (std::strcmp(name, "b") == 0)
                style.style.flags |= kStyleBold;
            else if (std::strcmp(name, "i") == 0)
                style.style.flags |= kStyleItalic;
            else if (std::strcmp(name, "u") == 0)
                style.style.flags |= kStyleUnderline;
            else if (std::strcmp(name, "super") == 0)
                style.style.flags |= kStyleSuperscript;
            else if (std::strcmp(name, "sub") == 0)
                style.style.flags |= kStyleSubscript;
            // The array alternates names and values and ends with null. Face and size are taken
            // from any element inside text, whatever its name.
            for (int i = 0; attrs[i] != nullptr; i += 2) {
                const std::string attr = FromUtf8(attrs[i], static_cast<int>(std::strlen(attrs[i])), m_whole);
                const std::string value =
                    FromUtf8(attrs[i + 1], static_cast<int>(std::strlen(attrs[i + 1])), m_whole);
                if (attr == "name")
                    style.style.SetFace(value);
                else if (attr == "size")
                    style.style.size = static_cast<int16_t>(std::atoi(value.c_str()));
            }
            m_stack.push_back(style);
            return;
        }
        case FrameKind::Multi:
            if (top.itemName == name) {
                // All items share m_text, so it must be empty before the next one starts.
                m_text.Empty();
                Push(FrameKind::Item, top.code);
            } else {
                Push(FrameKind::Skip);
            }
            return;
        case FrameKind::Root:
        case FrameKind::Group:
            if (m_mdl)
                StartMdlChild(name);
            else
                StartRecordChild(name, top);
            return;
        }
    }

    void StartMdlChild(const char *name) {
        // A stack of one frame means a direct child of the root; this form has no groups.
        const int field = m_stack.size() == 1 ? MdlFieldOfName(name) : 0;
        if (field == 0) {
            Push(FrameKind::Skip);
            return;
        }
        m_text.Empty();
        Push(FrameKind::Text, field);
    }

    void StartRecordChild(const char *name, const Frame &parent) {
        const RecordFormName *n = FindRecordFormName(name);
        // Only a Group frame may be tested for code 1, as the code means a field number in text
        // frames.
        const bool inPeriodical = parent.kind == FrameKind::Group && parent.code == 1;
        if (n == nullptr || (n->code == kPeriodicalName && !inPeriodical)) {
            Push(FrameKind::Skip);
            return;
        }
        // A group only passes its children on, and their names are looked up without regard to
        // which group they are in. The periodical mark is the one exception.
        if (n->code == kGroup) {
            const bool periodical =
                std::strcmp(name, "periodical") == 0 || std::strcmp(name, "alt-periodical") == 0;
            Push(FrameKind::Group, periodical ? 1 : 0);
            return;
        }
        m_text.Empty();
        if (n->item != nullptr)
            Push(FrameKind::Multi, n->code, n->item);
        else
            Push(FrameKind::Text, n->code == kPeriodicalName ? kNotStored : n->code);
    }

    // Text straight inside the root, a group or a multi-item element, such as the white space
    // between tags, is dropped. The rest is appended, because the text of one element can come in
    // several calls, with style tags between them.
    void Text(const char *data, int length) {
        if (m_stack.empty())
            return;
        const Frame &top = m_stack.back();
        if (top.kind != FrameKind::Text && top.kind != FrameKind::Item && top.kind != FrameKind::Style)
            return;
        const std::string text = FromUtf8(data, length, m_whole);
        m_text.AppendStyled(text.data(), static_cast<int>(text.size()), top.style);
    }

    void End() {
        // The stack cannot be empty here, as each start pushed a frame. A closing Style frame
        // stores nothing: its text stays in m_text until the enclosing Text or Item frame ends.
        Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        switch (frame.kind) {
        case FrameKind::Text:
            if (m_mdl)
                StoreMdl(frame.code);
            else
                StoreRecordForm(frame.code, m_text);
            m_text.Empty();
            break;
        case FrameKind::Item:
            // Items A and B become A, carriage return, B. An empty item at the front leaves no
            // separator.
            if (!m_items.IsEmpty())
                m_items += "\r";
            m_items += m_text;
            m_text.Empty();
            break;
        case FrameKind::Multi:
            StoreRecordForm(frame.code, m_items);
            // Must be cleared here, since opening a multi-item element does not do it and the next
            // list would start with these items.
            m_items.Empty();
            break;
        default:
            break;
        }
    }

    static void AppendLine(CStyledString &target, const CStyledString &text) {
        if (!target.IsEmpty())
            target += "\r";
        target += text;
    }

    // Repeated elements add up, one line each, which undoes the splitting by WriteItems: two
    // Authors_Primary elements give field 4 two lines. Values already in the record are extended
    // as well, so a fresh record is expected for a plain read.
    void StoreMdl(int field) {
        if (field == kWorkformField) {
            // Text that is no number gives 0, the value for which WriteMdlRecord writes no type.
            m_record.SetRefType(static_cast<int16_t>(std::atoi(m_text.GetText().c_str())));
        } else if (field >= kJournalFirst) {
            CStyledString name = m_record.GetExtraText(field - kJournalFirst);
            AppendLine(name, m_text);
            m_record.SetExtraText(name, field - kJournalFirst);
        } else {
            CStyledString value = m_record.GetField(field);
            AppendLine(value, m_text);
            m_record.SetField(value, field);
        }
    }

    // Unlike StoreMdl, a positive code replaces the field, so of two equal elements the last one
    // counts.
    void StoreRecordForm(int code, const CStyledString &text) {
        if (code > 0) {
            m_record.SetField(text, code);
        } else if (code == kRefType) {
            // The text holds the XML number, not the database type: 17 is stored as type 1.
            const int type = ExternalToInternalRefType(std::atoi(text.GetText().c_str()));
            m_record.SetRefType(static_cast<int16_t>(type));
            // Field 1 gets the type's label only if a definition is given and knows the type.
            // Otherwise it keeps its value.
            const TDBMRefDefType *def = m_definition != nullptr ? m_definition->GetRefType(type) : nullptr;
            if (def != nullptr)
                m_record.SetField(CStyledString(def->GetLabel()), 1);
        } else if (code == kYear && m_record.GetField(5).IsEmpty()) {
            // A date wins over the year in either order: one read earlier blocks this branch, and
            // one read later replaces the value.
            m_record.SetField(text, 5);
        } else if (code == kNumVols && m_record.GetField(29).IsEmpty()) {
            m_record.SetField(text, 29);
        }
    }

    VLDBRecord &m_record;
    bool m_mdl;
    const TDBMDatabaseDef *m_definition;
    bool m_whole;
    std::vector<Frame> m_stack;
    // Text of the innermost open Text or Item element, with its styles.
    CStyledString m_text;
    CStyledString m_items;
};

} // namespace

// Not the common XML escaping: text here is Windows-1252, controls become spaces and bytes
// above 127 become references to their characters, as the automation peers read them.
// A character Windows-1252 lacks, which only record text of one call holds, becomes the
// reference of its code point.
std::string EscapeXmlText(const std::string &text) {
    constexpr AnsiEscapeForm kForm{.apos = true, .hexReferences = true, .xmlControls = true};
    // The common case, with one byte per character, needs no conversion.
    if (!WT::HoldsWideUnits(text))
        return EscapeAnsiMarkup(text, kForm);
    const std::u16string wide = WT::FromRecordText(text);
    std::string out, ansi;
    for (size_t i = 0; i < wide.size(); ++i) {
        // A single byte back means that Windows-1252 has the character. Such characters are
        // gathered in ansi and escaped together.
        const std::string narrow = WT::ToRecordText(std::u16string_view(wide).substr(i, 1));
        if (narrow.size() == 1) {
            ansi += narrow;
            continue;
        }
        // Two surrogates make one code point, and the second is stepped over inside the sum. D83D
        // DE00 gives 10000 + F400 + 200 = 1F600 in hexadecimal, written as one reference. A lone
        // surrogate is written with its own value.
        char32_t code = wide[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[++i] - 0xDC00);
        // The longest reference, &#x10FFFF;, takes 11 bytes with its terminator.
        char ref[16];
        std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(code));
        // The gathered text goes out before the reference, which keeps the order, and the exchange
        // leaves ansi empty for what follows.
        out += EscapeAnsiMarkup(std::exchange(ansi, {}), kForm) + ref;
    }
    return out + EscapeAnsiMarkup(ansi, kForm);
}

const char *MdlElementName(int field) {
    return field >= 1 && field <= kWorkformField ? kMdlNames[field] : nullptr;
}

// Numbers outside 0 to 35 become type 33, the same as XML number 13. Number 0 stays 0.
int ExternalToInternalRefType(int xmlNumber) {
    return xmlNumber >= 0 && xmlNumber <= 35 ? kExternalToInternal[xmlNumber] : 33;
}

// The exact inverse for 1 to 35, since each database type occurs once in the table: type 1 gives
// 17. Anything else gives 0.
int InternalToExternalRefType(int databaseType) {
    for (int n = 1; n <= 35; ++n)
        if (databaseType >= 1 && kExternalToInternal[n] == databaseType)
            return n;
    return 0;
}

std::string WriteMdlRecord(const VLDBRecord &record) {
    std::string out = "<MDL Ref_Type=\"" + EscapeXmlText(record.GetField(1).GetText()) + "\">";
    // The field number indexes the name table directly, so kFields has to stay below
    // kJournalFirst, or fields would go out under the journal names.
    for (int field = 1; field <= VLDBRecord::kFields; ++field) {
        const CStyledString &value = record.GetField(field);
        // Notes (6) and Abstract (25) are left out, so a record read back from this text lacks
        // them.
        if (value.IsEmpty() || field == 6 || field == 25)
            continue;
        // The author fields and the keywords get one element per item. StoreMdl joins them again
        // on reading.
        if (field == 4 || field == 14 || field == 24)
            WriteItems(out, kMdlNames[field], value, FindNextAuthorSpan);
        else if (field == 7)
            WriteItems(out, kMdlNames[field], value, FindNextKeywordSpan);
        else
            WriteElement(out, kMdlNames[field], value);
    }
    // The journal names are kept outside the numbered fields and need a loop of their own.
    for (int i = 0; i < VLDBRecord::kPeriodicalForms; ++i)
        if (!record.GetExtraText(i).IsEmpty())
            WriteElement(out, kMdlNames[kJournalFirst + i], record.GetExtraText(i));
    if (record.GetRefType() != 0)
        out += "<ZZ_WorkformID>" + std::to_string(record.GetRefType()) + "</ZZ_WorkformID>";
    out += "</MDL>";
    return out;
}

bool ReadMdlRecord(const std::string &text, VLDBRecord &record, RecordText form) {
    FormReader reader(record, true, nullptr, form);
    const bool ok = reader.Parse(text);
    // Has to follow the parse, when all fields are set. This and the next step also run after a
    // failed parse.
    record.SyncFieldStyles();
    record.SetRecNum(VLDBRecord::kNoRecord);
    return ok;
}

// Fields that the text does not name keep what the record held before.
bool ReadXmlRecordForm(const std::string &text, VLDBRecord &record, const TDBMDatabaseDef *definition,
                       RecordText form) {
    FormReader reader(record, false, definition, form);
    return reader.Parse(text);
}

bool ReadEmbeddedRecord(const std::string &text, VLDBRecord &record, const TDBMDatabaseDef *definition,
                        RecordText form) {
    // An exact test of the first eight bytes. Text that starts in any other way, even with a blank
    // before the tag, goes to the reader of the document record form.
    if (text.rfind("<record>", 0) == 0)
        return ReadXmlRecordForm(text, record, definition, form);
    return ReadMdlRecord(text, record, form);
}
