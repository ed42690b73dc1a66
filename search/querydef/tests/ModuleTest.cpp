// libkelvane.so as the program uses it: copied beside its own "xmlConfigFiles"
// folder, loaded with dlopen, its five entry points bound by name and called.

#include "TestSupport.h"

#include <dlfcn.h>

namespace {

class LoadedModule : public TempLibraryFolder {
protected:
    void SetUp() override {
        TempLibraryFolder::SetUp();
        // The module finds its definitions beside itself, not through the override.
        fs::copy_file(KELVANE_SO_PATH, root_ / "libkelvane.so");
        install("folder/HSQuery.xml", "HSQuery.xml");
        install("folder/PMQuery.xml", "PMQuery.xml");
        handle_ = dlopen((root_ / "libkelvane.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override {
        if (handle_)
            dlclose(handle_);
        TempLibraryFolder::TearDown();
    }
    template <typename Fn> Fn bind(const char *name) {
        void *symbol = dlsym(handle_, name);
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<Fn>(symbol);
    }
    void *handle_ = nullptr;
};

} // namespace

TEST_F(LoadedModule, ExportsTheFiveEntryPointsAndLoadsBesideItself) {
    auto start = bind<initialize_xerces_xml_system_fn>("initialize_xerces_xml_system");
    auto stop = bind<terminate_xerces_xml_system_fn>("terminate_xerces_xml_system");
    auto filter = bind<SetConfigFileName_fn>("SetConfigFileName");
    auto load = bind<initialize_query_array_fn>("initialize_query_array");
    auto add = bind<add_query_object_fn>("add_query_object");
    ASSERT_TRUE(start && stop && filter && load && add);
    // Only the entry points and the classes leave the module; helpers stay hidden.
    EXPECT_EQ(
        dlsym(handle_, "_ZN7kelvane14report_messageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"),
        nullptr);

    ASSERT_TRUE(start());
    {
        filter("HSQuery");
        QueryObjectArray definitions;
        ASSERT_TRUE(load(&definitions, (root_ / "ErrorReport/").string(), true));
        ASSERT_EQ(definitions.GetSize(), 1);
        int index = -1;
        ASSERT_TRUE(add(&definitions, &index, "HSQuery", (root_ / "ErrorReport/").string(), true));
        EXPECT_EQ(index, 1);
        EXPECT_TRUE(fs::exists(defs() / "NEWHOST.xml"));

        // The definitions work through the classes like any other.
        CQuery *q = definitions.get_element(0);
        q->set_formatted_search("gene", true);
        std::string url;
        q->get_search_url(url, 21, 40);
        EXPECT_EQ(url, "https://cite.example.com/ws/search?gene&first=21&count=40");

        filter("PMQuery");
        QueryObjectArray pubmed;
        ASSERT_TRUE(load(&pubmed, "", false));
        std::string name;
        pubmed.get_element(0)->retrieve_config_file_name(name);
        EXPECT_EQ(name, "PMQuery");
        EXPECT_EQ(pubmed.GetSize(), 1);
    }
    stop();
    EXPECT_FALSE(fs::exists(root_ / "ErrorReport"));
}

TEST_F(LoadedModule, NullArraysAreRefusedWithoutACrash) {
    auto start = bind<initialize_xerces_xml_system_fn>("initialize_xerces_xml_system");
    auto stop = bind<terminate_xerces_xml_system_fn>("terminate_xerces_xml_system");
    auto load = bind<initialize_query_array_fn>("initialize_query_array");
    auto add = bind<add_query_object_fn>("add_query_object");
    ASSERT_TRUE(start());
    EXPECT_FALSE(load(nullptr, "", false));
    int index = 0;
    EXPECT_FALSE(add(nullptr, &index, "HSQuery", "", false));
    stop();
}
