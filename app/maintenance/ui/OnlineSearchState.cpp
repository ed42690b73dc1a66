// The registered online-search probes.
#include "OnlineSearchState.h"

#include <algorithm>

namespace {
// Keeps the probes of the living registrations and asks them in turn until one reports a search;
// with none the answer is false. The list is created on first use, so even a registration with
// static lifetime finds it ready.
std::vector<const COnlineSearchProbe *> &Probes() {
    static std::vector<const COnlineSearchProbe *> probes;
    return probes;
}
} // namespace

COnlineSearchProbeRegistration::COnlineSearchProbeRegistration(const COnlineSearchProbe &probe)
    : m_probe(probe) {
    Probes().push_back(&m_probe);
}

COnlineSearchProbeRegistration::~COnlineSearchProbeRegistration() {
    auto &probes = Probes();
    probes.erase(std::remove(probes.begin(), probes.end(), &m_probe), probes.end());
}

bool IsAnyOnlineSearchRunning() {
    const auto &probes = Probes();
    return std::any_of(probes.begin(), probes.end(),
                       [](const COnlineSearchProbe *p) { return p->IsOnlineSearchRunning(); });
}
