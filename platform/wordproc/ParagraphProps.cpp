/*
 * Reads and rewrites paragraph properties (w:pPr) held as XML text, and resolves formatting
 * through a style sheet. The rewriting functions share one path: the text is parsed, its children
 * become pairs of name and bytes, some are replaced or dropped, and the rest is joined again in
 * schema order with its bytes kept. Reading lays the values it finds over a format passed in by
 * the caller. The style sheet builds inheritance on that, reading the defaults first and then each
 * style from the root of its chain down.
 */
#include "ParagraphProps.h"

#include "RawXml.h"
#include "VlCodePage.h"
#include "VlNameTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wordproc {

namespace {

// Schema order of the children of w:pPr.
constexpr const char *kPPrOrder[] = {"w:pStyle",
                                     "w:keepNext",
                                     "w:keepLines",
                                     "w:pageBreakBefore",
                                     "w:framePr",
                                     "w:widowControl",
                                     "w:numPr",
                                     "w:suppressLineNumbers",
                                     "w:pBdr",
                                     "w:shd",
                                     "w:tabs",
                                     "w:suppressAutoHyphens",
                                     "w:kinsoku",
                                     "w:wordWrap",
                                     "w:overflowPunct",
                                     "w:topLinePunct",
                                     "w:autoSpaceDE",
                                     "w:autoSpaceDN",
                                     "w:bidi",
                                     "w:adjustRightInd",
                                     "w:snapToGrid",
                                     "w:spacing",
                                     "w:ind",
                                     "w:contextualSpacing",
                                     "w:mirrorIndents",
                                     "w:suppressOverlap",
                                     "w:jc",
                                     "w:textDirection",
                                     "w:textAlignment",
                                     "w:textboxTightWrap",
                                     "w:outlineLvl",
                                     "w:divId",
                                     "w:cnfStyle",
                                     "w:rPr",
                                     "w:sectPr",
                                     "w:pPrChange"};

// A name not in the table ranks after all that are, so unknown elements end up last, in the order
// they came.
int Rank(std::string_view name) {
    for (size_t i = 0; i < std::size(kPPrOrder); ++i)
        if (name == kPPrOrder[i])
            return static_cast<int>(i);
    return static_cast<int>(std::size(kPPrOrder));
}

// Gives points, not twips: "720" becomes 36. A missing attribute gives 0, so callers that must
// keep an inherited value test the pointer first.
double Twips(const std::string *v) {
    return v ? std::atof(v->c_str()) / 20.0 : 0;
}

// Rounds to the nearest whole twip: 10.33 points are 206.6 and give "207".
std::string TwipsText(double points) {
    return std::to_string(std::lround(points * 20));
}

// One child of w:pPr: its name and bytes, or its attributes when it is being rebuilt.
struct Child {
    std::string name, bytes;
};

// Owns the tree, so nodes taken from it are valid as long as this object lives. Root() is used
// after ok has been checked.
struct Parsed {
    XmlTree tree;
    bool ok = false;
};

// Empty text and text that does not parse both give ok == false, and the error message is dropped;
// the readers then leave their format as it was. Serves w:rPr text too.
Parsed Parse(std::string_view pPr) {
    Parsed p;
    if (pPr.empty())
        return p;
    std::string error;
    p.ok = p.tree.Parse(std::string(pPr), error);
    return p;
}

// Copies the names and bytes out of the tree, which lets callers pass a temporary Parsed that is
// gone when this returns.
std::vector<Child> Children(const Parsed &p) {
    std::vector<Child> out;
    if (!p.ok)
        return out;
    for (const auto &c : p.tree.Root()->children)
        out.push_back({c->name, std::string(p.tree.Whole(*c))});
    return out;
}

// No children give an empty string, not an empty w:pPr element. The sort means callers can append
// a child anywhere; being stable, it keeps elements of the same name in their order.
std::string Join(std::vector<Child> children) {
    if (children.empty())
        return {};
    std::stable_sort(children.begin(), children.end(),
                     [](const Child &a, const Child &b) { return Rank(a.name) < Rank(b.name); });
    std::string out = "<w:pPr>";
    for (const auto &c : children)
        out += c.bytes;
    return out + "</w:pPr>";
}

using Attrs = std::vector<std::pair<std::string, std::string>>;

// An existing attribute keeps its place in the list, so a rewritten element differs from the old
// one just in the value.
void SetAttr(Attrs &attrs, const std::string &name, const std::string &value) {
    for (auto &a : attrs)
        if (a.first == name) {
            a.second = value;
            return;
        }
    attrs.emplace_back(name, value);
}

void DropAttr(Attrs &attrs, std::string_view name) {
    std::erase_if(attrs, [&](const auto &a) { return a.first == name; });
}

// Writes an element without children, which fits w:ind and w:spacing, as they carry nothing but
// attributes.
std::string Element(const std::string &name, const Attrs &attrs) {
    std::string out = "<" + name;
    for (const auto &[k, v] : attrs) {
        out += " " + k + "=\"";
        AppendEscaped(out, v, true);
        out += "\"";
    }
    return out + "/>";
}

// Looks at direct children, so a property recorded inside w:pPrChange is not taken for the current
// one. The node belongs to p and must not outlive it.
const XmlNode *Find(const Parsed &p, std::string_view name) {
    return p.ok ? p.tree.Root()->Child(name) : nullptr;
}

// Replaces (or adds) the child `name` with `bytes`.
void Put(std::vector<Child> &children, const std::string &name, std::string bytes) {
    for (auto &c : children)
        if (c.name == name) {
            c.bytes = std::move(bytes);
            return;
        }
    children.push_back({name, std::move(bytes)});
}

// The values of w:jc and of a tab stop's w:val: the first name of each alignment is the one
// written; the others ("end", "distribute") are read as the nearest alignment of ours.
constexpr vl::os::NamedValue<int> kParagraphAlignments[] = {
    {wdAlignParagraphLeft, "left"},    {wdAlignParagraphCenter, "center"},
    {wdAlignParagraphRight, "right"},  {wdAlignParagraphRight, "end"},
    {wdAlignParagraphJustify, "both"}, {wdAlignParagraphJustify, "distribute"},
};
constexpr vl::os::NamedValue<int> kTabAlignments[] = {
    {wdAlignTabLeft, "left"}, {wdAlignTabCenter, "center"},   {wdAlignTabRight, "right"},
    {wdAlignTabRight, "end"}, {wdAlignTabDecimal, "decimal"},
};

// Compares at the precision the file can store: 36 and 36.01 points both round to 720 twips and
// are one tab stop, while 36.03 rounds to 721 and is another.
bool SamePosition(double a, double b) {
    return std::lround(a * 20) == std::lround(b * 20);
}

void SortTabs(std::vector<TabStop> &tabs) {
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const TabStop &a, const TabStop &b) { return a.Position < b.Position; });
}

