// Shared helpers of the query-definition tests: the XML system started once for the
// whole program, a private temporary folder per test, and loading a fixture file.
#pragma once

#include "Kelvane.h"
#include "LibraryFolder.h"
#include "Query.h"
#include "QueryFactory.h"
#include "VlTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// A new folder "<prefix>-XXXXXX" in the temporary folder; empty when none can be made.
inline std::string make_temp_folder(const std::string &prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The configuration file name of each definition of the array, in its order.
inline std::vector<std::string> config_file_names(const QueryObjectArray &array) {
    std::vector<std::string> names;
    for (int i = 0; i < array.GetSize(); ++i) {
        std::string name;
        array.get_element(i)->retrieve_config_file_name(name);
        names.push_back(name);
    }
    return names;
}

inline std::string fixture(const std::string &name) {
    return std::string(VL_TESTDATA) + "/querydef/" + name;
}

inline std::string read_text_file(const fs::path &path) {
    return vltest::ReadWholeFile(path);
}

inline void write_text_file(const fs::path &path, const std::string &text) {
    vltest::WriteWholeFile(path, text);
}

// Messages the library would show the user, captured instead of printed.
inline std::vector<std::string> &captured_messages() {
    static std::vector<std::string> messages;
    return messages;
}
inline void capture_message(const std::string &m) {
    captured_messages().push_back(m);
}

// A fresh folder used as the library's folder, with an empty "xmlConfigFiles/".
class TempLibraryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string made = make_temp_folder("kelvane-test");
        ASSERT_FALSE(made.empty());
        root_ = made;
        fs::create_directory(root_ / "xmlConfigFiles");
        kelvane::set_library_folder(root_.string());
        kelvane::set_name_filter("");
        captured_messages().clear();
        kelvane::set_message_reporter(capture_message);
    }
    void TearDown() override {
        kelvane::set_library_folder("");
        kelvane::set_message_reporter(nullptr);
        kelvane::set_name_filter("");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path defs() const { return root_ / "xmlConfigFiles"; }
    void install(const std::string &fixture_name, const std::string &as) {
        fs::copy_file(fixture(fixture_name), defs() / as, fs::copy_options::overwrite_existing);
    }

    fs::path root_;
};

// Loads one fixture file; fails the test when it does not load.
inline std::unique_ptr<QueryObjectArray> load_fixture(const std::string &name, CQuery **query) {
    auto array = std::make_unique<QueryObjectArray>();
    CQueryFactory factory;
    int index = -1;
    bool ok = factory.load_file(array.get(), fixture(name), &index);
    EXPECT_TRUE(ok) << factory.errors();
    *query = ok ? array->get_element(index) : nullptr;
    return array;
}

// Loads a definition written inline by the test.
inline std::unique_ptr<QueryObjectArray> load_definition_text(const std::string &xml, CQuery **query) {
    static int counter = 0;
    fs::path path = fs::path(::testing::TempDir()) /
                    ("kelvane-inline-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".xml");
    write_text_file(path, xml);
    auto array = std::make_unique<QueryObjectArray>();
    CQueryFactory factory;
    int index = -1;
    bool ok = factory.load_file(array.get(), path.string(), &index);
    EXPECT_TRUE(ok) << factory.errors();
    *query = ok ? array->get_element(index) : nullptr;
    fs::remove(path);
    return array;
}
