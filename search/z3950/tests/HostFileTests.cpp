// The host file: its exact layout, byte-identical round trips, tolerance of unknown
// tags, clean errors on damage, and the saved logins kept protected in the settings.
#include "CPProtect.h"
#include "DataFolder.h"
#include "FrwgArchive.h"
#include "FrwgDialogs.h"
#include "HostFile.h"
#include "Profile.h"
#include "SocketLink.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ztest;

namespace {

class HostFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        UseDataFolderIn(dir);
        SetModuleHostFileName("");
    }
    void TearDown() override { SetModuleHostFileName(""); }

    static std::string Bytes(const CHostArray &hosts) {
        CArchiveWriter w;
        WriteHostFile(hosts, w);
        return w.Bytes();
    }

    // One host with one database and one search field, all fields set.
    static void FillOne(CHostArray &hosts) {
        hosts.m_ownsHosts = 1;
        auto *h = new CHost();
        hosts.push_back(h);
        h->m_name = "Lib";
        h->m_description = "D";
        h->m_address = "z.example.org";
        h->m_location = "L";
        h->m_libraryType = "T";
        h->m_url = "u";
        h->m_port = 210;
        h->m_testStatus = 0;
        h->m_searchEachDatabase = 1;
        h->m_setting12 = 0x0102030405060708LL;
        h->m_requiresUserName = 1;
        h->m_userName = "me";
        auto *d = new CDatabaseDef(h);
        d->m_name = "Books";
        d->m_description = "";
        d->m_recordType = 0;
        d->m_characterSet = 1;
        d->m_format = "USMarc";
        SrchAttrItem f;
        f.SetName("Author");
        f.normaliser = 1;
        f.use = 1003;
        d->m_fields.push_back(f);
    }

    // The one host with the login anna/pw saved.
    static void FillOneWithSavedLogin(CHostArray &hosts) {
        FillOne(hosts);
        CHost &h = *hosts[0];
        h.m_userName = "anna";
        h.m_password = "pw";
        ASSERT_EQ(SaveLogin(h), LoginSave::Saved);
    }

    std::string dir;
};

// The layout, spelled out byte by byte.
std::string ExpectedOneHost() {
    auto i32 = [](int32_t v) {
        std::string s;
        for (int k = 0; k < 4; ++k)
            s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
        return s;
    };
    auto text = [](const std::string &t) { return std::string(1, static_cast<char>(t.size())) + t; };
    std::string s = i32(1);
    s += std::string(1, '\0');
    s += "\x80" + text("Lib") + "\x81" + text("D") + "\x82" + text("z.example.org") + "\x83" + text("L") +
         "\x84" + text("T") + "\x85" + text("u");
    s += "\x05" + i32(210) + "\x06" + i32(15) + "\x08" + i32(0) + "\x0A" + i32(0) + "\x0B" + i32(1);
    s += "\x0C" + std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8);
    s += "\x86" + text(std::string("\x80\x80\x87\x81\xFF\x81\xBF\x81", 8));
    s += "\x15" + i32(1) + "\x88" + text("me") + "\x16" + i32(0) + "\x89" + text("");
    s += "\x01";
    s += "\x80" + text("Books") + "\x81" + text("") + "\x07" + i32(0) + "\x17" + i32(1) + "\x8A" +
         text("USMarc");
    s += "\x0D" + i32(1);
    s += "\x87" + text("Author") + "\x0E" + i32(1) + "\x0F" + i32(1003) + "\x10" + i32(0) + "\x11" + i32(0) +
         "\x12" + i32(0) + "\x13" + i32(0) + "\x14" + i32(0) + "\x04";
    s += "\x04"; // end of database
    s += "\x04"; // end of host
    return s;
}

TEST_F(HostFile, LayoutIsExact) {
    CHostArray hosts;
    FillOne(hosts);
    EXPECT_EQ(Bytes(hosts), ExpectedOneHost());
}

