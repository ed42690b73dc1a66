// Loading the definitions folder: the name filter, the citation service first,
// malformed files reported by name without stopping the others, the parser's
// refusal of external entities, new definitions from a template, the error report.

#include "TestSupport.h"

class Factory : public TempLibraryFolder {
protected:
    void install_three() {
        install("folder/HSQuery.xml", "HSQuery.xml");
        install("folder/PMQuery.xml", "PMQuery.xml");
        write_text_file(defs() / "NEWHOST.xml",
                        "<REC name=\"HalvornScientific\"><h><config_file>NEWHOST</config_file></h></REC>");
    }
};

TEST_F(Factory, AnEmptyFolderLoadsNothingAndReportsWhereFilesBelong) {
    QueryObjectArray array;
    EXPECT_FALSE(initialize_query_array(&array, (root_ / "ErrorReport/").string(), true));
    EXPECT_EQ(array.GetSize(), 0);
    std::string report = read_text_file(root_ / "ErrorReport" / "XMLErrorReport.txt");
    EXPECT_NE(report.find("Make sure XML files are located in the " + defs().string() + "/ directory"),
              std::string::npos);
    ASSERT_FALSE(captured_messages().empty());
    EXPECT_EQ(captured_messages()[0], "XML Errors. Writing XMLErrorReport to disk...");
}

TEST_F(Factory, TheNameFilterChoosesTheServiceAndTheCitationServiceComesFirst) {
    install_three();
    struct Case {
        const char *filter;
        std::vector<std::string> expected;
    } cases[] = {{"PMQuery", {"PMQuery"}},
                 {"HSQuery", {"HSQuery", "NEWHOST"}},
                 {"", {"HSQuery", "NEWHOST", "PMQuery"}}};
    for (const Case &c : cases) {
        SetConfigFileName(c.filter);
        QueryObjectArray array;
        EXPECT_TRUE(initialize_query_array(&array, "", false)) << c.filter;
        EXPECT_EQ(config_file_names(array), c.expected) << c.filter;
    }
    EXPECT_TRUE(captured_messages().empty()); // nothing failed, no report
}

TEST_F(Factory, AMalformedFileIsLeftOutAndNamedInTheReport) {
    install_three();
    write_text_file(defs() / "NEWHOST.xml", "<REC name=\"x\"><host></REC>");
    QueryObjectArray array;
    std::string report_file = (root_ / "report.txt").string();
    EXPECT_TRUE(initialize_query_array(&array, report_file, true));
    EXPECT_EQ(config_file_names(array), (std::vector<std::string>{"HSQuery", "PMQuery"}));
    std::string report = read_text_file(report_file);
    EXPECT_NE(report.find("Errors occured, no output available."), std::string::npos) << report;
    EXPECT_NE(report.find(defs().string() + "/NEWHOST.xml"), std::string::npos) << report;
}

struct BadFile {
    const char *file;
    const char *says;
};

void PrintTo(const BadFile &c, std::ostream *os) {
    *os << c.file;
}

class MalformedFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(MalformedFiles, FailWithAClearErrorNamingTheFile) {
    QueryObjectArray array;
    CQueryFactory factory;
    std::string path = fixture(std::string("malformed/") + GetParam().file);
    EXPECT_FALSE(factory.load_file(&array, path, nullptr));
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_NE(factory.errors().find(path), std::string::npos) << factory.errors();
    EXPECT_NE(factory.errors().find(GetParam().says), std::string::npos) << factory.errors();
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedFiles,
                         ::testing::Values(BadFile{"unclosed.xml", "Errors occured, no output available."},
                                           BadFile{"notrec.xml", "not a query definition"},
                                           BadFile{"empty.xml", "Errors occured, no output available."},
                                           BadFile{"entity_bomb.xml", "entity expansions"},
                                           BadFile{"external_dtd.xml",
                                                   "Errors occured, no output available."},
                                           BadFile{"missing.xml", "could not be opened"}));

TEST_F(Factory, AnExternalDtdIsNeverRead) {
    // The DTD would make the file valid; since it is not read, validation fails.
    write_text_file(root_ / "grammar.dtd", "<!ELEMENT REC (h)><!ATTLIST REC name CDATA #REQUIRED>"
                                           "<!ELEMENT h (#PCDATA)>");
    write_text_file(defs() / "withdtd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE REC SYSTEM \"file://" +
                                                (root_ / "grammar.dtd").string() +
                                                "\">\n<REC name=\"d\"><h>x</h></REC>\n");
    QueryObjectArray array;
    CQueryFactory factory;
    EXPECT_FALSE(factory.load_file(&array, (defs() / "withdtd.xml").string(), nullptr));
    EXPECT_NE(factory.errors().find("withdtd.xml"), std::string::npos);
    EXPECT_NE(factory.errors().find("unable to open DTD document"), std::string::npos) << factory.errors();
    // The same grammar inside the file validates: the failure above is the refusal.
    write_text_file(defs() / "inline.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE REC [" +
                                               read_text_file(root_ / "grammar.dtd") +
                                               "]>\n<REC name=\"d\"><h>x</h></REC>\n");
    EXPECT_TRUE(factory.load_file(&array, (defs() / "inline.xml").string(), nullptr)) << factory.errors();
}

