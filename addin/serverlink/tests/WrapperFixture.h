// A fresh CVLServerWrapper for each test over the link that `Base`'s fixture serves (a
// scripted one or the real program); what a test may change is put back after it.
#pragma once

#include "RefTypesXml.h"
#include "VLServerWrapper.h"

namespace penroost::test {

template <class Base> class WrapperTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        wrapper = WT::TCounted<WT::IServer>::Adopt(CreateVLServerWrapper());
    }
    void TearDown() override {
        wrapper.Reset();
        SetActiveLayoutSource({});
        SetCurrentServerFactory(nullptr);
        ResetRefTypes();
        Base::TearDown();
    }
    CVLServerWrapper &Wrapper() { return *static_cast<CVLServerWrapper *>(wrapper.Get()); }

    WT::TCounted<WT::IServer> wrapper;
};

} // namespace penroost::test
