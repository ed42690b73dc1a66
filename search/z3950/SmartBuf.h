// Small value types of the Z39.50 engine: a growable zero-filled byte buffer, the bit
// set that holds a host's option flags (with its archived text form), a countdown
// timer in whole seconds, and text helpers. Not thread-safe; each owner uses its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

class CArchiveReader;
class CArchiveWriter;

class CSmartBuf {
public:
    explicit CSmartBuf(uint32_t size = 0);
    CSmartBuf(const CSmartBuf &) = delete;
    CSmartBuf &operator=(const CSmartBuf &) = delete;
    virtual ~CSmartBuf();
    virtual void Clear() { m_length = 0; }

    // 1 on success, 0 when memory could not be had (the old block stays).
    int Resize(uint32_t size);
    unsigned char &ByteAt(uint32_t index) { return m_data[index]; }
    unsigned char ByteAt(uint32_t index) const { return m_data[index]; }
    void AppendByte(unsigned char b);
    void CopyFrom(const CSmartBuf &other);

    unsigned char *Data() { return m_data; }
    const unsigned char *Data() const { return m_data; }
    uint32_t Capacity() const { return m_capacity; }
    uint32_t Length() const { return m_length; }
    void SetLength(uint32_t n) { m_length = n; }

protected:
    bool GrowTo(uint32_t needed); // doubling, as AppendByte does

    unsigned char *m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
};

class CMyBitmap : public CSmartBuf {
public:
    explicit CMyBitmap(uint32_t bits = 0);
    void Clear() override {
        CSmartBuf::Clear();
        m_bitCount = 0;
    }
    void SetBit(uint32_t i, int value);
    bool GetBit(uint32_t i) const;
    void SetAll(int value);
    void CopyFrom(const CMyBitmap &other);
    uint32_t BitCount() const { return m_bitCount; }

    // Archived text form: two bytes of bit count (high, low) and every buffer byte,
    // each byte b written as the two characters 0x80|(b>>1), 0x80|(b&1).
    void Store(CArchiveWriter &ar) const;
    void Load(CArchiveReader &ar); // throws CArchiveError
    std::string ToText() const;
    void FromText(const std::string &s);

private:
    uint32_t m_bitCount = 0;
};

class CountdownTimer {
public:
    CountdownTimer() = default;
    explicit CountdownTimer(int32_t duration) : m_start(Now()), m_duration(duration) {}
    void Start(int32_t duration) {
        m_duration = duration;
        m_start = Now();
    }
    void Start() { m_start = Now(); }
    void Reset() { m_start = 0; }
    bool IsStarted() const { return m_start != 0; }
    int64_t Elapsed() const { return IsStarted() ? Now() - m_start : 0; }
    bool IsExpired() const { return IsStarted() ? Now() - m_start >= m_duration : m_duration <= 0; }
    int64_t Remaining() const {
        if (!IsStarted())
            return m_duration;
        return IsExpired() ? 0 : m_duration - Elapsed();
    }
    // For tests: pretend the timer was started `secondsAgo` seconds ago.
    void StartedAgo(int64_t secondsAgo) { m_start = Now() - secondsAgo; }

    static int64_t Now();

private:
    int64_t m_start = 0;
    int32_t m_duration = 0;
};

// Text in front of the first delimiter outside back-quotes; removes it and the
// delimiter from `text`. Without a delimiter the whole text is returned.
std::string NextToken(std::string &text, const std::string &delimiters);
// atoi over the first `count` characters.
int ParseNumber(const char *chars, size_t count);
std::string FormatNumber(int n);
