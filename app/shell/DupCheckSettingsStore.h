// The duplicate check's option table kept in the program's settings: section
// "DuplicateCheck" below the program's settings key.
#pragma once

#include "DupCheck.h"

class CDupCheckSettingsStore : public IDupCheckSettingsStore {
public:
    bool Get(const std::string &name, std::string &value) override;
    void Set(const std::string &name, const std::string &value) override;
    void Remove(const std::string &name) override;
};