std::string FontFace(const XmlNode &rFonts, const StyleSheet &sheet) {
    if (const std::string *a = rFonts.Attr("w:ascii"))
        return *a;
    // A theme reference starting with "major" takes the sheet's major font, any other the minor
    // one. The result is empty if the theme named no such font, and ReadRunFont then keeps the
    // face it has.
    if (const std::string *t = rFonts.Attr("w:asciiTheme"))
        return vl::os::WideToUtf8(t->rfind("major", 0) == 0 ? sheet.majorFont : sheet.minorFont);
    return {};
}

// Changes just the properties present in rPr and leaves the others in font alone, so calling it
// for one layer after another gives inheritance.
void ReadRunFont(std::string_view rPr, const StyleSheet &sheet, Font &font) {
    const Parsed p = Parse(rPr);
    if (!p.ok)
        return;
    for (const auto &c : p.tree.Root()->children) {
        const std::string *val = c->Attr("w:val");
        // An on/off element without a value means on: <w:b/> is bold, while <w:b w:val="0"/> turns
        // off a bold set by an earlier layer.
        const bool on = !val || !(*val == "0" || *val == "false" || *val == "off");
        if (c->Is("w:rFonts")) {
            const std::string face = FontFace(*c, sheet);
            if (!face.empty())
                font.Name = vl::os::Utf8ToWide(face);
        } else if (c->Is("w:sz") && val) {
            // The file counts half points: 24 is 12 points.
            font.Size = std::atof(val->c_str()) / 2;
        } else if (c->Is("w:b")) {
            font.Bold = on;
        } else if (c->Is("w:i")) {
            font.Italic = on;
        } else if (c->Is("w:caps")) {
            font.AllCaps = on;
        } else if (c->Is("w:smallCaps")) {
            font.SmallCaps = on;
        }
    }
}

} // namespace

