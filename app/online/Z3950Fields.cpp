// Search fields of the chosen Z39.50 databases.
#include "Z3950Fields.h"

#include <algorithm>

namespace online {

// Sorts field names from several databases into one list without repeats and gives each a kind by
// its prefix. The prefix test is case-sensitive and looks only at the start: "Author Name" gives
// 8, "Main Author" gives 0.
int Z3950FieldKind(const std::string &name) {
    if (name.rfind("Author", 0) == 0)
        return kFieldKindAuthor;
    if (name.rfind("Subject", 0) == 0 || name.rfind("MESH", 0) == 0)
        return kFieldKindKeyword;
    return kFieldKindPlain;
}

std::vector<COnLineField> BuildZ3950FieldList(const std::vector<std::vector<std::string>> &databases) {
    std::vector<COnLineField> list;
    for (const auto &fields : databases) {
        for (const std::string &raw : fields) {
            const size_t b = raw.find_first_not_of(" \t");
            if (b == std::string::npos)
                continue;
            const std::string name = raw.substr(b, raw.find_last_not_of(" \t") + 1 - b);
            // The list is in order after each insertion, which the binary search relies on; a name
            // found at its place is a repeat.
            auto at =
                std::lower_bound(list.begin(), list.end(), name,
                                 [](const COnLineField &f, const std::string &n) { return f.name < n; });
            if (at == list.end() || at->name != name)
                list.insert(at, COnLineField{name, Z3950FieldKind(name)});
        }
    }
    return list;
}

} // namespace online
