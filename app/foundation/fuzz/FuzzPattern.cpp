// libFuzzer target: the first line of the input is a pattern, the rest a text
// to search; a library text with the same bytes is loaded beside it.
#include <cstdint>
#include <string>

#include "TTxPatternLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t eol = input.find('\n');
    std::string pattern = input.substr(0, eol);
    std::string text = eol == std::string::npos ? std::string() : input.substr(eol + 1);
    TTxPatternLib lib;
    int err = 0, line = 0;
    if (!input.empty())
        LoadPatternLibrary(&lib, input.c_str(), 0, static_cast<int>(input.size()) - 1, &err, &line);
    TTxPattern p;
    if (p.Compile(pattern.c_str(), &lib) == 0 && !text.empty() && text.size() < 64) {
        int s = 0, e = 0;
        std::unique_ptr<TTxParsing> tree;
        p.Search(text.data(), 0, static_cast<int>(text.size()) - 1, &s, &e, &tree);
    }
    return 0;
}
