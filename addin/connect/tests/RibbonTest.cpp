// The shipped ribbon definition, the check a custom one must pass, the visibility rule and
// the style drop-down's list.
#include "AddinTestEnv.h"
#include "ComTypes.h"
#include "CommandTable.h"
#include "RibbonDefinition.h"
#include "StyleList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace penroost;

namespace {

// A failed parse is recorded but doesn't stop the caller: gtest's ASSERT macros need a function
// returning void, so this helper uses EXPECT and returns whatever was filled in.
RibbonDefinition Parsed(std::string_view xml) {
    RibbonDefinition r;
    std::string error;
    EXPECT_TRUE(ParseRibbon(xml, r, error)) << error;
    return r;
}

// kHead opens the elements that kTail closes in reverse order, so a test supplies only the
// controls of one group. Its own onLoad call-back goes through CheckRibbon too, and has to stay a
// known one or the accepted cases below would report a problem.
constexpr char kHead[] =
    R"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui" onLoad="OnLoadRibbon">)"
    R"(<ribbon><tabs><tab id="Quiverly"><group id="VL.G">)";
constexpr char kTail[] = "</group></tab></tabs></ribbon></customUI>";

std::string Custom(const std::string &controls) {
    return kHead + controls + kTail;
}

} // namespace

TEST(Ribbon, BuiltinButtonsAllRunExportsAndCallBacksAreKnown) {
    const RibbonDefinition r = Parsed(BuiltinRibbonXml());
    EXPECT_TRUE(CheckRibbon(r).empty());
    int actions = 0;
    // A set, because several controls may run the same command; the total of 49 is therefore taken
    // from the counter and not from the set's size.
    std::set<std::string> commands;
    for (const RibbonControl &c : r.controls)
        if (c.HasAction()) {
            ++actions;
            commands.insert(c.Command());
        }
    EXPECT_EQ(actions, 49);
    // The two default buttons run the find command by their tag; the promotion button its own.
    EXPECT_EQ(FindRibbonControl(r, "FindDefault")->Command(), "QVFindCitations");
    EXPECT_EQ(FindRibbonControl(r, "VLFindDefault")->Command(), "VLFindCitations");
    EXPECT_EQ(FindRibbonControl(r, "QVPromoButton")->Command(), "QVPromo");
    EXPECT_TRUE(commands.count("VLGotoVellicor"));
}

TEST(Ribbon, BuiltinControlsCarryTheirTextsAndPlaces) {
    const RibbonDefinition r = Parsed(BuiltinRibbonXml());
    const RibbonControl *marked = FindRibbonControl(r, "VLInsertMarkedCitations");
    ASSERT_NE(marked, nullptr);
    // XML doesn't allow a bare ampersand in an attribute, so this compares the label after its
    // entity has been decoded.
    EXPECT_EQ(marked->label, "Insert &Marked Citation(s)");
    EXPECT_EQ(marked->image, "r_insert_selected_cit.png");
    EXPECT_EQ(marked->inside, "VLInsertMenu");
    EXPECT_EQ(marked->group, "VL.PnrtInsertGroup");
    const RibbonControl *launcher = FindRibbonControl(r, "VLFormatBibliographyDlg");
    // For a launcher button, inside holds the name of the enclosing element, where the menu item
    // above has its menu's id.
    EXPECT_EQ(launcher->inside, "dialogBoxLauncher");
    const RibbonControl *styles = FindRibbonControl(r, "VL.StyleList");
    ASSERT_NE(styles, nullptr);
    // The item screentip call-back is named in other letter case than the interface's.
    bool screentip = false;
    // && binds tighter than |=, so the flag is set only by a single entry that has both the
    // attribute name and the call-back id 10. Entries that don't match leave it as it was.
    for (const auto &[attr, name] : styles->callbacks)
        screentip |= attr == "getItemScreentip" && RibbonCallbackId(name) == 10;
    EXPECT_TRUE(screentip);
    const RibbonControl *own = FindRibbonControl(r, "GroupCitationsAndBibliography");
    EXPECT_TRUE(own->builtIn);
}

