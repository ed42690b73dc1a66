// A local stand-in for PubMed's E-utilities on the test web server (CGI scripts that
// read the request), and the shipped PubMed definition sent to it. Shared by the
// tests and the benchmark of the web session.
#pragma once

#include "VlTestSupport.h"

#include <filesystem>
#include <string>

// How every eSearch answer begins: the XML declaration and the document type declaration
// that names the service's DTD on the web (never fetched).
inline const char *const kESearchProlog =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE eSearchResult PUBLIC \"-//NLM//DTD esearch "
    "20060628//EN\" \"https://eutils.ncbi.nlm.nih.gov/eutils/dtd/20060628/esearch.dtd\">";

// The E-utilities as CGI scripts in www/<folder>: esearch answers the count or a block of
// ids (firstId on) by its retstart and retmax, in the service's own form (its declarations,
// RetMax, RetStart and QueryTranslation); efetch answers one MEDLINE record per id
// asked, slowly from the id named in the file "slow" on. Both note each request in
// requests.log ("pm") or requests-<folder>.log.
inline void WriteEutilsScripts(const std::string &root, const std::string &folder = "pm",
                               int firstId = 1001) {
    const std::string pm = root + "/www/" + folder;
    std::filesystem::create_directories(pm);
    const std::string log = root + (folder == "pm" ? "/requests.log" : "/requests-" + folder + ".log");
    vltest::WriteWholeFile(pm + "/total", "25");
    vltest::WriteWholeFile(
        pm + "/esearch.sh",
        "q=\"$QUERY_STRING\"\n"
        "echo \"search $q\" >> '" +
            log +
            "'\n"
            "total=$(cat '" +
            pm +
            "/total')\n"
            "printf 'Content-Type: text/xml; charset=UTF-8\\r\\n\\r\\n'\n"
            "prolog='" +
            kESearchProlog +
            "'\n"
            "case \"$q\" in\n"
            "*rettype=count*) printf '%s\\n<eSearchResult>\\n\\t<Count>%s</Count>\\n</eSearchResult>\\n' "
            "\"$prolog\" \"$total\" ;;\n"
            "*) max=$(echo \"$q\" | sed -n 's/.*[?&]retmax=\\([0-9]*\\).*/\\1/p')\n"
            "   start=$(echo \"$q\" | sed -n 's/.*[?&]retstart=\\([0-9]*\\).*/\\1/p')\n"
            "   printf "
            "'%s\\n<eSearchResult><Count>%s</Count><RetMax>%s</RetMax><RetStart>%s</RetStart><IdList>\\n' "
            "\"$prolog\" \"$total\" \"$max\" \"$start\"\n"
            "   i=$start; end=$((start+max)); [ $end -gt $total ] && end=$total\n"
            "   while [ $i -lt $end ]; do printf '<Id>%d</Id>\\n' $((" +
            std::to_string(firstId) +
            "+i)); i=$((i+1)); done\n"
            // The translation stack holds counts of its own, which are not the search's.
            "   printf '</IdList><TranslationSet/><TranslationStack>   <TermSet>    <Term>smith "
            "j[Author]</Term>    <Field>Author</Field>    <Count>99999</Count>    <Explode>N</Explode>   "
            "</TermSet>   <OP>GROUP</OP>  </TranslationStack><QueryTranslation>smith "
            "j[Author]</QueryTranslation></eSearchResult>\\n' ;;\n"
            "esac\n");
    vltest::WriteWholeFile(pm + "/efetch.sh",
                           "q=\"$QUERY_STRING\"\n"
                           "echo \"fetch $q\" >> '" +
                               log +
                               "'\n"
                               "ids=$(echo \"$q\" | sed -n 's/.*[?&]id=\\([0-9,]*\\).*/\\1/p')\n"
                               "slow=$(cat '" +
                               pm +
                               "/slow' 2>/dev/null)\n"
                               "first=${ids%%,*}\n"
                               "if [ -n \"$slow\" ] && [ \"$first\" -ge \"$slow\" ]; then sleep 20; fi\n"
                               "printf 'Content-Type: text/plain\\r\\n\\r\\n'\n"
                               "for id in $(echo \"$ids\" | tr ',' ' '); do\n"
                               "  printf '\\nPMID- %s\\nTI  - Heart failure study %s\\nAU  - Smith J\\n"
                               "DP  - 2001\\nTA  - J Test\\n' \"$id\" \"$id\"\n"
                               "done\n");
}