TEST_F(HostFile, FixtureReadsAndWritesBackByteIdentical) {
    std::string fixture = vltest::ReadWholeFile(std::string(Z3950_TESTDATA) + "/hosts.z39");
    ASSERT_FALSE(fixture.empty());
    CHostArray hosts;
    EXPECT_TRUE(ReadHostBytes(fixture, hosts));
    ASSERT_EQ(hosts.size(), 3u);
    EXPECT_EQ(hosts[0]->size(), 2u);
    EXPECT_EQ(Bytes(hosts), fixture);
}

TEST_F(HostFile, SaveAndLoadThroughTheFile) {
    CHostArray hosts;
    FillOne(hosts);
    hosts[0]->m_password = "pw-secret-1234";
    ASSERT_TRUE(SaveHosts(hosts));
    std::string onDisk = vltest::ReadWholeFile(GetHostFilePath());
    EXPECT_EQ(onDisk, ExpectedOneHost()); // user name as held, password empty
    CHostArray back;
    std::string error;
    ASSERT_TRUE(LoadHosts(back, &error)) << error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->m_userName, "me");
    EXPECT_EQ(back[0]->m_password, "pw-secret-1234");
    EXPECT_EQ(back[0]->front()->m_fields[0].Name(), "Author");
    EXPECT_EQ(Bytes(back), onDisk);
    // The login lives in the settings, protected.
    std::string settings = UserSettingsText();
    EXPECT_NE(settings.find("Lib:z.example.org:210"), std::string::npos);
    EXPECT_EQ(settings.find("pw-secret"), std::string::npos);
}

TEST_F(HostFile, HostFileNameSelectsThePath) {
    EXPECT_EQ(GetHostFilePath(), dir + "/data/FrwgAPI/FrwgAPI.z39");
    EXPECT_FALSE(IsCustomHostFile());
    SetModuleHostFileName("MyHosts");
    EXPECT_EQ(GetHostFilePath(), dir + "/data/FrwgAPI/MyHosts.z39");
    EXPECT_TRUE(IsCustomHostFile());
    SetModuleHostFileName("FrwgAPI");
    EXPECT_FALSE(IsCustomHostFile());
    SetModuleHostFileName("frwgapi");
    EXPECT_TRUE(IsCustomHostFile());
}

