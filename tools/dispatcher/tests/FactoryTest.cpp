// The destination table, its probes and the chooser, against real settings files.
#include <cstring>

#include "DispatcherTestEnv.h"
#include "PombixFactory.h"
#include "PombixImport.h"
#include "PombixTargets.h"
#include "ui_listctrls.h"

using namespace pombix;

namespace {

// Each test gets a new factory on the private settings roots and class registry of DispatcherTest.
// The Install helpers write only what the probes look for, a class registration naming a file that
// exists and, for version 7, a settings file; no server is started.
class FactoryTest : public DispatcherTest {
protected:
    void SetUp() override {
        // The base set-up must come first: it points the settings roots at the temporary folders
        // and starts the automation layer before a factory exists.
        DispatcherTest::SetUp();
        factory.Reset(NewFactory());
    }
    void TearDown() override {
        // The factory is released while the automation layer is still up, because the base
        // TearDown uninitializes it and resets the settings roots.
        factory.Reset();
        DispatcherTest::TearDown();
    }
    // This class belongs to the row named plain "Vellicor"; "Vellicor 9" is not a name the factory
    // knows.
    void InstallVellicor9() { RegisterInstalled(ids::kVl9); }
    void InstallVellicor7() {
        // The row needs both the settings file and the class registration. The application path
        // only has to be non-empty; the program it names does not exist here.
        vltest::WriteWholeFile(dir / "machine/Pombix.INI",
                               "[Vellicor 7]\nApplication Path=C:\\gone\\winvl.exe\n");
        RegisterInstalled(ids::kVl7);
    }
    void InstallTandrel(const char *a, const char *b) {
        RegisterInstalled(a);
        RegisterInstalled(b);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> n;
        for (int32_t i = 0; i < factory->GetTargetCount(); ++i)
            n.emplace_back(factory->GetTargetName(i));
        return n;
    }
    // Runs the chooser; the text selected when it opened, and what OK gives.
    std::string Choose(char *buffer, int32_t &result, std::vector<std::string> *items = nullptr) {
        // The handler runs inside ChooseTarget and fills this by reference. If the dialog never
        // opens, or its list is not found, the text stays "<not shown>", which differs from the
        // empty string that means no selection.
        std::string selected = "<not shown>";
        prompts->ExpectDialog(IDD_CHOOSE_DESTINATION, [&](CDialog &d) {
            auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(IDC_DESTINATIONS));
            ASSERT_NE(list, nullptr);
            selected = list->GetCurSel() >= 0 ? list->GetText(list->GetCurSel()) : "";
            if (items)
                for (int i = 0; i < list->GetCount(); ++i)
                    items->push_back(list->GetText(i));
            d.ClickButton(IDOK);
        });
        result = factory->ChooseTarget(buffer);
        return selected;
    }

    CBasePtr<IPombixFactory> factory;
};

// With no rows to offer, OK still counts as an answer: ChooseTarget returns 1 with an empty name,
// and it is GetTarget that then yields null for that name.
TEST_F(FactoryTest, NothingInstalledGivesAnEmptyChooserAndImportFileEndsAtOnce) {
    EXPECT_EQ(factory->GetTargetCount(), 0);
    EXPECT_STREQ(factory->GetTargetName(0), "");
    char name[kNameBufferSize] = "";
    int32_t ok = 0;
    std::vector<std::string> items;
    EXPECT_EQ(Choose(name, ok, &items), "");
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(items.empty());
    EXPECT_STREQ(name, "");
    // Setting gives "<missing>" for an absent value, so an empty string here shows that OK did
    // store the empty name.
    EXPECT_EQ(Setting("", kValTarget), "");
    EXPECT_EQ(factory->GetTarget(name), nullptr);

    // The whole flow: the chooser, then nothing more.
    CBasePtr<IPombixGenericImport> import(new CBaseObject<CPombixGenericImport>());
    import->AddRef();
    prompts->ExpectDialog(IDD_CHOOSE_DESTINATION, [](CDialog &d) { d.ClickButton(IDOK); });
    EXPECT_EQ(import->ImportFile(nullptr, nullptr), 0);
}

