// AutomationFixture: a test with the in-memory program installed as the automation host and
// the automation runtime initialised without a bus (timers and in-process objects only).
#pragma once

#include <gtest/gtest.h>

#include "AutomationTestHost.h"
#include "CitationRecords.h"
#include "ComRuntime.h"

class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override {
        vlcom::InitOptions options;
        options.connectBus = false;
        options.reporter = [](const std::string &) {};
        vlcom::ComInitialize(options);
        SetAutomationHost(&host);
        host.stylesFolder = std::string(VL_SHIPPED_STYLES) + "/";
        db = host.AddDatabase("Library");
    }
    void TearDown() override {
        RemoveAllDocumentRecordCaches();
        SetAutomationHost(nullptr);
        vlcom::ComUninitialize();
    }
    uint32_t Add(const FixtureFields &fields) { return host.ViewNumber(*db, host.AddReference(*db, fields)); }

    AutomationTestHost host;
    CDBHMemoryDatabase *db = nullptr;
};
