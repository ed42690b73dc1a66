// Style search: the cache file in its exact layout, a damaged cache taken as empty, and
// the search dialog over a folder of styles.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EditorTestEnv.h"
#include "NewStyleWizard.h"
#include "StyleSearch.h"
#include "VlFiles.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

namespace {

// Checks the style cache byte by byte and then the search dialog that reads and writes it. The
// dialog tests work on a temporary folder with copies of three shipped styles and compare the list
// on screen with values computed straight from those files. A script plays the user while DoModal
// runs. StylesOpened then tells whether the dialog had to open files or could answer from the
// cache. Bytes builds the expected file content from numbers, zeros included.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int x : b)
        s += static_cast<char>(x);
    return s;
}

TEST(StyleCache, ExactLayout) {
    StyleCacheMap map;
    OSQueryStyleValues v;
    v.citationKind = 2;
    v.sortOrder = 1;
    v.fields = {4, 3, 9999, 255};
    // The four bytes all differ, so a wrong byte order would show. The -1 below checks that a
    // negative value survives.
    v.timeHigh = 0x01020304;
    v.timeLow = -1;
    map["AB"] = v;
    // In order: the number of entries in two bytes, the key length in one, the key, then nine
    // values of four bytes each, lowest byte first. 9999 is 0x270F and appears as 0F 27 00 00.
    // Together that makes 2 + 1 + 2 + 36 = 41 bytes.
    std::string expected =
        Bytes({1, 0, 2,    'A',  'B', 2, 0,    0, 0, 1, 0, 0, 0, 4, 0,    0,    0,    3,   0,
               0, 0, 0x0F, 0x27, 0,   0, 0xFF, 0, 0, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(EncodeStyleCache(map), expected);
    StyleCacheMap back;
    ASSERT_TRUE(DecodeStyleCache(expected, back));
    ASSERT_EQ(back.count("AB"), 1u);
    EXPECT_EQ(back["AB"].fields[2], 9999);
    EXPECT_EQ(back["AB"].timeLow, -1);
}

TEST(StyleCache, LongKeysAndDamage) {
    StyleCacheMap map;
    map[std::string(300, 'K')] = OSQueryStyleValues{};
    map["B"] = OSQueryStyleValues{};
    std::string bytes = EncodeStyleCache(map);
    // Byte 2 is the length byte of whichever key comes first: 1 for "B", or 0xFF for the long key,
    // whose length of 300 does not fit into one byte.
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]) == 1 || static_cast<uint8_t>(bytes[2]) == 0xFF, true);
    StyleCacheMap back;
    ASSERT_TRUE(DecodeStyleCache(bytes, back));
    EXPECT_EQ(back.size(), 2u);
    EXPECT_EQ(back.count(std::string(300, 'K')), 1u);
    // Cut short, or with bytes left over: not a cache, and nothing is taken from it.
    for (const std::string &bad : {bytes.substr(0, bytes.size() - 3), bytes + "x", std::string("\x05")}) {
        // A fresh map for each damaged text. A decoder that kept the entries read before the
        // damage would fail the second check; "\x05" is even shorter than the two-byte count.
        StyleCacheMap m;
        EXPECT_FALSE(DecodeStyleCache(bad, m));
        EXPECT_TRUE(m.empty());
    }
    EXPECT_EQ(StyleCacheKey("/a/Author-Date.os"), "AUTHOR-DATE");
    // Only the last extension is removed, in either letter case, so a dot within the name stays.
    EXPECT_EQ(StyleCacheKey("x.y.OS"), "X.Y");
}

class StyleSearchDialog : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        folder = tmp / "Styles";
        std::filesystem::create_directory(folder);
        // The slash is added after the folder is made, because the tests join folder and file name
        // by simply appending.
        folder += "/";
        for (const char *name : {"Author-Date.os", "Numbered Citation Order.os", "Footnote.os"})
            std::filesystem::copy_file(std::string(VL_SHIPPED_STYLES) + "/" + name, folder + name);
        // Only the path is set here; the file does not exist until a test or the dialog writes it.
        cache = tmp / "Cache.Tmp";
    }
    // The styles of the folder whose values pass the test, by the styles' own values.
    std::vector<std::string> Expected(const std::function<bool(const OSQueryStyleValues &)> &pass) {
        std::vector<std::string> out;
        // The values are computed from each file without the cache. The names come in the order of
        // ListStyleFiles and lose the three characters of ".os", so comparing with Listed also
        // checks the order.
        for (const StyleFileEntry &f : ListStyleFiles(folder))
            if (pass(ComputeStyleFileValues(folder + f.name, f)))
                out.push_back(f.name.substr(0, f.name.size() - 3));
        return out;
    }
    std::vector<std::string> Listed(CDialog &d) {
        std::vector<std::string> out;
        auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(7356));
        // A missing list box ends the loop at once and gives an empty result.
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetText(i));
        return out;
    }
    std::string folder, cache;
};