// Lays the properties found over format; those not in pPr keep the value the caller put there. The
// order of calls is therefore the order of inheritance, with the strongest layer last.
void ReadParagraphProperties(std::string_view pPr, ParagraphFormat &format) {
    const Parsed p = Parse(pPr);
    if (!p.ok)
        return;
    if (const XmlNode *jc = Find(p, "w:jc"); jc && jc->Attr("w:val")) {
        const std::string &v = *jc->Attr("w:val");
        format.Alignment = vl::os::ValueOf(kParagraphAlignments, v, wdAlignParagraphLeft);
    }
    if (const XmlNode *ind = Find(p, "w:ind")) {
        // w:start is the other name for the left side and is read when w:left is absent. With
        // neither present the inherited indent stays.
        if (const std::string *v = ind->Attr("w:left") ? ind->Attr("w:left") : ind->Attr("w:start"))
            format.LeftIndent = Twips(v);
        if (const std::string *v = ind->Attr("w:right") ? ind->Attr("w:right") : ind->Attr("w:end"))
            format.RightIndent = Twips(v);
        // A hanging indent is a negative first line indent: w:hanging="360" gives -18 points. It
        // wins when both attributes are present.
        if (const std::string *v = ind->Attr("w:hanging"))
            format.FirstLineIndent = -Twips(v);
        else if (const std::string *v = ind->Attr("w:firstLine"))
            format.FirstLineIndent = Twips(v);
    }
    if (const XmlNode *sp = Find(p, "w:spacing")) {
        if (const std::string *v = sp->Attr("w:before"))
            format.SpaceBefore = Twips(v);
        if (const std::string *v = sp->Attr("w:after"))
            format.SpaceAfter = Twips(v);
        if (const std::string *v = sp->Attr("w:line")) {
            // Proportional lines count 240 to the line, which is 20 to the point at 12
            // points a line; the other rules give twips. Both are points × 20.
            format.LineSpacing = Twips(v);
            const std::string *rule = sp->Attr("w:lineRule");
            const long line = std::atol(v->c_str());
            if (rule && *rule == "exact")
                format.LineSpacingRule = wdLineSpaceExactly;
            else if (rule && *rule == "atLeast")
                format.LineSpacingRule = wdLineSpaceAtLeast;
            else
                format.LineSpacingRule = line == 240   ? wdLineSpaceSingle
                                         : line == 360 ? wdLineSpace1pt5
                                         : line == 480 ? wdLineSpaceDouble
                                                       : wdLineSpaceMultiple;
        }
    }
    if (const XmlNode *tabs = Find(p, "w:tabs")) {
        for (const auto &t : tabs->children) {
            const std::string *val = t->Attr("w:val");
            const std::string *pos = t->Attr("w:pos");
            if (!t->Is("w:tab") || !pos)
                continue;
            const double at = Twips(pos);
            // An entry replaces the inherited stop at the same position, so the old one goes
            // first, whatever the new value is. For "clear" that is the whole effect; "bar" and
            // "num" also leave no stop behind.
            std::erase_if(format.TabStops, [&](const TabStop &s) { return SamePosition(s.Position, at); });
            if (val && (*val == "clear" || *val == "bar" || *val == "num"))
                continue;
            format.TabStops.push_back(
                {at, val ? vl::os::ValueOf(kTabAlignments, *val, wdAlignTabLeft) : wdAlignTabLeft});
        }
        // New stops were appended behind the inherited ones, so the list has to be put back in
        // order of position.
        SortTabs(format.TabStops);
    }
}

