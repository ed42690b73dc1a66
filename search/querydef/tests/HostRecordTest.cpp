// The host record: reading a definition's settings, writing changes back into the
// document and the file, the database list rules, protected passwords, and the
// confinement of the file name to the definitions folder.

#include "CPProtect.h"
#include "TestSupport.h"

#include <cstdlib>

class HostRecord : public TempLibraryFolder {
protected:
    // Loads a definition from the definitions folder.
    CQuery *load(const std::string &file) {
        CQueryFactory factory;
        int index = -1;
        EXPECT_TRUE(factory.load_file(&array_, (defs() / file).string(), &index)) << factory.errors();
        return index < 0 ? nullptr : array_.get_element(index);
    }
    // The definition `file` loaded, with its host record read into `r`.
    CQuery *loadRecord(const std::string &file, HostInformation &r) {
        CQuery *q = load(file);
        if (q)
            q->retrieve_host_information(&r);
        return q;
    }
    // The login example installed and loaded, with its host record read into `r`.
    CQuery *loadLogin(HostInformation &r) {
        install("login.xml", "login.xml");
        return loadRecord("login.xml", r);
    }
    QueryObjectArray array_;
};

TEST_F(HostRecord, ReadsEverySettingAndAnOldPlainPassword) {
    install("login.xml", "login.xml");
    CQuery *q = load("login.xml");
    HostInformation r;
    r.port = 8080;
    q->retrieve_host_information(&r);
    EXPECT_EQ(r.record_name, "Login Example");
    EXPECT_EQ(r.config_file, "login");
    EXPECT_EQ(r.host_name, "Members Only");
    EXPECT_EQ(r.ip_address, "https://members.example.net/api");
    EXPECT_EQ(r.host_url, "https://members.example.net/");
    EXPECT_EQ(r.description, "Needs a login");
    EXPECT_EQ(r.library_type, "Commercial");
    EXPECT_EQ(r.library_location, "Online");
    EXPECT_EQ(r.search_prefix, "https://members.example.net/api?");
    EXPECT_EQ(r.retrieve_params, "ids=%s");
    EXPECT_EQ(r.link_url, "https://members.example.net/view?id=%s");
    EXPECT_EQ(r.user_required, 1);
    EXPECT_EQ(r.username, "reader");
    EXPECT_EQ(r.password_required, 1);
    EXPECT_EQ(r.password, "old-plain-secret");
    EXPECT_FALSE(r.search_one_database_at_a_time);
    EXPECT_EQ(r.port, 8080); // not the definition's
    EXPECT_EQ(r.databases->GetSize(), 0);
}

TEST_F(HostRecord, SavedPasswordIsProtectedInTheFileAndReadsBack) {
    HostInformation r;
    CQuery *q = loadLogin(r);
    r.password = "n\xE9w s\x80cret";
    r.user_required = 0;
    ASSERT_TRUE(q->save_host_information(&r));
    std::string file = read_text_file(defs() / "login.xml");
    EXPECT_NE(file.find("<user_required>false</user_required>"), std::string::npos);
    EXPECT_NE(file.find("<password_required>true</password_required>"), std::string::npos);
    EXPECT_EQ(file.find("s\x80"
                        "cret"),
              std::string::npos);
    EXPECT_EQ(file.find("old-plain-secret"), std::string::npos);
    EXPECT_NE(file.find("<password>VLP1:"), std::string::npos);

    array_.RemoveAll();
    HostInformation back;
    load("login.xml")->retrieve_host_information(&back);
    EXPECT_EQ(back.password, "n\xE9w s\x80cret");
}

// With the per-user key unusable a save keeps a sealed password for when the key is back,
// and leaves no older plain-text password in the file.
TEST_F(HostRecord, AnUnusableKeyKeepsSealedPasswordsAndDropsPlainOnes) {
    const std::string key = std::string(std::getenv("XDG_CONFIG_HOME")) + "/protection.key";
    const std::string bad = (defs() / "bad.key").string();
    write_text_file(bad, "short");
    install("login.xml", "login.xml");
    {
        CQuery *q = load("login.xml");
        HostInformation r;
        q->retrieve_host_information(&r);
        ASSERT_EQ(r.password, "old-plain-secret");
        Kestrelwood::CP::SetProtectionKeyFile(bad);
        r.description = "Edited";
        captured_messages().clear();
        EXPECT_TRUE(q->save_host_information(&r));
        Kestrelwood::CP::SetProtectionKeyFile(key);
        const std::string file = read_text_file(defs() / "login.xml");
        EXPECT_EQ(file.find("old-plain-secret"), std::string::npos) << file;
        EXPECT_NE(file.find("Edited"), std::string::npos);
        ASSERT_EQ(captured_messages().size(), 1u);
        EXPECT_NE(captured_messages()[0].find("could not be protected"), std::string::npos);
    }
    // Sealed now, then read with the key unusable (as empty) and saved: the sealed value stays.
    array_.RemoveAll();
    {
        CQuery *q = load("login.xml");
        HostInformation r;
        q->retrieve_host_information(&r);
        r.password = "sealed-secret";
        ASSERT_TRUE(q->save_host_information(&r));
    }
    array_.RemoveAll();
    Kestrelwood::CP::SetProtectionKeyFile(bad);
    {
        CQuery *q = load("login.xml");
        HostInformation r;
        q->retrieve_host_information(&r);
        EXPECT_EQ(r.password, "");
        EXPECT_TRUE(q->save_host_information(&r));
    }
    Kestrelwood::CP::SetProtectionKeyFile(key);
    array_.RemoveAll();
    HostInformation back;
    load("login.xml")->retrieve_host_information(&back);
    EXPECT_EQ(back.password, "sealed-secret");
}

