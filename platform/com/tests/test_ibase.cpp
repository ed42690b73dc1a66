// Reference counting of the interface roots: creation at 0, AddRef/Release, deletion at zero,
// and the holder that releases exactly once.
#include <gtest/gtest.h>

#include "IBase.h"
#include "IBaseKestrelwood.h"

namespace {

// Counts destructions so that a test sees exactly when an object goes.
struct Probe : public IBase {
    explicit Probe(int *deaths) : m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }
    // Borrowed from the test's stack: the destructor writes through it, so the counter must
    // outlive the probe.
    int *m_deaths;
};

TEST(IBaseTest, NewObjectStartsAtZeroAndDiesOnLastRelease) {
    int deaths = 0;
    auto *p = new CBaseObject<Probe>(&deaths);
    // Creation hands out no reference; the AddRef that follows takes the first one.
    EXPECT_EQ(p->GetRefCount(), 0);
    EXPECT_EQ(p->AddRef(), 1);
    EXPECT_EQ(p->Release(), 0);
    // Read from the test's own counter, since p dangles once Release has returned 0.
    EXPECT_EQ(deaths, 1);
}

TEST(IBaseTest, TwoReferencesOneReleaseKeepsObject) {
    int deaths = 0;
    auto *p = new CBaseObject<Probe>(&deaths);
    p->AddRef();
    p->AddRef();
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(IBaseTest, HolderOfNullDoesNothing) {
    CBasePtr<IBase> holder;
    EXPECT_FALSE(holder);
    holder.Reset();
    SUCCEED();
}

TEST(IBaseTest, HolderReleasesExactlyOnce) {
    int deaths = 0;
    {
        auto *p = new CBaseObject<Probe>(&deaths);
        p->AddRef();
        // The holder adopts the reference taken by AddRef instead of adding one. The count stays
        // 1, so the single Release at the end of the block destroys the probe.
        CBasePtr<IBase> holder(p);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(IBaseTest, AssigningToHolderReleasesThePreviousPointer) {
    int deaths = 0;
    auto *a = new CBaseObject<Probe>(&deaths);
    auto *b = new CBaseObject<Probe>(&deaths);
    a->AddRef();
    b->AddRef();
    CBasePtr<IBase> holder(a);
    // Assigning a raw pointer adopts b's reference and releases a's, which was its last, hence one
    // death here.
    holder = b;
    EXPECT_EQ(deaths, 1);
    // Detach gives the reference back without releasing it, so deaths stays at 1 and the explicit
    // Release below must end b.
    IBase *detached = holder.Detach();
    EXPECT_EQ(deaths, 1);
    detached->Release();
    EXPECT_EQ(deaths, 2);
}

TEST(IBaseTest, ShareTakesItsOwnReference) {
    int deaths = 0;
    auto *p = new CBaseObject<Probe>(&deaths);
    p->AddRef();
    {
        CBasePtr<IBase> holder;
        // Unlike construction from a raw pointer, Share adds a reference: 1 becomes 2, and the end
        // of the block brings it back to 1. That is why p may still be used afterwards.
        holder.Share(p);
        EXPECT_EQ(p->GetRefCount(), 2);
    }
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(deaths, 1);
}

struct KProbe : public Kestrelwood::IBase {
    explicit KProbe(int *deaths) : m_deaths(deaths) {}
    ~KProbe() { ++*m_deaths; }
    int *m_deaths;
};

TEST(IBaseTest, ServiceRootCountsWithRetainAndRelease) {
    int deaths = 0;
    auto *p = new Kestrelwood::CBaseObject<KProbe>(&deaths);
    EXPECT_EQ(p->GetRefCount(), 0);
    // Retain takes the place of AddRef in this root and likewise returns the new count.
    EXPECT_EQ(p->Retain(), 1);
    EXPECT_EQ(p->Retain(), 2);
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(deaths, 1);
}

} // namespace
