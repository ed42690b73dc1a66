// The version-7 importer: database folders and their picker, the options dialog, the
// one-step transfer by server or into the deferred storage file, and the OEM copy.
#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "DispatcherTestEnv.h"
#include "PombixFactory.h"
#include "PombixImport.h"
#include "PombixVl7.h"
#include "ui_listctrls.h"

using namespace pombix;

namespace {

class Vl7Test : public DispatcherTest {
protected:
    // A database folder; `files` of the four data files are made.
    std::string Database(const std::string &path, std::vector<int> files = {1, 2, 3, 4}) {
        std::filesystem::create_directories(path);
        // The data files are made empty: the checks in these tests depend on their presence, not
        // on their contents.
        for (int n : files)
            vltest::WriteWholeFile(path + "/vellicor" + std::to_string(n) + ".dat", "");
        return path;
    }
    // An importer with its program and options stored, as Connect leaves it.
    CBasePtr<IPombixTarget> Importer(bool deferred) {
        // The settings go in before Connect. With an existing program stored, Connect raises no
        // file prompt, and none is queued here.
        WriteSetting(kVl7Subkey, "Application Path", ProgramFile("vl7/winvl.exe"));
        WriteSettingNumber(kVl7Subkey, "Use Deferred Storage", deferred ? 1 : 0);
        WriteSettingNumber(kVl7Subkey, "Show Results", 1);
        CBasePtr<IPombixTarget> t(NewVl7());
        EXPECT_EQ(t->Connect(), 1);
        return t;
    }
    // Reads the outcome through a second interface of the same target. A target that does not
    // offer that interface counts as not failed. The queried pointer carries its own reference,
    // hence the Release.
    static bool Failed(IPombixTarget *t) {
        auto *r = vlcom::QueryAs<IPombixTransferResult>(t, IID_IPombixTransferResult);
        const bool failed = r && r->TransferFailed();
        if (r)
            r->Release();
        return failed;
    }
    // Lists the temporary folder without descending into it. An empty result after a transfer
    // shows that no OEM copy stayed behind.
    std::vector<std::string> TempFiles() {
        std::vector<std::string> names;
        for (auto &e : std::filesystem::directory_iterator(dir / "tmp"))
            names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(Vl7Test, ADatabaseIsAVlFolderWithItsFourFiles) {
    Database(dir / "dbs/Refs.vl");
    // One gap is enough to make a folder invalid: file 3 is the one left out.
    Database(dir / "dbs/Half.vl", {1, 2, 4});
    // The folder is complete, but its extension is in capitals. Asking for "dbs/Upper" appends a
    // lower-case ".vl", and "Upper.vl" does not exist on a case-sensitive file system, so the case
    // expects false.
    Database(dir / "dbs/Upper.VL");
    struct Case {
        std::string path;
        bool valid;
    } cases[] = {
        {dir / "dbs/Refs.vl", true},
        {dir / "dbs/Refs", true},
        {dir / "dbs/Refs.vl/", true},
        {dir / "dbs/Half.vl", false},
        {dir / "dbs/Upper", false},
        {dir / "dbs/none.vl", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidVl7Database(c.path), c.valid) << c.path;
    // A bare name and a path with a trailing slash both come out as the same folder path, with
    // ".vl" and without the slash.
    EXPECT_EQ(Vl7DatabaseFolder(dir / "dbs/Refs"), dir / "dbs/Refs.vl");
    EXPECT_EQ(Vl7DatabaseFolder(dir / "dbs/Refs.vl/"), dir / "dbs/Refs.vl");

    // This check sees only a name, so no folder has to exist. Capitals in the extension are
    // accepted here, ".vl" alone lacks a stem, and "a.vl.vl" is refused although it ends in ".vl".
    struct Name {
        const char *name;
        bool database;
    } names[] = {{"Refs.vl", true},   {"Refs.VL", true}, {"a.vl.vl", false},
                 {"Refs.vlx", false}, {".vl", false},    {"Refs", false}};
    for (const Name &n : names)
        EXPECT_EQ(IsVl7DatabaseName(n.name), n.database) << n.name;
}

TEST_F(Vl7Test, ThePickerListsDatabasesWithoutVlAndAcceptsOnlyValidOnes) {
    Database(dir / "dbs/Refs.vl");
    Database(dir / "dbs/Half.vl", {1, 2, 4});
    std::filesystem::create_directories(dir / "dbs/Sub");
    // The remembered database decides where the picker opens and which name it shows first: folder
    // "dbs", name "Refs".
    WriteSetting(kVl7Subkey, "Database", dir / "dbs/Refs.vl");
    CBasePtr<IPombixTarget> t(NewVl7());
    char buffer[kPathBufferSize] = {};
    prompts->ExpectDialog(IDD_VL7_DATABASE, [&](CDialog &d) {
        auto &picker = static_cast<CVl7DatabaseFileDlg &>(d);
        auto *files = DynamicDowncast<CListBox>(d.GetDlgItem(IDC_DB_FILES));
        auto *folders = DynamicDowncast<CListBox>(d.GetDlgItem(IDC_DB_FOLDERS));
        ASSERT_TRUE(files && folders);
        EXPECT_EQ(d.GetDlgItemText(IDC_DB_NAME), "Refs");
        // Half is listed although it lacks a data file: the list goes by folder name, and
        // completeness matters only once OK is pressed.
        EXPECT_EQ(files->GetCount(), 2);
        EXPECT_EQ(files->GetText(0), "Half");
        EXPECT_EQ(files->GetText(1), "Refs");
        EXPECT_EQ(folders->GetCount(), 2);
        EXPECT_EQ(folders->GetText(1), "Sub");
        // A folder lacking a data file is opened, not accepted.
        files->UserSelect(0);
        EXPECT_EQ(d.GetDlgItemText(IDC_DB_NAME), "Half");
        d.ClickButton(IDOK);
        EXPECT_EQ(picker.Folder(), dir / "dbs/Half.vl");
        EXPECT_TRUE(d.IsModalLoopRunning());
        // A name that is neither: the message, and the picker stays.
        d.TypeInto(IDC_DB_NAME, "nothing");
        prompts->ExpectMessageBox("Invalid Vellicor Database", IDOK);
        d.ClickButton(IDOK);
        // The earlier OK on Half moved the picker into Half.vl. It has to return to "dbs" first,
        // or "Refs" would be looked for inside Half.vl.
        picker.OpenFolder(dir / "dbs");
        d.TypeInto(IDC_DB_NAME, "Refs");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(t->ChooseDatabase(buffer), 1);
    // The caller gets the full folder path with its extension, although only "Refs" was typed.
    EXPECT_STREQ(buffer, (dir / "dbs/Refs.vl").c_str());
    EXPECT_EQ(Setting(kVl7Subkey, "Database"), dir / "dbs/Refs.vl");

    prompts->ExpectDialog(IDD_VL7_DATABASE, [](CDialog &d) { d.ClickButton(IDCANCEL); });
    // A value that no picker would produce is stored after the first choice, so finding it again
    // proves that Cancel writes nothing.
    WriteSetting(kVl7Subkey, "Database", "kept");
    EXPECT_EQ(t->ChooseDatabase(buffer), 0);
    EXPECT_EQ(Setting(kVl7Subkey, "Database"), "kept");
}

TEST_F(Vl7Test, ConnectAsksAgainForAProgramThatIsGone) {
    WriteSetting(kVl7Subkey, "Application Path", dir / "programs/deleted.exe");
    CBasePtr<IPombixTarget> t(NewVl7());
    // Cancelling the prompt makes Connect answer 0, yet the same object can be connected again
    // afterwards.
    prompts->ExpectFile(Cancelled(), "Locate Vellicor Program");
    EXPECT_EQ(t->Connect(), 0);
    const std::string program = ProgramFile("vl7/winvl.exe");
    prompts->ExpectFile(Chosen(program), "Locate Vellicor Program");
    EXPECT_EQ(t->Connect(), 1);
    EXPECT_EQ(prompts->files.back().fileName, "Winvl.exe");
    EXPECT_EQ(Setting(kVl7Subkey, "Application Path"), program);
}

TEST_F(Vl7Test, TheOptionsDialogNeedsAnExistingProgramAndWritesTheSettings) {
    CBasePtr<IPombixTarget> t = Importer(false);
    // The definition must be set before the dialog opens, because it decides whether the deferred
    // box is enabled.
    t->SetDefinition("/defs/merge.cap");
    prompts->ExpectDialog(IDD_EXPORT_OPTIONS, [&](CDialog &d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(IDC_SHOW_RESULTS));
        EXPECT_FALSE(d.GetDlgItem(IDC_DEFERRED)->IsWindowEnabled()) << "a definition is set";
        d.TypeInto(IDC_PROGRAM_PATH, "");
        prompts->ExpectMessageBox("Cannot find this file.", IDOK);
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsModalLoopRunning());
        // "..." asks for the program in the folder of what the box holds.
        d.TypeInto(IDC_PROGRAM_PATH, dir / "programs/vl7b/old.exe");
        prompts->ExpectFile(Chosen(ProgramFile("vl7b/winvl.exe")), "Locate Vellicor Program");
        d.ClickButton(IDC_BROWSE);
        EXPECT_EQ(prompts->files.back().initialDir, dir / "programs/vl7b/");
        EXPECT_EQ(prompts->files.back().fileName, "winvl.exe");
        EXPECT_EQ(d.GetDlgItemText(IDC_PROGRAM_PATH), dir / "programs/vl7b/winvl.exe");
        d.CheckDlgButton(IDC_EDIT_REFERENCES, 1);
        d.CheckDlgButton(IDC_SHOW_RESULTS, 0);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(t->HasOptions(), 1);
    EXPECT_EQ(t->EditOptions(), 1);
    // Importer stored no "Edit References" and set "Show Results" to 1, so the values 1 and 0 can
    // only come from the boxes changed in the dialog.
    EXPECT_EQ(ReadSettingNumber(kVl7Subkey, "Edit References"), 1u);
    EXPECT_EQ(ReadSettingNumber(kVl7Subkey, "Show Results"), 0u);
    EXPECT_EQ(Setting(kVl7Subkey, "Application Path"), dir / "programs/vl7b/winvl.exe");
}

TEST_F(Vl7Test, MergeDatAppendsToTheDeferredFileTwiceInARowWithoutAServer) {
    const std::string db = Database(dir / "dbs/Refs.vl");
    vltest::WriteWholeFile(dir / "files/a.txt", "TY  - JOUR\r\nT1  - One\r\nER  - \r\n");
    // The server is made available although it should stay idle, so that a wrongly routed transfer
    // would show up in its calls.
    auto server = Serve(ids::kVl7);
    // The definition is compared without regard to case, and an empty one also goes to the
    // deferred file. Each round uses a new importer, so the growth comes from the file and not
    // from state kept in the object.
    for (const char *definition : {"MERGE.DAT", "merge.dat", ""}) {
        CBasePtr<IPombixTarget> t = Importer(true);
        t->SetDatabase(db.c_str());
        t->SetDefinition(definition);
        t->SetTaggedFile((dir / "files/a.txt").c_str());
        prompts->ExpectMessageBox("Successful export to deferred storage file : " + db + "/auddrs.txt", IDOK);
        EXPECT_EQ(t->ImportNext(), 0);
        EXPECT_FALSE(Failed(t.Get()));
        EXPECT_EQ(prompts->LastMessageBox().type & MB_ICONMASK, MB_ICONINFORMATION);
    }
    std::string one = "TY  - JOUR\r\nT1  - One\r\nER  - \r\n";
    // Three rounds append the same bytes three times. The first round creates the file, since
    // Database makes only the data files.
    EXPECT_EQ(vltest::ReadWholeFile(db + "/auddrs.txt"), one + one + one);
    EXPECT_TRUE(server->calls.empty());

    // Any other definition drives the server, whatever the deferred setting says.
    CBasePtr<IPombixTarget> t = Importer(true);
    t->SetDatabase(db.c_str());
    t->SetDefinition("/defs/merge.cap");
    t->SetTaggedFile((dir / "files/a.txt").c_str());
    EXPECT_EQ(t->ImportNext(), 0);
    ASSERT_EQ(Methods(*server), std::vector<int>{2});
    // The first four arguments are the program, the database folder, the tagged file and the
    // definition, in that order. The tagged file is the original, as this definition asks for no
    // OEM copy.
    EXPECT_EQ(server->calls[0].args,
              (std::vector<std::string>{dir / "programs/vl7/winvl.exe", db, dir / "files/a.txt",
                                        "/defs/merge.cap", "0", "1"}));
}

TEST_F(Vl7Test, AFailedAppendIsCutBackAndReported) {
    const std::string db = Database(dir / "dbs/Refs.vl");
    const std::string earlier = "TY  - JOUR\r\nT1  - Earlier\r\nER  - \r\n";
    vltest::WriteWholeFile(db + "/auddrs.txt", earlier);
    vltest::WriteWholeFile(dir / "files/big.txt", std::string(100000, 'x'));
    CBasePtr<IPombixTarget> t = Importer(true);
    t->SetDatabase(db.c_str());
    // No definition is set, which takes the deferred path just as an empty one does.
    t->SetTaggedFile((dir / "files/big.txt").c_str());
    // The file may grow by a little only: the append stops part of the way.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Crossing the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the importer can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. The earlier
    // text takes 35 bytes, leaving room for 39965 of the 100000 to be appended before writing
    // fails.
    small.rlim_cur = 40000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    prompts->ExpectMessageBox("while writing", IDOK);
    EXPECT_EQ(t->ImportNext(), 0);
    // The limit covers every file this process writes, so it is lifted before the results are
    // checked.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(Failed(t.Get()));
    EXPECT_EQ(vltest::ReadWholeFile(db + "/auddrs.txt"), earlier);
}

TEST_F(Vl7Test, DeferredFileErrorsAreReportedAsFailures) {
    struct Case {
        std::string tagged, database, message;
    } cases[] = {
        {dir / "files/none.txt", dir / "dbs/Refs.vl", "Cannot find this file."},
        {dir / "files/a.txt", dir / "dbs/Gone.vl", "Cannot find this file."},
    };
    // Refs.vl and a.txt are made while none.txt and Gone.vl never are, so each case lacks exactly
    // one thing: first the source, then the database.
    Database(dir / "dbs/Refs.vl");
    vltest::WriteWholeFile(dir / "files/a.txt", "TY  - JOUR\r\n");
    for (const Case &c : cases) {
        CBasePtr<IPombixTarget> t = Importer(true);
        t->SetDatabase(c.database.c_str());
        t->SetTaggedFile(c.tagged.c_str());
        prompts->ExpectMessageBox(c.message, IDOK);
        EXPECT_EQ(t->ImportNext(), 0);
        EXPECT_TRUE(Failed(t.Get())) << c.tagged << " -> " << c.database;
        // The icon tells the outcomes apart: an exclamation mark here, the information sign after
        // a successful append.
        EXPECT_EQ(prompts->LastMessageBox().type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
}

TEST_F(Vl7Test, Z3950DefinitionsGetAnOemCopyThatIsDeletedAfterwards) {
    const std::string db = Database(dir / "dbs/Refs.vl");
    // é ü ß ‡ €, and plain text around them.
    const std::string tagged = std::string("A1  - Caf\xE9 M\xFCller Stra\xDF"
                                           "e \x87 \x80!\r\n");
    vltest::WriteWholeFile(dir / "files/a.txt", tagged);
    auto server = Serve(ids::kVl7);
    std::string handed, content;
    // The copy is gone once ImportNext returns, so its contents must be read during the server
    // call. Argument 2 is the path of the file handed over.
    server->handler = [&](int) {
        handed = server->calls.back().args[2];
        content = vltest::ReadWholeFile(handed);
    };
    // The last part of the path decides, split at either kind of slash and compared without case.
    // "frwg.cap" fails because of its extension and "xfrwg" because the whole name must match.
    struct Case {
        const char *definition;
        bool copy;
    } cases[] = {{"/frwg/Z3950/FRWG", true},
                 {"C:\\FrwgAPI\\frwg", true},
                 {"/defs/frwg.cap", false},
                 {"/defs/xfrwg", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        CBasePtr<IPombixTarget> t = Importer(false);
        t->SetDatabase(db.c_str());
        t->SetDefinition(c.definition);
        t->SetTaggedFile((dir / "files/a.txt").c_str());
        EXPECT_EQ(t->ImportNext(), 0);
        if (c.copy) {
            EXPECT_EQ(std::filesystem::path(handed).filename().string().substr(0, 2), "td");
            // The literal is split before "e" because a hex escape takes in every hex digit after
            // it: "\xE1e" would be read as one oversized character. Byte 0xE9 becomes 0x82, while
            // 0x80 has no counterpart and turns into "?".
            EXPECT_EQ(content, std::string("A1  - Caf\x82 M\x81ller Stra\xE1"
                                           "e \x87 ?!\r\n"));
        } else {
            EXPECT_EQ(handed, dir / "files/a.txt");
        }
        EXPECT_TRUE(TempFiles().empty()) << "the copy is deleted";
    }
}

TEST_F(Vl7Test, TheOemCopyIsDeletedWhenTheServerCannotBeMadeAndAFailedCopyEndsTheTransfer) {
    const std::string db = Database(dir / "dbs/Refs.vl");
    vltest::WriteWholeFile(dir / "files/a.txt", "A1  - X\r\n");
    // An import of `file` that stops with `message`: the transfer marked failed, no copy left.
    auto failedImport = [&](const std::string &file, const char *message) {
        CBasePtr<IPombixTarget> t = Importer(false);
        t->SetDatabase(db.c_str());
        // This definition calls for an OEM copy, so both failures pass through the copying step.
        t->SetDefinition("/frwg/FRWG");
        t->SetTaggedFile(file.c_str());
        prompts->ExpectMessageBox(message, IDOK);
        EXPECT_EQ(t->ImportNext(), 0) << message;
        EXPECT_TRUE(Failed(t.Get())) << message;
        EXPECT_TRUE(TempFiles().empty()) << message;
    };
    // This must come before Serve: the copy can be made, but no server can be created.
    failedImport(dir / "files/a.txt", "not registered");

    auto server = Serve(ids::kVl7);
    // Now a server is available, but the source is missing. The transfer ends at the copy, so the
    // server gets no call.
    failedImport(dir / "files/missing.txt", "Cannot find this file.");
    EXPECT_TRUE(server->calls.empty());
}

TEST_F(Vl7Test, ImportFileAnswersZeroWhenTheOneStepTransferFails) {
    const std::string db = Database(dir / "dbs/Refs.vl");
    vltest::WriteWholeFile(dir / "files/a.txt", "TY  - JOUR\r\nER  - \r\n");
    vltest::WriteWholeFile(dir / "machine/Pombix.INI", "[Vellicor 7]\nApplication Path=/opt/vl7/winvl.exe\n");
    RegisterInstalled(ids::kVl7); // registered, but no server answers
    struct Case {
        bool deferred;
        const char *message;
        int32_t result;
    } cases[] = {{true, "Successful export", 1}, {false, "not registered", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deferred ? "deferred" : "by the server");
        WriteSetting(kVl7Subkey, "Application Path", ProgramFile("vl7/winvl.exe"));
        WriteSettingNumber(kVl7Subkey, "Use Deferred Storage", c.deferred ? 1 : 0);
        // With the database and program already stored, a plain OK in each dialog is enough to
        // accept them.
        WriteSetting(kVl7Subkey, "Database", db);
        CBasePtr<IPombixGenericImport> import(new CBaseObject<CPombixGenericImport>());
        import->AddRef();
        prompts->ExpectDialog(IDD_CHOOSE_DESTINATION, [](CDialog &d) { d.ClickButton(IDOK); });
        prompts->ExpectDialog(IDD_VL7_DATABASE, [](CDialog &d) { d.ClickButton(IDOK); });
        prompts->ExpectDialog(IDD_EXPORT_OPTIONS, [](CDialog &d) { d.ClickButton(IDOK); });
        prompts->ExpectMessageBox(c.message, IDOK);
        // Unlike ImportNext, ImportFile passes the outcome on: 1 for the deferred append, 0 when
        // the server cannot be made.
        EXPECT_EQ(import->ImportFile((dir / "files/a.txt").c_str(), c.deferred ? "MERGE.DAT" : "/frwg/FRWG"),
                  c.result);
        prompts->VerifyDone();
        EXPECT_TRUE(TempFiles().empty());
    }
}

TEST(OemTableTest, BytesGoThroughTheOemCodePageExcept0x87) {
    const unsigned char *table = OemTable();
    struct Case {
        // The bytes are unsigned so that 0xE9 indexes entry 233 rather than a negative position.
        unsigned char in, out;
    } cases[] = {{'A', 'A'},   {'\r', '\r'}, {0x00, 0x00}, {0xE9, 0x82}, {0xFC, 0x81}, {0xDF, 0xE1},
                 {0xA3, 0x9C}, {0xB0, 0xF8}, {0x87, 0x87}, {0x80, '?'},  {0x81, '?'}};
    for (const Case &c : cases)
        EXPECT_EQ(table[c.in], c.out) << std::hex << int(c.in);
}

} // namespace