TEST_F(StyleSearchDialog, ListsFiltersAndWritesTheCache) {
    // A cache that cannot be read is an empty one, not a failure.
    { std::ofstream(cache) << "garbage"; }
    int opened = 0;
    prompts->ExpectDialog(osed::kTplStyleSearch, [&](CDialog &d) {
        auto &s = static_cast<CStyleSearchDlg &>(d);
        EXPECT_EQ(Listed(d).size(), 3u);
        EXPECT_EQ(s.StylesOpened(), 0) << "listing everything opens no style";
        EXPECT_EQ(d.GetDlgItemText(7369),
                  "Showing 3 of 3 styles from " + folder.substr(0, folder.size() - 1));
        // Entry 1 of the box stands for the stored sort order 0, so the box index is one ahead of
        // the value.
        DynamicDowncast<CComboBox>(d.GetDlgItem(7352))->UserSelect(1); // citation order
        d.ClickButton(7354);
        // Copied out while the dialog is running and checked after it closes. The expected 3 means
        // that, without a usable cache, the search opened each style once.
        opened = s.StylesOpened();
        EXPECT_EQ(Listed(d), Expected([](const OSQueryStyleValues &v) { return v.sortOrder == 0; }));
        d.ClickButton(IDCANCEL);
    });
    CStyleSearchDlg dlg(folder, cache);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(opened, 3);
    std::string bytes;
    // The dialog was closed with Cancel, yet the garbage has been replaced by a readable cache
    // with an entry for each style.
    ASSERT_TRUE(vl::os::ReadWholeFile(cache, bytes));
    StyleCacheMap map;
    ASSERT_TRUE(DecodeStyleCache(bytes, map));
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map["NUMBERED CITATION ORDER"].sortOrder, 0);
    EXPECT_EQ(map["NUMBERED CITATION ORDER"].citationKind != kCiteAuthorYear, true);

    // A valid cache: searching opens no style at all.
    prompts->ExpectDialog(osed::kTplStyleSearch, [&](CDialog &d) {
        DynamicDowncast<CComboBox>(d.GetDlgItem(7347))->UserSelect(1); // author/year
        d.ClickButton(7354);
        // The new dialog shares only the cache file with the first, so a count of 0 shows that its
        // values came from there.
        EXPECT_EQ(static_cast<CStyleSearchDlg &>(d).StylesOpened(), 0);
        std::vector<std::string> authorYear =
            Expected([](const OSQueryStyleValues &v) { return v.citationKind == kCiteAuthorYear; });
        EXPECT_EQ(Listed(d), authorYear);
        // Two empty lists would also be equal; this makes sure that there was something to find.
        EXPECT_NE(std::find(authorYear.begin(), authorYear.end(), "Author-Date"), authorYear.end());
        d.ClickButton(IDCANCEL);
    });
    CStyleSearchDlg again(folder, cache);
    again.DoModal();
    prompts->VerifyDone();
}

TEST_F(StyleSearchDialog, AStyleThatCannotBeOpenedHasNoValues) {
    { std::ofstream(folder + "Broken.os") << "not a style"; }
    StyleFileEntry entry{"Broken.os", 1, 2};
    // The file cannot be read as a style, so kind and fields fall back to their "none" values. The
    // time is still taken from the entry that was passed in.
    OSQueryStyleValues v = ComputeStyleFileValues(folder + "Broken.os", entry);
    EXPECT_EQ(v.citationKind, kCiteOther);
    EXPECT_EQ(v.fields[0], kFieldNone);
    EXPECT_EQ(v.fields[3], kFieldNone);
    EXPECT_EQ(v.timeHigh, 1);
}

// The Open Output Style chooser previews the selected file: a style shows its sample
// reference as RTF; anything else shows nothing.
TEST_F(StyleSearchDialog, TheStyleChooserPreviewsTheSelectedStyle) {
    { std::ofstream(folder + "Broken.os") << "not a style"; }
    // The answer names no file. The test is after the request itself, which carries the preview
    // function.
    prompts->ExpectFile(UiFileAnswer{}, "Open Output Style");
    OpenOutputStyleCommand();
    const UiFileRequest &req = prompts->LastFileRequest();
    ASSERT_TRUE(req.preview);
    const std::string sample = req.preview(folder + "Footnote.os");
    // rfind with start 0 can match only at the beginning, so this checks that the sample starts as
    // RTF.
    EXPECT_EQ(sample.rfind("{\\rtf", 0), 0u) << sample.substr(0, 40);
    EXPECT_NE(sample.find("imaginary conversation"), std::string::npos);
    // A damaged file, a missing one, the folder itself and a pattern. "F*.os" would match
    // Footnote.os if it were expanded, so it must be taken as a literal name.
    for (const std::string &path : {folder + "Broken.os", folder + "Missing.os", folder, folder + "F*.os"})
        EXPECT_EQ(req.preview(path), "") << path;
}

TEST_F(StyleSearchDialog, AnEmptyFolderClosesTheDialog) {
    std::string empty = tmp / "none";
    std::filesystem::create_directory(empty);
    // The message names the folder without the closing slash that the dialog is given below.
    prompts->ExpectMessageBox("There are no output styles in " + empty, IDOK);
    CStyleSearchDlg dlg(empty + "/", cache);
    // No script is queued for the dialog: it ends with IDCANCEL by itself after the message.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    prompts->VerifyDone();
}

} // namespace
