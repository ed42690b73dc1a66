// Input sources of the import engine: a window of at most 32,766 bytes over a
// text file, a NUL-terminated text or an in-memory file, with searches for
// filter texts and patterns that run over the whole input window by window.
//
// Contract: a source never holds more than its window. Open returns 0 or a
// status (6026 file missing, 6027 cannot be opened, 6020 no memory). Positions
// are byte offsets into the input (32-bit: inputs up to 2 GiB). A search
// result is an input position or -1. The text and stream a source reads are
// borrowed and must outlive it. Not thread-safe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "CapBuffer.h"

class CCapSourceData : public CCapBuffer {
public:
    static constexpr int kMaxWindow = 32766;

    ~CCapSourceData() override = default;
    // Allocates the window and loads it at the window offset; 0 or 6020.
    virtual int Init();
    virtual void Close() {}
    virtual std::string GetName() const { return std::string(); }
    virtual int GetSize() const { return fLength; }
    // Fills the window from an input position; the bytes loaded.
    virtual int ReadWindow(int position) { return 0; }

    void MoveTo(int position);
    void Reload(int position);
    int FindText(int from, int to, const uint8_t *pattern, int n, int *matchLength);
    int FindText(int from, int to, const CCapBuffer &pattern, int *matchLength) {
        return FindText(from, to, pattern.Data(), pattern.Length(), matchLength);
    }
    int FindPattern(int from, int to, const CCapCharRun &run, int *matchLength);

    int WindowOffset() const { return fWindowOffset; }
    int WindowEnd() const { return fWindowOffset + fLength; }
    bool HasWindow() const { return fData != nullptr && fCapacity > 0; }

protected:
    int fWindowOffset = 0;

private:
    template <typename SearchFn> int SearchInput(int from, int to, int overlap, SearchFn search);
};

class CCapSourceFile : public CCapSourceData {
public:
    ~CCapSourceFile() override { Close(); }
    int Open(const std::string &path);
    void Close() override;
    std::string GetName() const override { return fPath; }
    int GetSize() const override { return fSize; }
    int ReadWindow(int position) override;

private:
    std::FILE *fFile = nullptr;
    std::string fPath;
    int fSize = 0;
};

class CCapSourceBuffer : public CCapSourceData {
public:
    int Open(const char *text);
    int GetSize() const override { return fSize; }
    int ReadWindow(int position) override;

private:
    const char *fText = nullptr;
    int fSize = 0;
};

// An in-memory file that may grow between calls (more text arriving).
class CCapSourceStream : public CCapSourceData {
public:
    int Open(const std::string *stream, int start);
    int GetSize() const override { return fStream ? static_cast<int>(fStream->size()) : 0; }
    int ReadWindow(int position) override;

private:
    const std::string *fStream = nullptr;
};
