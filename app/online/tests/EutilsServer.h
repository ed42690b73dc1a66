// A local stand-in for PubMed's E-utilities on the test web server (CGI scripts that
// read the request), and the shipped PubMed definition sent to it. Shared by the
// tests and the benchmark of the web session.
#pragma once

#include "VlTestSupport.h"

#include <filesystem>
#include <string>

// The E-utilities as CGI scripts in www/<folder>: esearch answers the count or a block of
// ids (firstId on) by its retstart and retmax; efetch answers one MEDLINE record per id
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
            "printf 'Content-Type: text/xml\\r\\n\\r\\n'\n"
            "case \"$q\" in\n"
            "*rettype=count*) printf '<?xml "
            "version=\"1.0\"?>\\n<eSearchResult><Count>%s</Count></eSearchResult>\\n' "
            "\"$total\" ;;\n"
            "*) max=$(echo \"$q\" | sed -n 's/.*[?&]retmax=\\([0-9]*\\).*/\\1/p')\n"
            "   start=$(echo \"$q\" | sed -n 's/.*[?&]retstart=\\([0-9]*\\).*/\\1/p')\n"
            "   printf '<?xml version=\"1.0\"?>\\n<eSearchResult><Count>%s</Count><IdList>\\n' \"$total\"\n"
            "   i=$start; end=$((start+max)); [ $end -gt $total ] && end=$total\n"
            "   while [ $i -lt $end ]; do printf '<Id>%d</Id>\\n' $((" +
            std::to_string(firstId) +
            "+i)); i=$((i+1)); done\n"
            "   printf '</IdList></eSearchResult>\\n' ;;\n"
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
                            const std::string &fields = {}) {
    auto replace = [](std::string s, const std::string &from, const std::string &to) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    std::string def = vltest::ReadWholeFile(source + "/content/xmlConfigFiles/PMQuery.xml");
    def = replace(def, "https://eutils.ncbi.nlm.nih.gov/entrez/eutils/", base);
    def = replace(replace(def, "esearch.fcgi", "esearch.sh"), "efetch.fcgi", "efetch.sh");
    def = replace(def, "einfo.fcgi", "total");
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
