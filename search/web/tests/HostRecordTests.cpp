// Host records: building them from definitions, the profile entries they keep and
// the name comparison.
#include "CPProtect.h"
#include "LibraryFolder.h"
#include "Query.h"
#include "VlScriptedPrompts.h"
#include "WebHostDefs.h"
#include "WebProfile.h"
#include "WebStrings.h"
#include "WebTestSupport.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace ZMoravel;
using namespace webtest;

namespace {

// Checks how definitions become host records, what those records leave in the profile and the
// definition files, and how two names compare. A fixture test gets a fresh directory for settings
// and definitions, loads definitions with Load, adds them to an OwnedHosts list and reads the
// results back through WebProfile or from the saved file. Several sections hold their entries
// under numbered names starting at 0, so the tests also read the number after the last entry,
// which must be empty. The hosts go when the test body ends, before the fixture's own members.
class HostRecords : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        UseSettingsIn(dir);
        // Definitions are saved to the library's folder.
        std::filesystem::create_directories(dir + "/xmlConfigFiles");
        // The library folder is shared by the whole process, so each test has to point it at its
        // own directory; otherwise Saved.xml would not be where SavedHostWritesItsDefinition looks
        // for it.
        kelvane::set_library_folder(dir);
    }
    // The address only has to turn up in the records and profile entries, as no test in this
    // fixture connects to it.
    CQuery *Load(const std::string &name, int databases = 1) {
        return LoadDefinition(defs, dir, name, "http://127.0.0.1:9", false, databases);
    }
    static std::string Value(const std::string &section, int n) {
        return WebProfile::GetText(section, HostValueName(n));
    }
    std::string dir;
    // A member rather than a local of the test, so that it outlives the OwnedHosts list, whose
    // hosts keep pointing at their definitions (h->definition).
    QueryObjectArray defs;
};

// A host list that deletes its hosts and their database records, as the host collection
// does once its caller gives it ownership (the records are the hosts' own by then).
struct OwnedHosts : CHostArray {
    OwnedHosts() { ownsHosts = true; }
    // Runs before the base class destructor, so the flag is set on the hosts, including those
    // added late, by the time they are deleted.
    ~OwnedHosts() {
        for (CHost *h : hosts)
            h->ownsDatabases = true;
    }
};

TEST_F(HostRecords, BuiltFromDefinitionWithDatabasesInOrder) {
    OwnedHosts hosts;
    ASSERT_EQ(hosts.AddFromDefinition(Load("PMTest", 3)), 1);
    ASSERT_EQ(hosts.size(), 1u);
    CHost *h = hosts[0];
    h->ownsDatabases = true;
    EXPECT_EQ(h->definitionName, "PMTest");
    EXPECT_EQ(h->hostName, "PMTest");
    EXPECT_EQ(h->address, "http://127.0.0.1:9/eutils/esearch.fcgi");
    // The port is a field of its own: it is 80 here although the address text carries :9.
    EXPECT_EQ(h->port, 80);
    EXPECT_EQ(h->status, -1);
    ASSERT_EQ(h->databases.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h->databases[i]->name, "db" + std::to_string(i + 1));
        EXPECT_EQ(h->databases[i]->description, "Database " + std::to_string(i + 1));
        EXPECT_EQ(h->databases[i]->captureFormat, "PubMed (XML)");
        EXPECT_EQ(h->databases[i]->recordFormat, kUSMARC);
    }
    // The same definition twice gives two hosts.
    hosts.AddFromDefinition(h->definition);
    EXPECT_EQ(hosts.size(), 2u);
    hosts[1]->ownsDatabases = true;
}

// An entry is the definition name, a colon, the link URL and a semicolon, with the %s left
// unfilled. The two hosts land in different subsections, each numbered from 0.
TEST_F(HostRecords, LinkOutEntriesBySection) {
    OwnedHosts hosts;
    hosts.AddFromDefinition(Load("halvornscientific"));
    hosts.AddFromDefinition(Load("PubMedLike"));
    const std::string base = LoadWebString(WebStr::LinkOutSection);
    EXPECT_EQ(Value(base + "\\HalvornScientific", 0), "halvornscientific:http://127.0.0.1:9/%s;");
    EXPECT_EQ(Value(base + "\\PubMed", 0), "PubMedLike:http://127.0.0.1:9/%s;");
    // Writing again replaces the host's own entry.
    hosts[1]->linkUrl = "http://changed/%s";
    hosts.WriteLinkOutEntry(hosts[1]);
    EXPECT_EQ(Value(base + "\\PubMed", 0), "PubMedLike:http://changed/%s;");
    // Position 1 stays empty because the second write found the entry by its host and did not
    // append another.
    EXPECT_EQ(Value(base + "\\PubMed", 1), "");
}