// Returns new w:pPr text in which just the requested properties differ. Each member of change that
// is not set leaves its element alone. The inherited format is what the paragraph has from its
// style; it is needed to complete a line spacing change and to clear the style's tab stops.
std::string ApplyParagraphChange(std::string_view pPr, const ParagraphFormatChange &change,
                                 const ParagraphFormat &inherited) {
    const Parsed p = Parse(pPr);
    std::vector<Child> children = Children(p);
    // The format in effect now, the paragraph's own properties over the inherited ones. The line
    // spacing step below starts from it.
    ParagraphFormat current = inherited;
    ReadParagraphProperties(pPr, current);

    if (change.Alignment)
        Put(children, "w:jc",
            std::string("<w:jc w:val=\"") + vl::os::NameOf(kParagraphAlignments, *change.Alignment, "left") +
                "\"/>");

    if (change.LeftIndent || change.FirstLineIndent) {
        const XmlNode *ind = Find(p, "w:ind");
        // Starts from the attributes already there, so that those not being changed, such as the
        // right indent, survive the rebuilding of the element.
        Attrs a = ind ? ind->attrs : Attrs{};
        if (change.LeftIndent) {
            // Both names mean the same side; leaving the old one would put two left indents in one
            // element.
            DropAttr(a, "w:start");
            SetAttr(a, "w:left", TwipsText(*change.LeftIndent));
        }
        if (change.FirstLineIndent) {
            // The first line and hanging forms exclude each other, and the reader prefers
            // w:hanging, so an old one left behind would hide a new w:firstLine. For example, -18
            // is written as w:hanging="360". A value of 0 is written as w:firstLine="0" and not
            // left out, as it has to override a hanging indent from the style.
            DropAttr(a, "w:hanging");
            DropAttr(a, "w:firstLine");
            DropAttr(a, "w:hangingChars");
            DropAttr(a, "w:firstLineChars");
            if (*change.FirstLineIndent < 0)
                SetAttr(a, "w:hanging", TwipsText(-*change.FirstLineIndent));
            else
                SetAttr(a, "w:firstLine", TwipsText(*change.FirstLineIndent));
        }
        Put(children, "w:ind", Element("w:ind", a));
    }

    // False is written out with the value 0, because leaving the element out would let a page
    // break from the style through.
    if (change.PageBreakBefore)
        Put(children, "w:pageBreakBefore",
            *change.PageBreakBefore ? "<w:pageBreakBefore/>" : "<w:pageBreakBefore w:val=\"0\"/>");

    if (change.SpaceBefore || change.SpaceAfter || change.LineSpacing || change.LineSpacingRule) {
        const XmlNode *sp = Find(p, "w:spacing");
        Attrs a = sp ? sp->attrs : Attrs{};
        if (change.SpaceBefore) {
            // Automatic spacing and spacing counted in lines take precedence over w:before in the
            // word processor, so they have to go for the new amount to count.
            DropAttr(a, "w:beforeAutospacing");
            DropAttr(a, "w:beforeLines");
            SetAttr(a, "w:before", TwipsText(*change.SpaceBefore));
        }
        if (change.SpaceAfter) {
            DropAttr(a, "w:afterAutospacing");
            DropAttr(a, "w:afterLines");
            SetAttr(a, "w:after", TwipsText(*change.SpaceAfter));
        }
        // An amount means nothing without its rule, so both start from the values in effect, which
        // may come from the style.
        int rule = current.LineSpacingRule;
        double line = current.LineSpacing;
        if (change.LineSpacing) {
            line = *change.LineSpacing;
            // A new amount alone keeps an exact or minimum rule. Any other rule becomes multiple,
            // as single or double would contradict the amount: 18 points on a single-spaced
            // paragraph is written as 360 with "auto", and reads back as the 1.5 rule.
            if (rule != wdLineSpaceExactly && rule != wdLineSpaceAtLeast)
                rule = wdLineSpaceMultiple;
        }
        // Comes after the amount so that the three fixed rules override a LineSpacing given in the
        // same change. The other rules keep the amount chosen above.
        if (change.LineSpacingRule) {
            rule = *change.LineSpacingRule;
            if (rule == wdLineSpaceSingle)
                line = kPointsPerLine;
            else if (rule == wdLineSpace1pt5)
                line = kPointsPerLine * 1.5;
            else if (rule == wdLineSpaceDouble)
                line = kPointsPerLine * 2;
        }
        // Amount and rule are written together, so the paragraph does not mix its own amount with
        // a rule from the style. A change to the space before or after alone leaves both as they
        // were.
        if (change.LineSpacing || change.LineSpacingRule) {
            SetAttr(a, "w:line", TwipsText(line));
            SetAttr(a, "w:lineRule",
                    rule == wdLineSpaceExactly   ? "exact"
                    : rule == wdLineSpaceAtLeast ? "atLeast"
                                                 : "auto");
        }
        Put(children, "w:spacing", Element("w:spacing", a));
    }

    if (change.ClearTabStops || !change.AddTabStops.empty()) {
        // The paragraph's own stops as entries by position; a clear entry hides a style's.
        struct Entry {
            double at;
            std::string val;
        };
        std::vector<Entry> entries;
        if (const XmlNode *tabs = Find(p, "w:tabs"))
            for (const auto &t : tabs->children)
                if (t->Is("w:tab") && t->Attr("w:pos"))
                    entries.push_back(
                        {Twips(t->Attr("w:pos")), t->Attr("w:val") ? *t->Attr("w:val") : "left"});
        // Dropping the paragraph's own stops would let the style's show again, so each inherited
        // stop gets a clear entry: stops at 36 and 72 points give entries at 720 and 1440.
        if (change.ClearTabStops) {
            entries.clear();
            for (const TabStop &s : inherited.TabStops)
                entries.push_back({s.Position, "clear"});
        }
        // Must follow the clearing: a stop added at an inherited position replaces the clear entry
        // there, leaving one entry per added position.
        for (const TabStop &s : change.AddTabStops) {
            std::erase_if(entries, [&](const Entry &e) { return SamePosition(e.at, s.Position); });
            entries.push_back({s.Position, vl::os::NameOf(kTabAlignments, s.Alignment, "left")});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry &a, const Entry &b) { return a.at < b.at; });
        std::erase_if(children, [](const Child &c) { return c.name == "w:tabs"; });
        // With no entries left the element is dropped altogether.
        if (!entries.empty()) {
            std::string t = "<w:tabs>";
            for (const Entry &e : entries)
                t += "<w:tab w:val=\"" + e.val + "\" w:pos=\"" + TwipsText(e.at) + "\"/>";
            children.push_back({"w:tabs", t + "</w:tabs>"});
        }
    }
    return Join(std::move(children));
}

