// Input sources of the import engine: a window of at most 32,766 bytes over a
// text file, a NUL-terminated text or an in-memory file, with searches for
// filter texts and patterns that run over the whole input window by window.
//
// Contract: a source never holds more than its window. Open returns 0 or a
// status (6026 file missing, 6027 cannot be opened, 6020 no memory; a file
// opens only when it is a regular file, of any size). Positions are 64-bit byte
// offsets into the input as the engine sees it; the window itself is small, so
// offsets within it are int. A search result is an input position or -1. The
// text and stream a source reads are borrowed and must outlive it. Not
// thread-safe.
//
// Text files and texts in UTF-8 (CapUtf8Text.h) are converted to Windows-1252
// as they are read: positions and sizes then count converted bytes, one per
// character, and characters that Windows-1252 cannot hold read as "?".
// Other input passes byte for byte. An in-memory file always passes byte for
// byte: its caller goes on from the positions the engine hands back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "CapBuffer.h"
#include "CapUtf8Text.h"

class CCapSourceData : public CCapBuffer {
public:
    static constexpr int kMaxWindow = 32766;

    ~CCapSourceData() override = default;
    // Allocates the window and loads it at the window offset; 0 or 6020.
    virtual int Init();
    virtual void Close() {}
    virtual std::string GetName() const { return std::string(); }
    virtual int64_t GetSize() const { return fLength; }
    // Fills the window from an input position; the bytes loaded.
    virtual int ReadWindow(int64_t position) { return 0; }

    void MoveTo(int64_t position);
    void Reload(int64_t position);
    int64_t FindText(int64_t from, int64_t to, const uint8_t *pattern, int n, int *matchLength);
    int64_t FindText(int64_t from, int64_t to, const CCapBuffer &pattern, int *matchLength) {
        return FindText(from, to, pattern.Data(), pattern.Length(), matchLength);
    }
    int64_t FindPattern(int64_t from, int64_t to, const CCapCharRun &run, int *matchLength);

    // True when the input was found to be UTF-8 and is read converted.
    bool IsUtf8() const { return fUtf8 != nullptr; }
    // Characters read as "?" between two input positions (`to` exclusive).
    int CountReplaced(int64_t from, int64_t to);

    int64_t WindowOffset() const { return fWindowOffset; }
    int64_t WindowEnd() const { return fWindowOffset + fLength; }
    bool HasWindow() const { return fData != nullptr && fCapacity > 0; }

protected:
    // The raw bytes of the input from an offset: the count read, 0 at the end.
    virtual int ReadRaw(int64_t offset, uint8_t *out, int n) { return 0; }
    // Decides whether the input of rawSize bytes is UTF-8; the input size.
    int64_t ExamineInput(int64_t rawSize);
    // Fills the window from a position of the converted input.
    int ReadConverted(int64_t position);
    // Fills the window from a position of an input of `size` bytes read through ReadRaw
    // (converted when it is UTF-8); 0 outside the input.
    int ReadInputWindow(int64_t position, int64_t size);

    int64_t fWindowOffset = 0;
    std::unique_ptr<CCapUtf8Text> fUtf8;

private:
    template <typename SearchFn> int64_t SearchInput(int64_t from, int64_t to, int overlap, SearchFn search);
};

class CCapSourceFile : public CCapSourceData {
public:
    ~CCapSourceFile() override { Close(); }
    int Open(const std::string &path);
    void Close() override;
    std::string GetName() const override { return fPath; }
    int64_t GetSize() const override { return fSize; }
    int ReadWindow(int64_t position) override;

protected:
    int ReadRaw(int64_t offset, uint8_t *out, int n) override;

private:
    std::FILE *fFile = nullptr;
    std::string fPath;
    int64_t fRawSize = 0;
    int64_t fSize = 0;
};

class CCapSourceBuffer : public CCapSourceData {
public:
    int Open(const char *text);
    int64_t GetSize() const override { return fSize; }
    int ReadWindow(int64_t position) override;

protected:
    int ReadRaw(int64_t offset, uint8_t *out, int n) override;

private:
    const char *fText = nullptr;
    int64_t fRawSize = 0;
    int64_t fSize = 0;
};

// An in-memory file that may grow between calls (more text arriving).
class CCapSourceStream : public CCapSourceData {
public:
    int Open(const std::string *stream, int64_t start);
    int64_t GetSize() const override { return fStream ? static_cast<int64_t>(fStream->size()) : 0; }
    int ReadWindow(int64_t position) override;

private:
    const std::string *fStream = nullptr;
};