TEST_F(HostFile, EmptyAndMissingFiles) {
    CHostArray hosts;
    ASSERT_TRUE(LoadHosts(hosts)); // missing: created empty
    EXPECT_TRUE(hosts.empty());
    struct stat st {};
    ASSERT_EQ(stat(GetHostFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_TRUE(SaveHosts(hosts)); // exists: writes the count 0
    EXPECT_EQ(vltest::ReadWholeFile(GetHostFilePath()), std::string(4, '\0'));
    unlink(GetHostFilePath().c_str());
    EXPECT_FALSE(SaveHosts(hosts)); // empty list and no file: nothing written
    EXPECT_NE(stat(GetHostFilePath().c_str(), &st), 0);
}

TEST_F(HostFile, UnknownTagsAreSkippedAtEveryLevel) {
    CHostArray plain;
    FillOne(plain);
    plain[0]->m_userName.clear(); // the user name is read from the saved logins only
    std::string base = Bytes(plain);
    std::string unknown = std::string("\x28\x01\x02\x03\x04", 5) + "\xC8\x03" + "abc";
    // Insert after the host's start byte, after the database tag, after the field count.
    std::string s = base;
    size_t fieldAt = s.find("\x87\x06"
                            "Author");
    s.insert(fieldAt, unknown);
    size_t dbAt = s.find("\x80\x05"
                         "Books");
    s.insert(dbAt, unknown);
    s.insert(5, unknown);
    CHostArray hosts;
    ReadHostBytes(s, hosts);
    EXPECT_EQ(Bytes(hosts), base);
}

TEST_F(HostFile, LongFieldNameKeepsSixtyThreeCharacters) {
    CHostArray hosts;
    FillOne(hosts);
    hosts[0]->m_userName.clear();
    std::string s = Bytes(hosts);
    std::string longName(100, 'n');
    size_t at = s.find("\x87\x06"
                       "Author");
    s.replace(at, 8, std::string("\x87\x64", 2) + longName);
    CHostArray back;
    ReadHostBytes(s, back);
    EXPECT_EQ(back[0]->front()->m_fields[0].Name(), std::string(63, 'n'));
}

TEST_F(HostFile, DamagedFilesFailCleanly) {
    CHostArray hosts;
    FillOne(hosts);
    std::string good = Bytes(hosts);
    // Every truncation fails with an archive error and never reads past the end.
    for (size_t n = 1; n < good.size(); ++n) {
        CHostArray back;
        EXPECT_THROW(ReadHostBytes(good.substr(0, n), back), CArchiveError) << n;
    }
    // Counts that no file of this size can hold are refused before allocating.
    std::string hugeHosts = std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(4);
    std::string hugeFields = good;
    size_t at = hugeFields.find(std::string("\x0D\x01\0\0\0", 5));
    hugeFields.replace(at, 5, std::string("\x0D\xFF\xFF\xFF\x7F", 5));
    for (const std::string &bad : {hugeHosts, hugeFields}) {
        CHostArray back;
        EXPECT_THROW(ReadHostBytes(bad, back), CArchiveError);
    }
    // Through LoadHosts: an error text, false, and the hosts read so far.
    std::ofstream(GetHostFilePath(), std::ios::binary) << good.substr(0, good.size() - 3);
    CHostArray loaded;
    std::string error;
    EXPECT_FALSE(LoadHosts(loaded, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos);
    EXPECT_EQ(loaded.size(), 1u);
}

// A host file past the bound is refused unread (a sparse file here, so the disk holds none of
// it); one of many databases on a single host reads back whole, in the order written.
TEST_F(HostFile, LargeFilesAreBoundedAndManyDatabasesRead) {
    CHostArray hosts;
    FillOne(hosts);
    for (int i = 0; i < 20000; ++i)
        (new CDatabaseDef(hosts[0]))->m_name = "db" + std::to_string(i);
    const std::string good = Bytes(hosts);
    CHostArray back;
    ReadHostBytes(good, back);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0]->size(), hosts[0]->size());
    EXPECT_EQ(back[0]->back()->m_name, "db19999");
    EXPECT_EQ((*back[0])[back[0]->size() - 20000]->m_name, "db0");

    std::ofstream(GetHostFilePath(), std::ios::binary) << good;
    std::filesystem::resize_file(GetHostFilePath(), kMaxHostFileBytes + 1);
    CHostArray loaded;
    std::string error;
    EXPECT_FALSE(LoadHosts(loaded, &error));
    EXPECT_NE(error.find("is larger than 64 MB, the most a host file may hold"), std::string::npos) << error;
    EXPECT_TRUE(loaded.empty());
}

TEST_F(HostFile, SavedLogins) {
    CHostArray hosts;
    FillOne(hosts);
    FillOne(hosts); // same name, address and port: one shared saved login
    hosts[0]->m_userName = "anna";
    hosts[0]->m_password = "pa\xE9ss";
    hosts[1]->m_userName.clear();
    SaveLogins(hosts);
    hosts[0]->m_userName.clear();
    hosts[0]->m_password.clear();
    LoadLogins(hosts);
    EXPECT_EQ(hosts[0]->m_userName, "anna");
    EXPECT_EQ(hosts[0]->m_password, "pa\xE9ss");
    EXPECT_EQ(hosts[1]->m_userName, "anna");

    // The older form (every byte inverted) is still read.
    std::string old;
    for (char c : std::string("olduser\noldpass"))
        old += static_cast<char>(~static_cast<unsigned char>(c));
    FrwgProfile::WriteString(kHostFileSection, hosts[0]->KeyText(), old);
    LoadLogins(hosts);
    EXPECT_EQ(hosts[0]->m_userName, "olduser");
    EXPECT_EQ(hosts[0]->m_password, "oldpass");

    // A value that does not decode gives an empty login.
    FrwgProfile::WriteString(kHostFileSection, hosts[0]->KeyText(), "VLP1:AAAA");
    LoadLogins(hosts);
    EXPECT_EQ(hosts[0]->m_userName, "");
    EXPECT_EQ(hosts[0]->m_password, "");
}

TEST_F(HostFile, LoginWithALineBreakIsRefusedAndLeavesTheSavedOne) {
    CHostArray hosts;
    ASSERT_NO_FATAL_FAILURE(FillOneWithSavedLogin(hosts));
    CHost &h = *hosts[0];
    const struct {
        const char *user, *password;
    } refused[] = {{"a\nb", "p"}, {"a", "p\nq"}, {"a\rb", "p"}, {"\n", ""}};
    for (const auto &c : refused) {
        h.m_userName = c.user;
        h.m_password = c.password;
        EXPECT_EQ(SaveLogin(h), LoginSave::LineBreak) << c.user << "/" << c.password;
        LoadLogins(hosts);
        EXPECT_EQ(h.m_userName, "anna");
        EXPECT_EQ(h.m_password, "pw");
    }
    // Rewriting the whole section drops what cannot be stored instead of splitting it.
    h.m_userName = "a\nb";
    h.m_password = "p";
    SaveLogins(hosts);
    LoadLogins(hosts);
    EXPECT_NE(h.m_userName, "a");
    EXPECT_NE(h.m_password, "b");
}

TEST_F(HostFile, AnUnusableKeyKeepsTheSavedSecretsAndSaysSo) {
    CHostArray hosts;
    ASSERT_NO_FATAL_FAILURE(FillOneWithSavedLogin(hosts));
    CHost &h = *hosts[0];
    ProxySettings proxy;
    proxy.password = "proxypw";
    ASSERT_TRUE(proxy.Store());

    // A key file of the wrong size is neither used nor replaced.
    std::ofstream(dir + "/bad.key", std::ios::binary) << "short";
    Kestrelwood::CP::SetProtectionKeyFile(dir + "/bad.key");
    std::vector<std::string> told;
    FrwgDialogs().message = [&](const std::string &text) { told.push_back(text); };
    h.m_userName = "bert";
    h.m_password = "new";
    EXPECT_EQ(SaveLogin(h), LoginSave::NotProtected);
    EXPECT_FALSE(SaveLogins(hosts));
    proxy.password = "other";
    EXPECT_FALSE(proxy.Store());
    FrwgDialogs().message = nullptr;
    ASSERT_EQ(told.size(), 3u);
    for (const std::string &text : told)
        EXPECT_NE(text.find(dir + "/bad.key"), std::string::npos) << text;
    EXPECT_NE(told[0].find("The login for Lib was not remembered"), std::string::npos) << told[0];
    EXPECT_NE(told[2].find("The proxy password was not saved"), std::string::npos) << told[2];

    // With the user's key back, the secrets saved before read as they were.
    Kestrelwood::CP::SetProtectionKeyFile("");
    LoadLogins(hosts);
    EXPECT_EQ(h.m_userName, "anna");
    EXPECT_EQ(h.m_password, "pw");
    EXPECT_EQ(ProxySettings::Load().password, "proxypw");
}

TEST_F(HostFile, ALoginTheKeyCannotOpenSurvivesASaveOfTheList) {
    CHostArray hosts;
    FillOne(hosts);
    CHost &h = *hosts[0];
    h.m_userName = "anna";
    h.m_password = "pw";
    ASSERT_EQ(SaveLogin(h), LoginSave::Saved);
    const std::string stored = *FrwgProfile::GetString(kHostFileSection, h.KeyText());

    // Started with an unusable key: the login reads as empty, and the list is saved.
    std::ofstream(dir + "/bad.key", std::ios::binary) << "short";
    Kestrelwood::CP::SetProtectionKeyFile(dir + "/bad.key");
    LoadLogins(hosts);
    EXPECT_EQ(h.m_userName, "");
    EXPECT_TRUE(SaveLogins(hosts));
    EXPECT_EQ(FrwgProfile::GetString(kHostFileSection, h.KeyText()).value_or(""), stored);

    Kestrelwood::CP::SetProtectionKeyFile("");
    LoadLogins(hosts);
    EXPECT_EQ(h.m_userName, "anna");
    EXPECT_EQ(h.m_password, "pw");
    // An older login, in the inverted form, is sealed again by the next save.
    std::string inverted;
    for (char c : std::string("carl\nold"))
        inverted += static_cast<char>(~static_cast<unsigned char>(c));
    FrwgProfile::WriteString(kHostFileSection, h.KeyText(), inverted);
    LoadLogins(hosts);
    EXPECT_EQ(h.m_password, "old");
    EXPECT_TRUE(SaveLogins(hosts));
    const std::string resealed = *FrwgProfile::GetString(kHostFileSection, h.KeyText());
    EXPECT_TRUE(Kestrelwood::CP::IsProtectedForm(resealed));
    EXPECT_EQ(Kestrelwood::CP::UnprotectBytes(resealed).value_or(""), "carl\nold");
}

TEST_F(HostFile, MarkedListResolvesByAddressPortAndName) {
    CHostArray hosts;
    FillOne(hosts);
    CDatabaseArray list;
    list.push_back(hosts[0]->front());
    CArchiveWriter w;
    StoreMarkedList(list, w);
    EXPECT_EQ(w.Bytes(), std::string("\x01\x0D"
                                     "z.example.org\xD2\0\0\0\x05"
                                     "Books\0",
                                     26));
    CDatabaseArray back;
    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    LoadMarkedList(back, hosts, r);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], hosts[0]->front());
}

