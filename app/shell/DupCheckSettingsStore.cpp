// The duplicate check's option table in the program's settings.
#include "DupCheckSettingsStore.h"

#include "COptionsPropSheet.h"

namespace {
constexpr char kSection[] = "DuplicateCheck";
}

bool CDupCheckSettingsStore::Get(const std::string &name, std::string &value) {
    // An absent name returns false and leaves the caller's value untouched. The lookup comes first
    // because the empty default below could not tell a missing value from a stored empty one.
    if (!optset::Has(kSection, name))
        return false;
    value = optset::GetString(kSection, name, std::string());
    return true;
}

void CDupCheckSettingsStore::Set(const std::string &name, const std::string &value) {
    optset::SetString(kSection, name, value);
}

void CDupCheckSettingsStore::Remove(const std::string &name) {
    optset::Remove(kSection, name);
}
