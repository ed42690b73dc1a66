// Whether an online search is running. The online search windows register a probe while they
// exist; operations that must not pull a database from under a running search (closing every
// database) ask first.
//
// Thread: user-interface thread.
#pragma once

#include <vector>

class COnlineSearchProbe {
public:
    virtual ~COnlineSearchProbe() = default;
    virtual bool IsOnlineSearchRunning() const = 0;
};

// Registers `probe` for its lifetime (the registration ends with the object).
class COnlineSearchProbeRegistration {
public:
    explicit COnlineSearchProbeRegistration(const COnlineSearchProbe &probe);
    ~COnlineSearchProbeRegistration();
    COnlineSearchProbeRegistration(const COnlineSearchProbeRegistration &) = delete;
    COnlineSearchProbeRegistration &operator=(const COnlineSearchProbeRegistration &) = delete;

private:
    const COnlineSearchProbe &m_probe;
};

// True when any registered probe reports a running search.
bool IsAnyOnlineSearchRunning();
