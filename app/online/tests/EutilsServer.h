// A local stand-in for PubMed's E-utilities on the test web server (CGI scripts that
// read the request), and the shipped PubMed definition sent to it. Shared by the
// tests and the benchmark of the web session.
#pragma once

#include "VlTestSupport.h"

#include <filesystem>
#include <string>

// The E-utilities as CGI scripts: esearch answers the count or a block of ids (1001 on)
// by its retstart and retmax; efetch answers one MEDLINE record per id asked, slowly
// from the id named in the file "slow" on. Both note each request in requests.log.
inline void WriteEutilsScripts(const std::string &root) {
    const std::string pm = root + "/www/pm";
    std::filesystem::create_directories(pm);
    const std::string log = root + "/requests.log";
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
            "   while [ $i -lt $end ]; do printf '<Id>%d</Id>\\n' $((1001+i)); i=$((i+1)); done\n"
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

// The shipped definition (from the source tree at `source`) in dir/xmlConfigFiles,
// with its requests sent to `base` (ending in "/").
inline void WriteLocalPubMedDefinition(const std::string &source, const std::string &dir,
                                       const std::string &base) {
    auto replace = [](std::string s, const std::string &from, const std::string &to) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    std::string def = vltest::ReadWholeFile(source + "/content/xmlConfigFiles/PMQuery.xml");
    def = replace(def, "https://eutils.ncbi.nlm.nih.gov/entrez/eutils/", base);
    def = replace(replace(def, "esearch.fcgi", "esearch.sh"), "efetch.fcgi", "efetch.sh");
    def = replace(def, "einfo.fcgi", "total");
    std::filesystem::create_directories(dir + "/xmlConfigFiles");
    vltest::WriteWholeFile(dir + "/xmlConfigFiles/PMQuery.xml", def);
}