// Removes direct paragraph formatting but keeps what is not formatting of that kind: the style,
// the properties of the paragraph mark, the section break and the record of a tracked change.
std::string ResetParagraphProperties(std::string_view pPr) {
    std::vector<Child> children = Children(Parse(pPr));
    std::erase_if(children, [](const Child &c) {
        return c.name != "w:pStyle" && c.name != "w:rPr" && c.name != "w:sectPr" && c.name != "w:pPrChange";
    });
    return Join(std::move(children));
}

std::string SplitParagraphProperties(std::string_view pPr) {
    // Without a section break the text is returned byte for byte, with no parsing. With one, the
    // break is taken out, since a copy of it in a second paragraph would end a section twice.
    if (pPr.find("w:sectPr") == std::string_view::npos)
        return std::string(pPr);
    std::vector<Child> children = Children(Parse(pPr));
    std::erase_if(children, [](const Child &c) { return c.name == "w:sectPr"; });
    return Join(std::move(children));
}

// An empty id removes the style reference, so the default paragraph style applies. The new element
// is added at the end, and Join moves it to the front.
std::string SetParagraphStyleId(std::string_view pPr, const std::string &id) {
    std::vector<Child> children = Children(Parse(pPr));
    std::erase_if(children, [](const Child &c) { return c.name == "w:pStyle"; });
    if (!id.empty()) {
        std::string v;
        AppendEscaped(v, id, true);
        children.push_back({"w:pStyle", "<w:pStyle w:val=\"" + v + "\"/>"});
    }
    return Join(std::move(children));
}

