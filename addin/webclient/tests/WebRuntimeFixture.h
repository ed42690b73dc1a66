// A settings sandbox whose XDG_RUNTIME_DIR is its own "run" folder (made 0700), where the web
// session keeps the files it shares between processes.
#pragma once

#include "AddinTestEnv.h"

#include <memory>
#include <string>
#include <sys/stat.h>

class WebRuntimeTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        run = dir / "run";
        ::mkdir(run.c_str(), 0700);
        runtime = std::make_unique<vltest::ScopedEnv>("XDG_RUNTIME_DIR", run.c_str());
    }
    void TearDown() override {
        runtime.reset();
        AddinSettingsTest::TearDown();
    }

    std::string run;
    std::unique_ptr<vltest::ScopedEnv> runtime;
};
