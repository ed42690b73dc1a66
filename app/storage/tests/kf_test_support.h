// Shared test support: an engine instance of its own per test in a scratch folder, and
// checkers of the on-disk invariants of B-trees and chunked data files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kf_engine.h"
#include "kf_internal.h"

class KfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Start(int nodeBuffers = 120, int fileCount = 252, int sectors = 16, int dataBuffers = 20);
    std::string Path(const std::string &name) const { return (dir / name).string(); }
    std::string StatusLog() const;
    std::vector<uint8_t> ReadBytes(const std::string &name) const;
    void WriteBytes(const std::string &name, const std::vector<uint8_t> &bytes) const;

    std::filesystem::path dir;
    std::string instance;
    std::vector<std::string> messages;
};

// Walks every level of an index and checks order, links, high keys, separators and the
// entry count. Reports failures through gtest; returns the number of keys in the leaves.
long CheckIndexInvariants(int fileNo);

// Walks the chunks of a variable-length data file (or superfile host) from its header node
// to its logical end and checks marks and lengths; free chunks must match the free-space
// index. Returns the number of active chunks.
long CheckChunkInvariants(int fileNo);

// Key helpers.
std::vector<uint8_t> PaddedKey(const std::string &text, size_t length, char pad = ' ');
// `lead` and `n` in `digits` digits, blank-padded to `length`: keys that sort as their numbers.
std::vector<uint8_t> NumberedKey(char lead, unsigned n, int digits, size_t length);
