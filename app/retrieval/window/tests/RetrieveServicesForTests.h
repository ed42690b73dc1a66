// The retrieval services a window test starts from: fresh, over the test's list of open
// databases, with each retrieval step the window shows recorded.
#pragma once

#include <vector>

#include "CRetrieveServices.h"

inline CRetrieveServices &FreshRetrieveServices(CDBHDatabaseList *list, std::vector<int> &shownSteps) {
    CRetrieveServices &s = RetrieveServices();
    s = CRetrieveServices{};
    s.list = list;
    s.showRetrievalStep = [&shownSteps](int step) { shownSteps.push_back(step); };
    return s;
}
