// The "Libraries Used" page of the format-bibliography sheets ("Databases" when this
// product serves the add-in): the libraries the document cites, for reading only.
//
// Thread: user-interface thread.
#pragma once

#include "ui_propsheet.h"

#include <string>
#include <vector>

namespace penroost {

class CLibrariesUsedPage : public CPropertyPage {
public:
    enum : UINT { kLibrariesTemplate = 5003, kDatabasesTemplate = 5259, kListId = 5061 };
    explicit CLibrariesUsedPage(bool databases);
    static void RegisterTemplates();
    BOOL OnInitDialog() override;

    std::vector<std::u16string> m_libraries;
};

} // namespace penroost
