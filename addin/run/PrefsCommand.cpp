#include "PrefsCommand.h"

#include "PreferenceKeys.h"

namespace penroost {

int PrefsDump(std::ostream &out) {
    // One line per key, tab-separated: key, class, default, stored form of the default, and
    // the value stored now ("not stored" when there is none).
    out << "# key\tclass\tdefault\tstored form\tnow\n";
    for (const PreferenceKeyInfo &k : DescribePreferenceKeys())
        out << k.section << "\\" << k.name << "\t" << k.className << "\t" << k.defaultText << "\t"
            << k.storedForm << "\t" << (k.stored ? k.storedText : std::string("not stored")) << "\n";
    return 0;
}

} // namespace penroost