std::string ParagraphStyleId(std::string_view pPr) {
    // A plain text search spares the parse for paragraphs that name no style. A match may also lie
    // inside another element, so the value is still taken from the parsed tree.
    if (pPr.find("w:pStyle") == std::string_view::npos)
        return {};
    const Parsed p = Parse(pPr);
    const XmlNode *s = Find(p, "w:pStyle");
    return s && s->Attr("w:val") ? *s->Attr("w:val") : std::string();
}

// ---- style sheet ----

void StyleSheet::Read(const std::string &stylesXml, const std::string &themeXml, const XmlLimits &limits) {
    std::string error;
    XmlTree theme;
    // A missing or unreadable theme leaves the two fonts as they are and does not stop the styles
    // from being read.
    if (!themeXml.empty() && theme.Parse(themeXml, error, limits)) {
        // a:theme / a:themeElements / a:fontScheme / a:majorFont|a:minorFont / a:latin
        std::vector<const XmlNode *> stack{theme.Root()};
        // Visits the whole tree with a stack of its own instead of recursion. Names are matched by
        // their ending, so the namespace prefix of the theme does not matter.
        while (!stack.empty()) {
            const XmlNode *n = stack.back();
            stack.pop_back();
            if (n->name.ends_with(":majorFont") || n->name.ends_with(":minorFont"))
                for (const auto &c : n->children)
                    if (c->name.ends_with(":latin") && c->Attr("typeface"))
                        (n->name.ends_with(":majorFont") ? majorFont : minorFont) =
                            vl::os::Utf8ToWide(*c->Attr("typeface"));
            for (const auto &c : n->children)
                stack.push_back(c.get());
        }
    }
    XmlTree t;
    if (stylesXml.empty() || !t.Parse(stylesXml, error, limits))
        return;
    for (const auto &c : t.Root()->children) {
        if (c->Is("w:docDefaults")) {
            for (const auto &d : c->children) {
                // Each default wrapper holds its properties as the first child; an empty wrapper
                // leaves the default text unchanged.
                const XmlNode *inner = d->children.empty() ? nullptr : d->children.front().get();
                if (d->Is("w:pPrDefault") && inner && inner->Is("w:pPr"))
                    defaultPPr = std::string(t.Whole(*inner));
                if (d->Is("w:rPrDefault") && inner && inner->Is("w:rPr"))
                    defaultRPr = std::string(t.Whole(*inner));
            }
        } else if (c->Is("w:style")) {
            StyleDef s;
            if (const std::string *v = c->Attr("w:styleId"))
                s.id = *v;
            if (const std::string *v = c->Attr("w:type"))
                s.type = *v;
            for (const auto &d : c->children) {
                const std::string *val = d->Attr("w:val");
                if (d->Is("w:name") && val)
                    s.name = vl::os::Utf8ToWide(*val);
                else if (d->Is("w:basedOn") && val)
                    s.basedOn = *val;
                else if (d->Is("w:pPr"))
                    s.pPr = std::string(t.Whole(*d));
                else if (d->Is("w:rPr"))
                    s.rPr = std::string(t.Whole(*d));
            }
            const std::string *def = c->Attr("w:default");
            // Other types, such as character and table styles, can have a default as well, hence
            // the type test. This has to come before the push_back, which moves s away.
            if (def && (*def == "1" || *def == "true") && s.type == "paragraph")
                defaultParagraphStyle = s.id;
            styles.push_back(std::move(s));
        }
    }
}