TEST(Ribbon, CustomDefinitionsAreChecked) {
    struct Case {
        const char *name;
        std::string xml;
        const char *problem; // empty: accepted
    };
    // A button's command is its tag when it has one, otherwise its id. The button with id x passes
    // through its tag VLHelp, and the one with id VLHelp fails because its tag names something
    // else. Command names compare with letter case: VLGoToVellicor is refused although
    // VLGotoVellicor is in the built-in ribbon. Each text must be well-formed XML, since Parsed
    // reports a parse failure by itself.
    const Case cases[] = {
        {"an export of the table",
         Custom(R"(<button id="VLFormatBibliography" onAction="OnButtonPressed"/>)"), ""},
        {"a tag naming an export", Custom(R"(<button id="x" tag="VLHelp" onAction="OnButtonPressed"/>)"), ""},
        {"the library's unregistration entry",
         Custom(R"(<button id="DllUnregisterServer" onAction="OnButtonPressed"/>)"),
         "'DllUnregisterServer' is not a command of the add-in"},
        {"a tag naming a registration entry",
         Custom(R"(<button id="VLHelp" tag="DllRegisterServer" onAction="OnButtonPressed"/>)"),
         "'DllRegisterServer' is not a command of the add-in"},
        {"a misspelt command", Custom(R"(<button id="VLGoToVellicor" onAction="OnButtonPressed"/>)"),
         "'VLGoToVellicor' is not a command"},
        {"an unknown call-back", Custom(R"(<button id="VLHelp" onAction="RunAnything"/>)"),
         "'RunAnything' is not a call-back"},
        {"an unknown getter",
         Custom(R"(<button id="VLHelp" getEnabled="dlopen" onAction="OnButtonPressed"/>)"),
         "'dlopen' is not a call-back"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = CheckRibbon(Parsed(c.xml));
        // An empty expected text marks an accepted case. The message may call front() because
        // gtest evaluates the streamed part only when the expectation fails, which here means that
        // the list has an entry.
        if (!*c.problem) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        // ASSERT keeps problems[0] from being read on an empty list. Exactly one entry also shows
        // that the surrounding kHead and kTail add no complaint of their own.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

TEST(Ribbon, MalformedTextsAreRefused) {
    // In turn: elements left open, a root other than customUI, no text, and a closed customUI root
    // preceded by a DOCTYPE that declares an entity.
    const char *texts[] = {
        "<customUI><ribbon>",
        "<ribbon/>",
        "",
        R"(<!DOCTYPE customUI [<!ENTITY x "y">]><customUI/>)",
    };
    for (const char *text : texts) {
        RibbonDefinition r;
        std::string error;
        EXPECT_FALSE(ParseRibbon(text, r, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Ribbon, NestingPastTheReadersCapIsRefused) {
    std::string open, close;
    // The text is well-formed, 300 boxes inside the root, so depth is what the reader should
    // object to. The message is checked as well, or a refusal for another reason would pass the
    // test.
    for (int i = 0; i < 300; ++i) {
        open += "<box id=\"b" + std::to_string(i) + "\">";
        close += "</box>";
    }
    RibbonDefinition r;
    std::string error;
    EXPECT_FALSE(ParseRibbon("<customUI>" + open + close + "</customUI>", r, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

class CustomRibbonFile : public AddinSettingsTest {
protected:
    std::string Write(const std::string &name, const std::string &bytes) {
        const std::string path = dir.path() + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the bytes of UTF-16 text from
        // being changed by newline translation.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(CustomRibbonFile, GoodFileIsUsedBadOrMissingFallsBack) {
    std::vector<std::string> problems;
    const std::string good = Custom(R"(<button id="VLHelp" onAction="OnButtonPressed"/>)");
    EXPECT_EQ(ChooseRibbonXml(Write("good.xml", good), problems), good);
    EXPECT_TRUE(problems.empty());

    // A path with no file behind it gives the built-in ribbon without a problem being noted, and
    // so does an empty path. Only a file that exists and is refused, as below, leaves a message,
    // and that message names the file.
    EXPECT_EQ(ChooseRibbonXml(dir.path() + "/missing.xml", problems), BuiltinRibbonXml());
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(ChooseRibbonXml("", problems), BuiltinRibbonXml());

    // This definition parses; it's the command check that turns it down, so the fallback covers
    // more than broken XML.
    const std::string bad = Custom(R"(<button id="DllRegisterServer" onAction="OnButtonPressed"/>)");
    EXPECT_EQ(ChooseRibbonXml(Write("bad.xml", bad), problems), BuiltinRibbonXml());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("bad.xml"), std::string::npos);
}

TEST_F(CustomRibbonFile, Utf16FileWithByteOrderMarkIsRead) {
    const std::string text =
        R"(<?xml version="1.0" encoding="utf-16"?>)" +
        Custom(R"(<button id="VLHelp" label="Hilfe für Vellicor" onAction="OnButtonPressed"/>)");
    std::string bytes = "\xFF\xFE";
    // Low byte first, to match the FF FE mark: '<' becomes 3C 00 and 'ü' becomes FC 00. The bytes
    // are pushed singly because the text is full of zero bytes, which would end a C string.
    for (char16_t c : vlcom::Utf8ToUtf16(text)) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    std::string xml, error;
    ASSERT_TRUE(ReadCustomRibbonFile(Write("wide.xml", bytes), xml, error)) << error;
    // The text handed back must parse although the file declared itself utf-16, and the 'ü' shows
    // that the characters were converted rather than narrowed.
    const RibbonDefinition r = Parsed(xml);
    EXPECT_EQ(FindRibbonControl(r, "VLHelp")->label, "Hilfe für Vellicor");
}

TEST(Ribbon, VisibilityFollowsProductAndSwitches) {
    struct Case {
        const char *id;
        int product;
        bool showCitations, showPromo, visible;
    };
    // Products 0, 1 and 2 go with the prefixes "QV.", "QVW." and "VL.". The promotion group
    // departs from this: despite its "QV." prefix it shows for product 2 as well, though not for
    // product 1, and it needs both switches. The group without a prefix follows the citations
    // switch and ignores the promotion one.
    const Case cases[] = {
        {"VL.FormatGroup", 2, true, true, true},
        {"QV.FormatGroup", 2, true, true, false},
        {"QVW.FormatGroup", 1, true, true, true},
        {"QV.FormatGroup", 1, true, true, false}, // "QV." is not the web family's prefix
        {"QV.FormatGroup", 0, true, true, true},
        {"QV.PromoGroup", 1, true, true, false},
        {"QV.PromoGroup", 2, true, true, true},
        {"QV.PromoGroup", 0, false, true, false}, // needs the citations group too
        {"QV.PromoGroup", 0, true, false, false},
        {"GroupCitationsAndBibliography", 1, false, true, false},
        {"GroupCitationsAndBibliography", 1, true, false, true},
        {"vl.FormatGroup", 2, true, true, false}, // the prefix compares with letter case
    };
    for (const Case &c : cases)
        EXPECT_EQ(RibbonControlVisible(c.id, c.product, c.showCitations, c.showPromo), c.visible)
            << c.id << " product " << c.product;
}

TEST(Ribbon, DescriptionShowsOnlyTheActiveFamilyAsVisible) {
    const std::string listing = DescribeRibbon(Parsed(BuiltinRibbonXml()), 2);
    // The newline right after the label matters: without it the search would also match a line
    // that goes on with " hidden".
    EXPECT_NE(listing.find("group VL.FormatGroup label=\"Bibliography\"\n"), std::string::npos);
    EXPECT_NE(listing.find("group QV.FormatGroup label=\"Bibliography\" hidden\n"), std::string::npos);
    EXPECT_NE(listing.find("      button VLInsertMarkedCitations label=\"Insert &Marked Citation(s)\""),
              std::string::npos);
}

namespace {

std::vector<std::u16string> Numbered(int n) {
    std::vector<std::u16string> v;
    for (int i = 0; i < n; ++i) {
        char buf[32];
        // Zero padding makes alphabetical order equal numeric order; unpadded, "Style 10" would
        // sort before "Style 9" and the list wouldn't start out sorted.
        snprintf(buf, sizeof buf, "Style %04d", i);
        v.push_back(vlcom::Utf8ToUtf16(buf));
    }
    return v;
}

} // namespace

TEST(StyleList, LongListsKeep999NamesAndTheCurrentStyle) {
    struct Case {
        const char *name;
        int listed;
        std::u16string current;
        size_t entries;
    };
    // The limit of 999 includes the current style, so when that lies outside the names that would
    // be kept, as Style 1100 or Zeta does, one of the others has to give way to it. With no styles
    // at all the current one becomes the sole entry.
    const Case cases[] = {
        {"1,200 styles, current beyond the first 999", 1200, u"Style 1100", 999},
        {"1,200 styles, current among them", 1200, u"Style 0005", 999},
        {"1,200 styles, current after every name", 1200, u"Zeta", 999},
        {"1,500 styles, current before every name", 1500, u"Alpha", 999},
        {"no styles", 0, u"Harvard", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> list = Numbered(c.listed);
        SettleStyleList(list, c.current);
        EXPECT_EQ(list.size(), c.entries);
        // The drop-down has one item more than the list: 999 + 1 = 1000 for the long lists, and 1
        // + 1 = 2 when no styles are listed.
        EXPECT_EQ(list.size() + 1, c.listed ? 1000u : 2u); // the drop-down's items
        EXPECT_NE(std::find(list.begin(), list.end(), c.current), list.end());
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        EXPECT_GE(SelectedStyleIndex(list, c.current), 1);
        // The selected index counts that additional item as 0, so list entry k is item k + 1. In
        // the "no styles" case Harvard is list[0] and its index is 1.
        EXPECT_EQ(list[static_cast<size_t>(SelectedStyleIndex(list, c.current)) - 1], c.current);
    }
}

TEST(StyleList, LetterCaseVariantIsASecondEntryAndOrderIgnoresCase) {
    std::vector<std::u16string> list = {u"vancouver", u"APA 6th", u"harvard"};
    // The list goes in unsorted and must come out sorted. Only an exact match counts as present,
    // so "Harvard" is added next to "harvard".
    InsertCurrentStyle(list, u"Harvard");
    EXPECT_EQ(list, (std::vector<std::u16string>{u"APA 6th", u"Harvard", u"harvard", u"vancouver"}));
    InsertCurrentStyle(list, u"harvard"); // held exactly: unchanged
    EXPECT_EQ(list.size(), 4u);
    // The exact spelling is selected, not the first that matches without case: APA 6th is 1,
    // Harvard 2, harvard 3. A style that isn't listed falls back to item 1, and an empty list
    // gives -1.
    EXPECT_EQ(SelectedStyleIndex(list, u"harvard"), 3);
    EXPECT_EQ(SelectedStyleIndex(list, u"Chicago"), 1);
    EXPECT_EQ(SelectedStyleIndex({}, u"Chicago"), -1);
}

TEST(Ribbon, EveryImageNamedIsShippedWithAnAlphaChannel) {
    // These two names are put in by hand and count towards the 20 whether or not a control names
    // them.
    std::set<std::string> named = {"r_use_quiverly.png", "r_useVL.png"};
    for (const RibbonControl &c : Parsed(BuiltinRibbonXml()).controls)
        if (!c.image.empty())
            named.insert(c.image);
    EXPECT_EQ(named.size(), 20u);
    for (const std::string &name : named) {
        std::ifstream in(std::string(VL_IMAGES) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        // Reaches just to the colour type of a PNG's first chunk: the signature, the chunk's
        // length and type, then the width at 16, the height at 20, the bit depth at 24 and the
        // colour type at 25. Zero-filled, so a file cut short fails the checks below.
        unsigned char head[26] = {};
        in.read(reinterpret_cast<char *>(head), sizeof head);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(head + 1), 3), "PNG") << name;
        // PNG stores numbers high byte first, so a width of 32 is 0, 0, 0, 32.
        const int width = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
        // The name decides the expected size. rfind with position 0 tests for a prefix, so both
        // names put in by hand must be 32 wide, while r_insert_selected_cit.png must be 16.
        const bool large = name.find("-lg") != std::string::npos || name.find("-LG") != std::string::npos ||
                           name.rfind("r_use", 0) == 0;
        EXPECT_EQ(width, large ? 32 : 16) << name;
        EXPECT_EQ(head[25], 6) << name; // colour type: RGBA
    }
}