// Writes the values twice with a changed address in between. The first address must survive, as a
// host name that already has an entry is passed over.
TEST_F(HostRecords, DefaultValuesWrittenOncePerHostName) {
    OwnedHosts hosts;
    hosts.AddFromDefinition(Load("One"));
    hosts.AddFromDefinition(Load("Two"));
    hosts[0]->password = "pw;1";
    hosts.WriteDefaultValues();
    hosts[0]->address = "http://changed/";
    hosts.WriteDefaultValues();
    const std::string section = LoadWebString(WebStr::DefaultValuesSection);
    // Two hosts fill positions 0 and 1, so two rounds of writing must leave position 2 empty.
    EXPECT_EQ(Value(section, 2), "");
    // The lookup ignores case: ONE finds the entry of One.
    std::vector<std::string> one = ReadDefaultValues("ONE");
    ASSERT_EQ(one.size(), 9u);
    EXPECT_EQ(one[0], "One");
    EXPECT_EQ(one[1], "http://127.0.0.1:9/eutils/esearch.fcgi");
    EXPECT_EQ(one[5], "pw;1") << "the password is kept protected, so its ';' does not split it";
    // Reads the raw entry, where the password must not appear in plain text.
    EXPECT_EQ(Value(section, 0).find("pw;1"), std::string::npos);
    EXPECT_TRUE(ReadDefaultValues("Three").empty());
}

TEST_F(HostRecords, RemovingEntriesLeavesNoGap) {
    OwnedHosts hosts;
    for (const char *n : {"Alpha", "Beta", "Gamma"})
        hosts.AddFromDefinition(Load(n));
    hosts.WriteDefaultValues();
    const std::string values = LoadWebString(WebStr::DefaultValuesSection);
    const std::string fields = LoadWebString(WebStr::SearchFieldsSection);
    const std::string linkOut = LoadWebString(WebStr::LinkOutSection) + "\\PubMed";
    // Search field entries are put in by hand. They begin with the host name, which is what ties
    // them to their host.
    for (int i = 0; i < 3; ++i)
        WebProfile::WriteString(fields, HostValueName(i), hosts[i]->hostName + ";Author");

    // Clears Beta's entries from the three sections but leaves Beta in the list, so hosts[2] is
    // still Gamma afterwards. Gamma's entries move from position 2 to 1.
    hosts.RemoveProfileEntries(hosts[1]);
    for (const std::string &section : {values, fields, linkOut}) {
        SCOPED_TRACE(section);
        // rfind with start 0 can match only at the beginning, so a result of 0 means the entry
        // starts with that name.
        EXPECT_EQ(Value(section, 0).rfind("Alpha", 0), 0u);
        EXPECT_EQ(Value(section, 1).rfind("Gamma", 0), 0u);
        EXPECT_EQ(Value(section, 2), "");
    }
    // A later host still finds its own entry.
    hosts.WriteLinkOutEntry(hosts[2]);
    // Gamma's entry now sits at position 1 and has to be replaced there; an append would show up
    // at position 2.
    EXPECT_EQ(Value(linkOut, 2), "");
}