// The pointer goes into styles and is valid until that vector changes. With a repeated id the
// first style wins.
const StyleDef *StyleSheet::ById(std::string_view id) const {
    for (const auto &s : styles)
        if (s.id == id)
            return &s;
    return nullptr;
}

// An exact comparison, case included: the built-in sheet's "caption" is not found as "Caption".
const StyleDef *StyleSheet::ByName(std::u16string_view name) const {
    for (const auto &s : styles)
        if (s.name == name)
            return &s;
    return nullptr;
}

namespace {

// The style and those it is based on, from the root down; a loop is cut.
std::vector<const StyleDef *> Chain(const StyleSheet &sheet, std::string_view id) {
    std::vector<const StyleDef *> out;
    // An empty or unknown id falls back to the default paragraph style. The chain is empty only if
    // that style is missing too.
    const StyleDef *s = sheet.ById(id.empty() ? std::string_view(sheet.defaultParagraphStyle) : id);
    if (!s)
        s = sheet.ById(sheet.defaultParagraphStyle);
    // Stops at a style already visited, at 32 styles, or where a basedOn id names no style.
    while (s && out.size() < 32 && std::find(out.begin(), out.end(), s) == out.end()) {
        out.push_back(s);
        s = s->basedOn.empty() ? nullptr : sheet.ById(s->basedOn);
    }
    // Collected from the style up to its root; turned round so that a caller applying them in
    // order lets the style itself have the last word.
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

// Starts from the default values of ParagraphFormat, then lays the document defaults and each
// style of the chain over them.
ParagraphFormat StyleSheet::ParagraphFormatOf(std::string_view id) const {
    ParagraphFormat f;
    ReadParagraphProperties(defaultPPr, f);
    for (const StyleDef *s : Chain(*this, id))
        ReadParagraphProperties(s->pPr, f);
    return f;
}

Font StyleSheet::FontOf(std::string_view id) const {
    // Without any defaults the word processor shows Times New Roman at 10 points.
    Font f;
    f.Name = u"Times New Roman";
    f.Size = 10;
    ReadRunFont(defaultRPr, *this, f);
    // With the built-in sheet, "Caption" starts at 10 points, Normal sets 24 half points (12), and
    // Caption sets 18 (9) and italic, so the result is Times New Roman, 9 points, italic.
    for (const StyleDef *s : Chain(*this, id))
        ReadRunFont(s->rPr, *this, f);
    return f;
}

std::u16string StyleSheet::NameOf(std::string_view id) const {
    auto chain = Chain(*this, id);
    // The last of the chain is the style asked for, or the default one for an unknown id.
    return chain.empty() ? u"Normal" : chain.back()->name;
}

// A small sheet with the two styles Normal and Caption. Caption is based on Normal, so it takes
// its face from there, and adds 200 twips, 10 points, after the paragraph.
StyleSheet BuiltinStyleSheet() {
    StyleSheet s;
    s.defaultParagraphStyle = "Normal";
    s.styles.push_back({"Normal", "", "paragraph", u"Normal", "",
                        "<w:rPr><w:rFonts w:ascii=\"Times New Roman\"/><w:sz w:val=\"24\"/></w:rPr>"});
    s.styles.push_back({"Caption", "Normal", "paragraph", u"caption",
                        "<w:pPr><w:spacing w:after=\"200\"/></w:pPr>",
                        "<w:rPr><w:i/><w:sz w:val=\"18\"/></w:rPr>"});
    return s;
}

} // namespace wordproc