// A definition made from the shipped PubMed one (from the source tree at `source`) in
// dir/xmlConfigFiles/<file>.xml: its record name and host name given, its requests sent to
// `base` (ending in "/"), and, when `fields` is not empty, those field lines in place of
// PubMed's.
inline void WriteDefinition(const std::string &source, const std::string &dir, const std::string &file,
                            const std::string &record, const std::string &host, const std::string &base,
                            const std::string &fields = {}, const std::string &einfo = "total") {
    auto replace = [](std::string s, const std::string &from, const std::string &to) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    std::string def = vltest::ReadWholeFile(source + "/content/xmlConfigFiles/PMQuery.xml");
    def = replace(def, "https://eutils.ncbi.nlm.nih.gov/entrez/eutils/", base);
    def = replace(replace(def, "esearch.fcgi", "esearch.sh"), "efetch.fcgi", "efetch.sh");
    def = replace(def, "einfo.fcgi", einfo);
    def = replace(def, "<REC name=\"PubMed\">", "<REC name=\"" + record + "\">");
    def = replace(def, "<host_name>PubMed</host_name>", "<host_name>" + host + "</host_name>");
    def = replace(def, "<config_file>PMQuery</config_file>", "<config_file>" + file + "</config_file>");
    if (!fields.empty()) {
        const size_t open = def.find('>', def.find("<database_fields")) + 1;
        def.replace(open, def.find("</database_fields>") - open, "\n" + fields);
    }
    std::filesystem::create_directories(dir + "/xmlConfigFiles");
    vltest::WriteWholeFile(dir + "/xmlConfigFiles/" + file + ".xml", def);
}

// The shipped definition in dir/xmlConfigFiles, with its requests sent to `base`.
inline void WriteLocalPubMedDefinition(const std::string &source, const std::string &dir,
                                       const std::string &base) {
    WriteDefinition(source, dir, "PMQuery", "PubMed", "PubMed", base);
}

// The E-utilities answering with replies recorded in their real form (testdata/online/eutils:
// declarations, the nested counts of the translation stack, the DbList of eInfo) in
// www/<folder>: esearch answers the count or the five ids of the recorded search, efetch the
// real MEDLINE records (testdata/import) of the ids asked as the service writes them
// (text/plain, a blank line before each record) or, asked for XML, the recorded
// PubmedArticleSet; einfo.sh answers eInfo. Requests are noted as WriteEutilsScripts does.
inline void WriteRecordedEutils(const std::string &source, const std::string &root,
                                const std::string &folder = "real") {
    const std::string www = root + "/www/" + folder;
    const std::string replies = source + "/testdata/online/eutils/";
    const std::string records = www + "/records.medline";
    const std::string log = root + "/requests-" + folder + ".log";
    std::filesystem::create_directories(www);
    vltest::WriteWholeFile(records, vltest::ReadWholeFile(source + "/testdata/import/medline-1.txt") +
                                        vltest::ReadWholeFile(source + "/testdata/import/medline-2.txt"));
    vltest::WriteWholeFile(www + "/esearch.sh",
                           "q=\"$QUERY_STRING\"\n"
                           "echo \"search $q\" >> '" +
                               log +
                               "'\n"
                               "printf 'Content-Type: text/xml; charset=UTF-8\\r\\n\\r\\n'\n"
                               "case \"$q\" in\n"
                               "*rettype=count*) cat '" +
                               replies +
                               "esearch-count.xml' ;;\n"
                               "*) cat '" +
                               replies + "esearch.xml' ;;\nesac\n");
    vltest::WriteWholeFile(
        www + "/efetch.sh",
        "q=\"$QUERY_STRING\"\n"
        "echo \"fetch $q\" >> '" +
            log +
            "'\n"
            "case \"$q\" in\n"
            "*retmode=xml*) printf 'Content-Type: text/xml; charset=UTF-8\\r\\n\\r\\n'; cat '" +
            replies +
            "efetch-16403221.xml'; exit 0 ;;\n"
            "esac\n"
            "ids=$(echo \"$q\" | sed -n 's/.*[?&]id=\\([0-9,]*\\).*/\\1/p')\n"
            "printf 'Content-Type: text/plain; charset=UTF-8\\r\\n\\r\\n'\n"
            "awk -v ids=\",$ids,\" 'BEGIN { RS = \"\"; ORS = \"\" } "
            "{ id = $0; sub(/^PMID- /, \"\", id); sub(/\\n.*/, \"\", id); "
            "if (index(ids, \",\" id \",\")) print \"\\n\" $0 \"\\n\" }' '" +
            records + "'\n");
    vltest::WriteWholeFile(www + "/einfo.sh",
                           "echo \"info $QUERY_STRING\" >> '" + log +
                               "'\n"
                               "printf 'Content-Type: text/xml; charset=UTF-8\\r\\n\\r\\n'\n"
                               "cat '" +
                               replies + "einfo.xml'\n");
}