TEST_F(HostRecords, LoginsOnlyForHostsWithOneAndProtected) {
    OwnedHosts hosts;
    hosts.AddFromDefinition(Load("WithLogin"));
    hosts.AddFromDefinition(Load("WithoutLogin"));
    hosts[0]->userName = "reader";
    hosts[0]->password = "secret";
    // No host owns this entry. Saving rewrites the section as a whole, so it has to disappear.
    WebProfile::WriteString(kHostFileSection, "stale", "x");
    hosts.SaveLogins();
    EXPECT_EQ(WebProfile::GetText(kHostFileSection, "stale"), "");
    EXPECT_EQ(WebProfile::GetText(kHostFileSection, hosts[1]->GetLoginKey()), "");
    // Spells out the login key: host name, address and port joined by colons.
    std::string stored =
        WebProfile::GetText(kHostFileSection, "WithLogin:http://127.0.0.1:9/eutils/esearch.fcgi:80");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    // The protected text holds the user name and the password, parted by a line feed.
    EXPECT_EQ(Kestrelwood::CP::UnprotectBytes(stored).value_or(""), "reader\nsecret");
}

TEST_F(HostRecords, AnUnusableKeyKeepsTheSavedLoginAndSaysSo) {
    OwnedHosts hosts;
    hosts.AddFromDefinition(Load("WithLogin"));
    hosts[0]->userName = "reader";
    hosts[0]->password = "secret";
    ASSERT_TRUE(hosts.SaveLogins());
    const std::string key = hosts[0]->GetLoginKey();
    const std::string stored = WebProfile::GetText(kHostFileSection, key);
    ASSERT_FALSE(stored.empty());

    // A key file of the wrong size is neither used nor replaced.
    std::ofstream(dir + "/bad.key", std::ios::binary) << "short";
    Kestrelwood::CP::SetProtectionKeyFile(dir + "/bad.key");
    UiScriptedPrompts &prompts = vltest::FreshScriptedPrompts();
    // The expected box has to be scripted before SaveLogins, which shows it while it runs.
    prompts.ExpectMessageBox("The login for WithLogin was not remembered", IDOK);
    hosts[0]->password = "changed";
    EXPECT_FALSE(hosts.SaveLogins());
    EXPECT_TRUE(prompts.VerifyDone());
    UiContext::Reset();
    // The key file setting outlasts this test, and the stored login can be read again below only
    // once the earlier key is back in use.
    Kestrelwood::CP::SetProtectionKeyFile("");
    EXPECT_EQ(WebProfile::GetText(kHostFileSection, key), stored);
    EXPECT_EQ(Kestrelwood::CP::UnprotectBytes(stored).value_or(""), "reader\nsecret");
}

TEST_F(HostRecords, SavedHostWritesItsDefinition) {
    OwnedHosts hosts;
    hosts.AddFromDefinition(Load("Saved", 2));
    CHost *h = hosts[0];
    h->ownsDatabases = true;
    h->description = "Edited";
    h->status = 0;
    // Deleting a record has to take it out of h->databases as well: the saved file must not name
    // db1, and the host later deletes what is left in the list.
    delete h->databases[0];
    hosts.SaveAll();
    std::string xml = vltest::ReadWholeFile(dir + "/xmlConfigFiles/Saved.xml");
    EXPECT_NE(xml.find("Edited"), std::string::npos);
    EXPECT_EQ(xml.find("\"db1\""), std::string::npos);
    EXPECT_NE(xml.find("db2"), std::string::npos);
}

// Blanks and hyphens count alike and case is ignored. Names that are numbers throughout compare by
// value, so 10 comes after 9, while 10a and 9a compare as text, where 1 comes before 9. An
// accented letter equals its plain form, and one byte may stand for two letters, as in aeon.
TEST(CompareNames, NumbersAndTransliteratedLetters) {
    struct {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"Journal of Physics", "journal-of physics", 0},
        {"10", "9", 1},
        {"10a", "9a", -1},
        {"Caf\xE9", "cafe", 0},
        {"\xC6on", "aeon", 0},
        {"abc", "abcd", -1},
        {"", "", 0},
        {"a\xD7", "a", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        int r = CompareNames(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

// The library's own wording of a text comes before the one the Z39.50 library shares.
TEST(WebStringTable, OwnTextsFirstThenTheSharedOnes) {
    EXPECT_EQ(LoadWebString(WebStr::IdleTimeout), "Idle timeout after %d second(s), quitting...");
    EXPECT_EQ(FormatWebString(WebStr::Connecting, "host", 210), "Connecting to host:210...");
    // A number without a text gives an empty string, not an error.
    EXPECT_EQ(LoadWebString(20005), "");
}

} // namespace
