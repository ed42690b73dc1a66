// penroost-run: commands of the word-processor add-in run from a shell.
//   penroost-run archive dump KIND FILE   names each field of an archived record
//   penroost-run archive kinds            lists the record kinds
//   penroost-run doc list F.docx          stories, fields (with the citations they hold), variables
//                                         and sources of a document
//   penroost-run doc setvar F.docx N V    sets document variable N (exact case) to V in place
//   penroost-run search WORDS...          author, year and title of the references found
//   penroost-run format IN -o OUT         temporary citations to citation fields, every citation
//                                         formatted by the main program, one bibliography
//   penroost-run prefs dump               every preference with its default and stored form
//   penroost-run exports [LIBRARY]        the add-in library's 60 command exports
//   penroost-run press NAME [LIBRARY]     presses one of those exports (PressCommand.h)
//   penroost-run press NAME IN -o OUT ... presses it on a document (PressDocument.h)
//   penroost-run --product web ...        the web edition's commands (WebCommand.h)
//   penroost-run insert-figure IN FIG.xml -o OUT   a figure with picture, caption and reference
//   penroost-run layout-figures IN -o OUT  figures moved after their first reference, renumbered
//   penroost-run dump-ribbon | manifest | register | unregister | classes | smarttags | connect ...
//                                         the word processor's side of the add-in (HostCommands.h)
#include "ArchiveDump.h"
#include "DocCommands.h"
#include "ExportsCommand.h"
#include "RunFigureCommands.h"
#include "FormatCommand.h"
#include "HostCommands.h"
#include "PrefsCommand.h"
#include "PressCommand.h"
#include "PressDocument.h"
#include "SearchCommand.h"
#include "WebCommand.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Usage(std::ostream &out, int code) {
    out << "usage: penroost-run archive dump KIND FILE\n"
           "       penroost-run archive kinds\n"
           "       penroost-run doc list FILE.docx\n"
           "       penroost-run doc setvar FILE.docx NAME VALUE\n"
           "       penroost-run search WORDS...\n"
           "       penroost-run format IN.docx -o OUT.docx [--style NAME] [--writer HOST:PORT]\n"
           "       penroost-run prefs dump\n"
           "       penroost-run exports [LIBRARY]\n"
           "       penroost-run press NAME [LIBRARY]\n"
           "       penroost-run press NAME IN.docx -o OUT.docx [--at TEXT|--pos N|--select TEXT] [--answer A]... [--writer HOST:PORT]\n"
           "       penroost-run --product web [--server URL] search [--doc FILE.docx] WORDS...\n"
           "       penroost-run insert-figure IN.docx FIG.xml -o OUT.docx [--after TEXT] [--table] [--in-list]\n"
           "       penroost-run layout-figures IN.docx -o OUT.docx [--keep-captions] [--in-list]\n"
           "       penroost-run dump-ribbon [--product qv|web|vl] [--xml] [FILE]\n"
           "       penroost-run manifest [--out FILE] [LIBRARY]\n"
           "       penroost-run register|unregister [LIBRARY]\n"
           "       penroost-run classes [MANIFEST]\n"
           "       penroost-run smarttags FILE.docx\n"
           "       penroost-run connect FILE.docx [--product qv|web|vl] [--press ID]... [--style NAME]... [--dialog ID=RESULT]... [--quit] [-o OUT.docx]\n"
           "KIND is one of the names 'archive kinds' lists; VL.<name> reads this product's form.\n";
    return code;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h")
        return Usage(args.empty() ? std::cerr : std::cout, args.empty() ? 2 : 0);
    if (int rc = 0; penroost::RunHostCommand(args, std::cout, std::cerr, rc))
        return rc == 2 ? Usage(std::cerr, 2) : rc;
    if (args.size() >= 2 && args[0] == "--product" && args[1] == "web")
        return penroost::RunWebCommand({args.begin() + 2, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && args[0] == "search")
        return penroost::RunSearchCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "format") {
        penroost::FormatCommandArgs format;
        if (!penroost::ParseFormatArgs({args.begin() + 1, args.end()}, format, std::cerr))
            return Usage(std::cerr, 2);
        return penroost::RunFormatCommand(format, std::cout, std::cerr);
    }
    if (args[0] == "insert-figure" || args[0] == "layout-figures") {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        const int rc = args[0] == "insert-figure" ? penroost::RunInsertFigureCommand(rest, std::cout, std::cerr)
                                                  : penroost::RunLayoutFiguresCommand(rest, std::cout, std::cerr);
        return rc == 2 ? Usage(std::cerr, 2) : rc;
    }
    if (args.size() == 2 && args[0] == "archive" && args[1] == "kinds") {
        std::cout << penroost::ArchiveKinds();
        return 0;
    }
    if (args.size() == 2 && args[0] == "prefs" && args[1] == "dump")
        return penroost::PrefsDump(std::cout);
    if (!args.empty() && args.size() <= 2 && args[0] == "exports")
        return penroost::ListExports(args.size() == 2 ? args[1] : std::string(), std::cout, std::cerr);
    if (args.size() >= 4 && (args[0] == "press" || args[0] == "--press")) {
        const int rc = penroost::PressOnDocument(args[1], {args.begin() + 2, args.end()}, std::cout, std::cerr);
        return rc == 2 ? Usage(std::cerr, 2) : rc;
    }
    if (args.size() >= 2 && args.size() <= 3 && (args[0] == "press" || args[0] == "--press"))
        return penroost::PressCommand(args[1], args.size() == 3 ? args[2] : std::string(), std::cout, std::cerr);
    if (args.size() == 3 && args[0] == "doc" && args[1] == "list")
        return penroost::DocList(args[2], std::cout, std::cerr);
    if (args.size() == 5 && args[0] == "doc" && args[1] == "setvar")
        return penroost::DocSetVar(args[2], args[3], args[4], std::cerr);
    if (args.size() != 4 || args[0] != "archive" || args[1] != "dump")
        return Usage(std::cerr, 2);
    std::ifstream in(args[3], std::ios::binary);
    if (!in) {
        std::cerr << "penroost-run: cannot read " << args[3] << "\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const int rc = penroost::DumpArchive(args[2], bytes, std::cout, error);
    if (rc == 1) {
        std::cerr << "penroost-run: " << error << "\n";
        return 2;
    }
    if (rc != 0) {
        std::cerr << "penroost-run: " << args[3] << " does not hold a " << args[2] << " record: " << error
                  << "\n";
        return 1;
    }
    return 0;
}