// The shipped definition as a person who edited it on another system sends it: a byte-order
// mark and CRLF line ends; it loads as the shipped one does, namespaced field lists and all.
TEST_F(Factory, ADefinitionWithAByteOrderMarkAndCrlfLoads) {
    std::string text = read_text_file(std::string(VL_TESTDATA) + "/../content/xmlConfigFiles/PMQuery.xml");
    ASSERT_FALSE(text.empty());
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write_text_file(defs() / "PMQuery.xml", crlf);
    QueryObjectArray array;
    CQueryFactory factory;
    ASSERT_TRUE(factory.load_file(&array, (defs() / "PMQuery.xml").string(), nullptr)) << factory.errors();
    ASSERT_EQ(array.GetSize(), 1);
    std::string record, config;
    array.get_element(0)->retrieve_record_name(record);
    array.get_element(0)->retrieve_config_file_name(config);
    EXPECT_EQ(record, "PubMed");
    EXPECT_EQ(config, "PMQuery");
}

TEST_F(Factory, NewHostsTakeTheNextFreeNameAndTheirOwnConfigFile) {
    install_three();
    write_text_file(defs() / "NEWHOST1.xml",
                    "<REC name=\"y\"><h><config_file>NEWHOST1</config_file></h></REC>");
    QueryObjectArray array;
    ASSERT_TRUE(initialize_query_array(&array, "", false));
    int index = -1;
    ASSERT_TRUE(add_query_object(&array, &index, "HSQuery", "", false));
    ASSERT_TRUE(fs::exists(defs() / "NEWHOST2.xml"));
    std::string config;
    array.get_element(index)->retrieve_config_file_name(config);
    EXPECT_EQ(config, "NEWHOST2");
    std::string record;
    array.get_element(index)->retrieve_record_name(record);
    EXPECT_EQ(record, "HalvornScientific");
    // The new file is the template with its name replaced, nothing else.
    std::string tmpl = read_text_file(defs() / "HSQuery.xml");
    tmpl.replace(tmpl.find(">HSQuery<"), 9, ">NEWHOST2<");
    EXPECT_EQ(read_text_file(defs() / "NEWHOST2.xml"), tmpl);
}

TEST_F(Factory, AddingTwiceGivesNewhostThenNewhost1) {
    install("folder/HSQuery.xml", "HSQuery.xml");
    QueryObjectArray array;
    ASSERT_TRUE(initialize_query_array(&array, "", false));
    int first = -1, second = -1;
    ASSERT_TRUE(add_query_object(&array, &first, "HSQuery", "", false));
    ASSERT_TRUE(add_query_object(&array, &second, "HSQuery", "", false));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(config_file_names(array), (std::vector<std::string>{"HSQuery", "NEWHOST", "NEWHOST1"}));
}

TEST_F(Factory, ANewHostNeverOverwritesAnExistingDefinition) {
    install("folder/HSQuery.xml", "HSQuery.xml");
    for (const char *name : {"NEWHOST2", "NEWHOST3", "NEWHOST4"})
        write_text_file(defs() / (std::string(name) + ".xml"),
                        std::string("<REC name=\"user\"><h><config_file>") + name +
                            "</config_file></h></REC>");
    QueryObjectArray array;
    int index = -1;
    ASSERT_TRUE(add_query_object(&array, &index, "HSQuery", "", false));
    std::string config;
    array.get_element(index)->retrieve_config_file_name(config);
    EXPECT_EQ(config, "NEWHOST5");
    EXPECT_NE(read_text_file(defs() / "NEWHOST3.xml").find("\"user\""), std::string::npos);
    EXPECT_NE(read_text_file(defs() / "NEWHOST4.xml").find("\"user\""), std::string::npos);
}

TEST_F(Factory, AddingFromAMissingOrUnsafeTemplateFails) {
    install("folder/HSQuery.xml", "HSQuery.xml");
    fs::create_directory(root_ / "outside");
    QueryObjectArray array;
    int index = -7;
    for (const char *tmpl : {"Nothing", "../outside/x", ""}) {
        EXPECT_FALSE(add_query_object(&array, &index, tmpl, (root_ / "r/").string(), true)) << tmpl;
        EXPECT_EQ(index, -7);
    }
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_TRUE(fs::exists(root_ / "r" / "XMLErrorReport.txt"));
    EXPECT_FALSE(fs::exists(defs() / "NEWHOST.xml"));
}

TEST_F(Factory, TheReportFolderRules) {
    struct Case {
        std::string folder;
        fs::path report;
    } cases[] = {
        {(root_ / "ErrorReport/").string(), root_ / "ErrorReport" / "XMLErrorReport.txt"},
        {(root_ / "NoSlash").string(), root_ / "NoSlash" / "XMLErrorReport.txt"},
        {(root_ / ".hidden" / "Reports").string(), root_ / ".hidden" / "Reports" / "XMLErrorReport.txt"},
        {(root_ / "mine.txt").string(), root_ / "mine.txt"},
        {"", root_ / "XMLErrorReport.txt"},
    };
    fs::create_directory(root_ / ".hidden");
    for (const Case &c : cases) {
        CQueryFactory factory;
        QueryObjectArray array;
        EXPECT_FALSE(factory.initialize_query_array(&array, c.folder, true));
        EXPECT_TRUE(fs::exists(c.report)) << c.folder;
        EXPECT_EQ(read_text_file(c.report), factory.errors());
    }
}

TEST_F(Factory, AReportThatCannotBeWrittenIsSaidSo) {
    CQueryFactory factory;
    QueryObjectArray array;
    factory.initialize_query_array(&array, (root_ / "no" / "such" / "folder/").string(), true);
    ASSERT_EQ(captured_messages().size(), 2u);
    EXPECT_EQ(captured_messages()[1], "Attempt to write XMLErrorReport but problem creating error directory");
}