// The registered value is taken whole as a file path. Quotes or trailing arguments make it name no
// file, and a folder does not count although it exists. "Server32" is not among the accepted
// kinds, so even a good path under it is ignored.
TEST_F(FactoryTest, TheClassTestNeedsARegistrationNamingAnExistingFile) {
    const std::string program = ProgramFile("Vellicor 8/winvl.exe");
    struct Case {
        const char *kind;
        std::string value;
        bool installed;
    } cases[] = {
        {"InProcServer32", program, true},
        {"LocalServer", program, true},
        {"LocalServer32", program, true},
        {"LocalServer32", "\"" + program + "\"", false},
        {"LocalServer32", program + " /automation", false},
        {"LocalServer32", dir / "programs/missing.exe", false},
        {"LocalServer32", dir / "programs", false},
        {"Server32", program, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " = " + c.value);
        // The whole CLSID tree goes before each case; otherwise an accepted registration from an
        // earlier pass would make a later negative case look installed.
        vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot)->DeleteKey("CLSID", true);
        RegisterClass(ids::kVl8, c.kind, c.value);
        EXPECT_EQ(Names(), c.installed ? std::vector<std::string>{"Vellicor 8"} : std::vector<std::string>{});
    }
}

TEST_F(FactoryTest, RowsWithTwoClassesNeedBoth) {
    RegisterInstalled(ids::kTd4a);
    // One class from each of two rows completes neither. Adding kTd4b then completes Tandrel 4
    // alone, since Tandrel 5 still lacks kTd5a.
    RegisterInstalled(ids::kTd5b);
    EXPECT_EQ(factory->GetTargetCount(), 0);
    RegisterInstalled(ids::kTd4b);
    EXPECT_EQ(Names(), std::vector<std::string>{"Tandrel 4"});
}

// Section and key names match in any letter case, and blanks around the equals sign and CRLF line
// ends are accepted. An empty path, another section or no file at all makes the row unavailable
// even with the server registered.
TEST_F(FactoryTest, TheVersion7RowNeedsTheSettingsFileAndItsServer) {
    struct Case {
        const char *ini; // null: no file
        bool server;
        bool available;
    } cases[] = {
        {"[Vellicor 7]\nApplication Path=C:\\gone\\winvl.exe\n", true, true},
        {"[vellicor 7]\r\napplication path = /opt/vl7/winvl\r\n", true, true},
        {"[Vellicor 7]\nApplication Path=C:\\gone\\winvl.exe\n", false, false},
        {"[Vellicor 7]\nApplication Path=\n", true, false},
        {"[Other]\nApplication Path=C:\\winvl.exe\n", true, false},
        {nullptr, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        // Both halves of the condition are cleared on each pass, so a case sees only what it sets
        // up itself. Removing a file that is not there is no error, which covers the first pass.
        std::filesystem::remove(dir / "machine/Pombix.INI");
        vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot)->DeleteKey("CLSID", true);
        if (c.ini)
            vltest::WriteWholeFile(dir / "machine/Pombix.INI", c.ini);
        if (c.server)
            RegisterInstalled(ids::kVl7);
        EXPECT_EQ(factory->GetTargetCount(), c.available ? 1 : 0);
    }
}

// A quoted command gives the text between the quotes, or up to the end when the closing quote is
// missing. An unquoted one ends at the first blank, so "…/qv %1" gives "…/qv". The result must
// exist, otherwise the path is empty and the row is not counted.
TEST_F(FactoryTest, QuiverlyIsFoundThroughItsOpenCommand) {
    const std::string program = ProgramFile("Quiverly Plus/qvplus");
    struct Case {
        std::string command;
        std::string found;
    } cases[] = {
        {"\"" + program + "\" \"%1\"", program},
        {"\"" + program, program},
        {program + " %1", ""}, // unquoted: cut at the first blank, inside the folder name
        {ProgramFile("qv") + " %1", dir / "programs/qv"},
        {"\"" + dir / "programs/none" + "\" %1", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot)
                      ->SetValue("QuiverlyPlus.CIW\\Shell\\Open\\Command", "",
                                 vl::settings::Value::String(c.command)),
                  vl::settings::kOk);
        EXPECT_EQ(GetQuiverlyProgramPath(), c.found);
        EXPECT_EQ(factory->GetTargetCount(), c.found.empty() ? 0 : 1);
    }
}

TEST_F(FactoryTest, NamesAreNumberedInTableOrderAmongTheAvailable) {
    // Installed in the order 5, 9, 3 so that the expected 3, 5, Vellicor can only come from the
    // table. Indexes run over the available rows: with three of them, -1 and 3 are both out of
    // range and give an empty name.
    InstallTandrel(ids::kTd5a, ids::kTd5b);
    InstallVellicor9();
    InstallTandrel(ids::kTd3a, ids::kTd3b);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tandrel 3", "Tandrel 5", "Vellicor"}));
    EXPECT_STREQ(factory->GetTargetName(-1), "");
    EXPECT_STREQ(factory->GetTargetName(3), "");
    // Probes run at every call: a program removed since is gone from the answers.
    vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot)
        ->DeleteKey("CLSID\\" + std::string(ids::kVl9), true);
    EXPECT_EQ(factory->GetTargetCount(), 2);
}

