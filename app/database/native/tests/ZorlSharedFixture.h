// A fresh database opened in shared mode for each test, with short lock waits and change polls
// so that two processes meet quickly; the usual limits come back after the test.
#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlEngine.h"
#include "database/testsupport/ZorlTestSupport.h"

class ZorlSharedFixture : public ::testing::Test {
protected:
    explicit ZorlSharedFixture(std::string name) : fName(std::move(name)) {}
    void SetUp() override {
        SetSharingMode(1);
        fBase = fScratch.Path(fName);
        TZorlDataBase db;
        db.SetPath(fBase);
        ASSERT_EQ(db.Create(4), 0);
        ASSERT_EQ(db.Close(), 0);
        SetSharingMode(2);
        TZorlLockFile::SetWaitLimitMs(2000);
        TZorlDBMChangeLogMgr::SetPollIntervalMs(0);
    }
    void TearDown() override {
        SetSharingMode(1);
        TZorlLockFile::SetWaitLimitMs(30000);
        TZorlDBMChangeLogMgr::SetPollIntervalMs(5000);
    }
    ZorlScratch fScratch;
    std::string fBase;

private:
    std::string fName;
};