TEST_F(HostRecord, AProtectedPasswordThatDoesNotOpenReadsEmpty) {
    CQuery *q = nullptr;
    auto array =
        load_definition_text("<REC name=\"x\"><h><password>VLP1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                             "AAAAAAAAAAAAAAAAAAAA</password></h></REC>",
                             &q);
    HostInformation r;
    r.password = "stale";
    q->retrieve_host_information(&r);
    EXPECT_EQ(r.password, "");
}

TEST_F(HostRecord, RewrittenFileHasTheFixedLayout) {
    write_text_file(defs() / "layout.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<REC name=\"A &amp; B\">\n"
                                           "  <!-- comments are dropped -->\n"
                                           "  <host kind=\"main\">\n"
                                           "    <config_file>layout</config_file>\n"
                                           "    <empty/>\n"
                                           "    <search>\n"
                                           "      <link_url>https://x/?a=1&amp;b=%s</link_url>\n"
                                           "      <deep><deeper>not written</deeper></deep>\n"
                                           "    </search>\n"
                                           "  </host>\n"
                                           "  <alone/>\n"
                                           "</REC>\n");
    HostInformation r;
    CQuery *q = loadRecord("layout.xml", r);
    ASSERT_TRUE(q->save_host_information(&r));
    EXPECT_EQ(read_text_file(defs() / "layout.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                     "<REC name=\"A &amp; B\">\n"
                                                     "<host kind=\"main\">"
                                                     "<config_file>layout</config_file>\n"
                                                     "<empty/>\n"
                                                     "<search>"
                                                     "<link_url>https://x/?a=1&amp;b=%s</link_url>\n"
                                                     "<deep/>\n"
                                                     "\n      "
                                                     "</search>\n"
                                                     "</host>\n"
                                                     "<alone/>\n"
                                                     "</REC>\n");
}

TEST_F(HostRecord, TextsWithEscapesAndNonAsciiSurviveASaveAndReload) {
    HostInformation r;
    CQuery *q = loadLogin(r);
    r.description = "R&D <new> \"quoted\" caf\xE9";
    r.databases->add_element("A", "First & <best>");
    r.databases->add_element("B", "Z\xFCrich");
    ASSERT_TRUE(q->save_host_information(&r));
    std::string file = read_text_file(defs() / "login.xml");
    EXPECT_NE(file.find("R&amp;D &lt;new&gt; &quot;quoted&quot; caf\xC3\xA9"), std::string::npos);

    array_.RemoveAll();
    CQuery *again = load("login.xml");
    HostInformation back;
    again->retrieve_host_information(&back);
    EXPECT_EQ(back.description, r.description);
    DatabaseArray *dbs = again->retrieve_database_array();
    ASSERT_EQ(dbs->GetSize(), 2);
    EXPECT_EQ(dbs->GetAt(0)->description, "First & <best>");
    EXPECT_EQ(dbs->GetAt(1)->description, "Z\xFCrich");
}

TEST_F(HostRecord, DatabaseListIsUpdatedInPlaceRebuiltOrRemoved) {
    write_text_file(defs() / "login.xml",
                    "<REC name=\"L\"><host><config_file>login</config_file></host>"
                    "<databases xmlns=\"databases\"><database name=\"A\">First</database>"
                    "<database name=\"B\">Second</database></databases>"
                    "<search><link_url>u</link_url></search></REC>");
    HostInformation r;
    CQuery *q = loadRecord("login.xml", r);

    // Same size: members updated where they stand (before nothing else moves).
    r.databases->add_element("X", "Ex");
    r.databases->add_element("Y", "Why");
    ASSERT_TRUE(q->save_host_information(&r));
    std::string file = read_text_file(defs() / "login.xml");
    EXPECT_NE(file.find("<databases xmlns=\"databases\"><database name=\"X\">Ex</database>\n"
                        "<database name=\"Y\">Why</database>\n"),
              std::string::npos);
    EXPECT_LT(file.find("<databases"), file.find("<search>")) << file;

    // One more: the list is removed and written anew as REC's last child.
    r.databases->add_element("Z", "Zed");
    ASSERT_TRUE(q->save_host_information(&r));
    file = read_text_file(defs() / "login.xml");
    EXPECT_GT(file.find("<databases"), file.find("<search>")) << file;
    EXPECT_NE(file.find("<databases xmlns=\"databases\"><database name=\"X\">Ex</database>\n"),
              std::string::npos);
    EXPECT_NE(file.find("<database name=\"Z\">Zed</database>\n</databases>\n</REC>\n"), std::string::npos);
    {
        // The rebuilt list reads back as a list.
        QueryObjectArray reread;
        CQueryFactory factory;
        int at = -1;
        ASSERT_TRUE(factory.load_file(&reread, (defs() / "login.xml").string(), &at));
        DatabaseArray *dbs = reread.get_element(at)->retrieve_database_array();
        ASSERT_EQ(dbs->GetSize(), 3);
        EXPECT_EQ(dbs->GetAt(2)->name, "Z");
    }

    // None: no list afterwards.
    r.databases->remove_all();
    ASSERT_TRUE(q->save_host_information(&r));
    EXPECT_EQ(read_text_file(defs() / "login.xml").find("databases"), std::string::npos);
}

TEST_F(HostRecord, AnEmptyElementCannotTakeAValue) {
    install("folder/PMQuery.xml", "PMQuery.xml");
    HostInformation r;
    CQuery *q = loadRecord("PMQuery.xml", r);
    r.username = "someone";
    ASSERT_TRUE(q->save_host_information(&r));
    EXPECT_NE(read_text_file(defs() / "PMQuery.xml").find("<username/>"), std::string::npos);
}

TEST_F(HostRecord, AChangedConfigFileWritesANewFileAndKeepsTheOld) {
    install("login.xml", "login.xml");
    std::string before = read_text_file(defs() / "login.xml");
    HostInformation r;
    CQuery *q = loadRecord("login.xml", r);
    r.config_file = "renamed";
    ASSERT_TRUE(q->save_host_information(&r));
    EXPECT_TRUE(fs::exists(defs() / "renamed.xml"));
    EXPECT_EQ(read_text_file(defs() / "login.xml"), before);
}

TEST_F(HostRecord, ConfigFileCannotLeaveTheDefinitionsFolder) {
    const char *names[] = {"../escaped", "/tmp/kelvane-absolute", "sub/dir", "..", "a\\b", ""};
    for (const char *name : names) {
        install("login.xml", "login.xml");
        array_.RemoveAll();
        CQuery *q = load("login.xml");
        HostInformation r;
        q->retrieve_host_information(&r);
        r.config_file = name;
        captured_messages().clear();
        EXPECT_FALSE(q->save_host_information(&r)) << name;
        EXPECT_EQ(captured_messages().size(), 1u) << name;
    }
    EXPECT_FALSE(fs::exists(root_ / "escaped.xml"));
    EXPECT_FALSE(fs::exists("/tmp/kelvane-absolute.xml"));
    EXPECT_FALSE(fs::exists(defs() / "sub"));
}

TEST_F(HostRecord, AnUnwritableFolderIsReportedAndTheDocumentKeepsTheValues) {
    install("login.xml", "login.xml");
    CQuery *q = load("login.xml");
    fs::remove_all(defs());
    HostInformation r;
    q->retrieve_host_information(&r);
    r.host_name = "Changed";
    EXPECT_FALSE(q->save_host_information(&r));
    ASSERT_EQ(captured_messages().size(), 1u);
    EXPECT_EQ(captured_messages()[0], "File \"" + (defs() / "login.xml").string() +
                                          "\"\ncould not be opened.  Check file permissions.");
    std::string name;
    q->retrieve_database_host_name(name);
    EXPECT_EQ(name, "Changed");
}

TEST(HostInformationValue, CopiesOwnTheirDatabases) {
    HostInformation a;
    a.host_name = "h";
    a.databases->add_element("n", "d");
    HostInformation b(a);
    a.databases->remove_all();
    EXPECT_EQ(b.host_name, "h");
    ASSERT_EQ(b.databases->GetSize(), 1);
    EXPECT_EQ(b.databases->GetAt(0)->name, "n");
    HostInformation c;
    c = b;
    b.databases->GetAt(0)->name = "changed";
    EXPECT_EQ(c.databases->GetAt(0)->name, "n");
}

TEST(DefinitionNames, OnlyPlainNamesInsideTheFolder) {
    EXPECT_TRUE(kelvane::is_safe_definition_name("NEWHOST2"));
    EXPECT_TRUE(kelvane::is_safe_definition_name("my host.v2"));
    for (const std::string &bad :
         std::vector<std::string>{"", ".", "..", "../x", "/abs", "a/b", "a\\b", std::string("a\0b", 3)})
        EXPECT_FALSE(kelvane::is_safe_definition_name(bad)) << bad;
    std::string path = "untouched";
    EXPECT_FALSE(kelvane::definition_file_path("../x", path));
    EXPECT_EQ(path, "untouched");
}