TEST(HostDefinitions, DefaultsCopiesAndLookups) {
    CHostArray hosts;
    hosts.m_ownsHosts = 1;
    auto *h = new CHost();
    hosts.push_back(h);
    EXPECT_EQ(h->m_port, 210);
    EXPECT_EQ(h->m_address, "1.2.3.4");
    EXPECT_EQ(h->m_name, "New host");
    EXPECT_EQ(h->m_options.BitCount(), 15u);
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_TRUE(h->m_options.GetBit(i));
    EXPECT_EQ(h->m_explain.m_name, "IR-Explain-1");
    EXPECT_EQ(h->m_explain.m_recordType, 5);
    EXPECT_TRUE(h->empty());

    h->m_address = "Z.Example.ORG";
    auto *d0 = new CDatabaseDef(h);
    d0->m_name = "Main-Library";
    auto *d2 = new CDatabaseDef(h);
    d2->m_recordType = 2;
    EXPECT_EQ(FindHost(hosts, nullptr, "z.example.org", 210), h);
    EXPECT_EQ(FindHost(hosts, "other", "z.example.org", 210), nullptr);
    EXPECT_EQ(FindHost(hosts, nullptr, "z.example.org", 211), nullptr);
    EXPECT_EQ(FindDatabase(*h, "main library"), d0);

    CDatabaseArray all(*h), out;
    EXPECT_EQ(CollectDatabases(all, h, 3, out), 2);
    EXPECT_EQ(CollectDatabases(all, h, 2, out), 1);
    CHostArray grouped;
    EXPECT_EQ(CollectHosts(all, 0, grouped), 1);
    EXPECT_EQ(CollectHosts(all, 6, grouped), 0);
    {
        CHost copy(*h); // owns nothing: destroying it leaves the databases
        EXPECT_EQ(copy.size(), 2u);
        EXPECT_EQ(copy.m_ownsDatabases, 0);
    }
    EXPECT_EQ(h->size(), 2u);
    delete d2;
    EXPECT_EQ(h->size(), 1u);
}

} // namespace
