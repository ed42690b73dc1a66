// One running filter editor per user: the first `ostrel` owns a per-user name on
// the session bus and serves hand-overs; a later `ostrel` passes the filters named
// on its command line (as full paths) to it and ends. Only processes of the same
// user are served, and one hand-over carries at most kMaxHandOverFiles paths of
// kMaxHandOverBytes bytes in all; a larger one is refused with an error answer.
//
// Contract: needs ComInitialize on the user-interface thread first; without a bus
// every instance runs alone. Files handed over before the program is ready are
// kept until Serve. User-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CSingleInstanceGuard.h"

constexpr size_t kMaxHandOverFiles = 64;
constexpr size_t kMaxHandOverBytes = 64 * 1024;

class COstrelInstance {
public:
    using Opener = std::function<void(const std::string &path)>;

    // "org.vellicor.Ostrel.u<uid>"; VELLICOR_OSTREL_INSTANCE replaces it (tests).
    static std::string DefaultName();

    explicit COstrelInstance(std::string busName = DefaultName());
    CSingleInstanceGuard::Result Acquire();
    // From now on (and for what already arrived) handed-over files go to `open`.
    void Serve(Opener open);
    // As a second instance: hands the files over; true when the first took them.
    bool HandOver(const std::vector<std::string> &files, int timeoutMs);

private:
    void Received(const std::vector<std::string> &files);
    CSingleInstanceGuard m_guard;
    Opener m_open;
    std::vector<std::string> m_pending;
};

// A command-line file name as a full path (the first instance runs elsewhere).
std::string FullPathOf(const std::string &name);