// A non-empty buffer outranks the remembered name, and the first entry starting with that text, in
// any letter case, is selected. "Tandrel" in the buffer thus selects "Tandrel 3" although
// "Vellicor" is remembered. With no match, as for "Quiverly", the first entry is selected.
TEST_F(FactoryTest, TheChooserPreselectsByPrefixInTheSortedList) {
    InstallVellicor9();
    InstallVellicor7();
    InstallTandrel(ids::kTd4a, ids::kTd4b);
    InstallTandrel(ids::kTd3a, ids::kTd3b);
    struct Case {
        const char *remembered;
        const char *buffer;
        const char *selected;
    } cases[] = {
        {"Vellicor", "", "Vellicor"},
        {"Vellicor 7", "", "Vellicor 7"},
        {"vellicor 7", "", "Vellicor 7"},
        {"Quiverly", "", "Tandrel 3"},
        {"", "", "Tandrel 3"},
        {"Vellicor", "Tandrel", "Tandrel 3"},
        {"", "tandrel 4", "Tandrel 4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.remembered) + " / " + c.buffer);
        // Written anew on each pass, because the OK of the previous pass stored its own choice
        // under the same value.
        WriteSetting("", kValTarget, c.remembered);
        char buffer[kNameBufferSize] = {};
        std::strcpy(buffer, c.buffer);
        int32_t ok = 0;
        std::vector<std::string> items;
        // The buffer goes both ways: it carries the wanted name in and the chosen full name out,
        // so "tandrel 4" comes back as "Tandrel 4".
        EXPECT_EQ(Choose(buffer, ok, &items), c.selected);
        EXPECT_EQ(items, (std::vector<std::string>{"Tandrel 3", "Tandrel 4", "Vellicor", "Vellicor 7"}));
        EXPECT_STREQ(buffer, c.selected);
        EXPECT_EQ(Setting("", kValTarget), c.selected);
    }
}

TEST_F(FactoryTest, CancelChangesNothingAndADoubleClickChooses) {
    InstallVellicor9();
    InstallTandrel(ids::kTd4a, ids::kTd4b);
    WriteSetting("", kValTarget, "Tandrel 4");
    // The buffer and the remembered name differ on purpose, so that a Cancel which copied either
    // one over the other would show.
    char buffer[kNameBufferSize] = "Vellicor";
    prompts->ExpectDialog(IDD_CHOOSE_DESTINATION, [](CDialog &d) { d.ClickButton(IDCANCEL); });
    EXPECT_EQ(factory->ChooseTarget(buffer), 0);
    EXPECT_STREQ(buffer, "Vellicor");
    EXPECT_EQ(Setting("", kValTarget), "Tandrel 4");

    prompts->ExpectDialog(IDD_CHOOSE_DESTINATION, [](CDialog &d) {
        auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(IDC_DESTINATIONS));
        // The buffer still holds "Vellicor", so the double-click picks a different entry from the
        // preselected one and closes the dialog as OK would.
        list->UserDoubleClick(list->FindStringExact(-1, "Tandrel 4"));
    });
    EXPECT_EQ(factory->ChooseTarget(buffer), 1);
    EXPECT_STREQ(buffer, "Tandrel 4");
}

// Unlike the chooser's prefix match, the lookup takes the full name with its exact case and
// blanks. Nothing is installed in this test, yet each row of the table still gives a target.
TEST_F(FactoryTest, GetTargetMatchesTheNameExactlyAndIgnoresAvailability) {
    for (const char *wrong : {"vellicor", "Vellicor ", " Vellicor", "Vellicor 9", ""})
        EXPECT_EQ(factory->GetTarget(wrong), nullptr) << wrong;
    EXPECT_EQ(factory->GetTarget(nullptr), nullptr);
    for (const Destination &d : Destinations()) {
        CBasePtr<IPombixTarget> t(factory->GetTarget(d.name));
        EXPECT_TRUE(t) << d.name;
    }
    // Not installed: the failure shows in Connect, with the system's description.
    CBasePtr<IPombixTarget> t(factory->GetTarget("Vellicor 8"));
    // The message box is expected before the call, since Connect reports its failure there and
    // then returns 0.
    prompts->ExpectMessageBox("", IDOK);
    EXPECT_EQ(t->Connect(), 0);
    EXPECT_EQ(prompts->LastMessageBox().caption, kAppTitle);
}

} // namespace
