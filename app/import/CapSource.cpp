// Input sources: the window over a file, a text or an in-memory file, the
// searches that reload the window with an overlap so that a match crossing a
// window's end is found in the next window, and the converted reading of
// UTF-8 files and texts.
#include "CapSource.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CapModel.h"
#include "CapStatus.h"

int CCapSourceData::Init() {
    int64_t size = GetSize();
    if (size < 1)
        return 0;
    int window = size > kMaxWindow - 1 ? kMaxWindow : static_cast<int>(size);
    while (window > 0) {
        if (Reserve(window))
            break;
        window -= 4096;
    }
    if (window <= 0 || !fData) {
        Close();
        return kCapNoMemory;
    }
    if (fWindowOffset >= 0 && fWindowOffset < size)
        Reload(fWindowOffset);
    return 0;
}

void CCapSourceData::Reload(int64_t position) {
    if (position < 0 || position >= GetSize() || !fData)
        return;
    fWindowOffset = position;
    fPosition = 0;
    fLength = std::max(0, std::min(ReadWindow(position), fCapacity));
}

void CCapSourceData::MoveTo(int64_t position) {
    if (position >= fWindowOffset && position < fWindowOffset + fLength)
        fPosition = static_cast<int>(position - fWindowOffset);
    else if (position >= 0 && position < GetSize())
        Reload(position);
}

template <typename SearchFn>
int64_t CCapSourceData::SearchInput(int64_t from, int64_t to, int overlap, SearchFn search) {
    int64_t size = GetSize();
    if (to < 0 || to >= size)
        to = size - 1;
    if (from < 0)
        from = 0;
    if (from >= size || !fData)
        return -1;
    MoveTo(from);
    for (;;) {
        // Window offsets: from and to clamped to the window, so they fit an int.
        int wfrom = static_cast<int>(std::max<int64_t>(0, from - fWindowOffset));
        int wto = static_cast<int>(std::min<int64_t>(to - fWindowOffset, fLength - 1));
        if (wfrom <= wto) {
            int p = search(wfrom, wto);
            if (p >= 0)
                return fWindowOffset + p;
        }
        int64_t windowEnd = fWindowOffset + fLength;
        if (windowEnd > to || windowEnd >= size || fLength == 0)
            return -1;
        int64_t next = windowEnd - overlap;
        // An overlap as large as the window would load the same window again:
        // go on from the window's end so that the search always ends.
        if (next <= fWindowOffset)
            next = windowEnd;
        Reload(next);
        if (fWindowOffset != next)
            return -1;
    }
}

int64_t CCapSourceData::FindText(int64_t from, int64_t to, const uint8_t *pattern, int n, int *matchLength) {
    *matchLength = 0;
    if (n <= 0)
        return -1;
    return SearchInput(from, to, n + 5, [&](int f, int t) { return Find(f, t, pattern, n, matchLength); });
}

int64_t CCapSourceData::FindPattern(int64_t from, int64_t to, const CCapCharRun &run, int *matchLength) {
    *matchLength = 0;
    if (run.IsEmpty())
        return -1;
    return SearchInput(from, to, run.GetMaxLength(),
                       [&](int f, int t) { return FindRun(f, t, run, matchLength); });
}

int64_t CCapSourceData::ExamineInput(int64_t rawSize) {
    auto read = [this](int64_t offset, uint8_t *out, int n) { return ReadRaw(offset, out, n); };
    fUtf8 = CCapUtf8Text::Examine(rawSize, read);
    return fUtf8 ? fUtf8->Size() : rawSize;
}

int CCapSourceData::ReadConverted(int64_t position) {
    if (!fUtf8 || !fData)
        return 0;
    auto read = [this](int64_t offset, uint8_t *out, int n) { return ReadRaw(offset, out, n); };
    return fUtf8->Decode(position, fData, fCapacity, read);
}

int CCapSourceData::CountReplaced(int64_t from, int64_t to) {
    if (!fUtf8 || fUtf8->ReplacedCount() == 0)
        return 0;
    auto read = [this](int64_t offset, uint8_t *out, int n) { return ReadRaw(offset, out, n); };
    return static_cast<int>(std::min<int64_t>(fUtf8->ReplacedBetween(from, to, read), INT32_MAX));
}

int CCapSourceFile::Open(const std::string &path) {
    Close();
    fPath = path;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return kCapTextFileNotFound;
    if (S_ISDIR(st.st_mode))
        return kCapTextFileOpenError;
    // Opened without waiting, so that a named pipe or a device never holds
    // the import up; only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return kCapTextFileOpenError;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kCapTextFileNotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fFile = ::fdopen(fd, "rb");
    if (!fFile) {
        ::close(fd);
        return kCapTextFileOpenError;
    }
    fRawSize = st.st_size;
    fSize = ExamineInput(fRawSize);
    if (!fUtf8) {
        // Text holds hardly any NUL bytes: input in which they are common
        // is UTF-16 without its byte-order mark, UTF-32 or no text at all.
        std::vector<uint8_t> head(kMaxWindow);
        int n = ReadRaw(0, head.data(), kMaxWindow);
        if (n > 0 && std::count(head.begin(), head.begin() + n, 0) * 8 > n) {
            Close();
            return kCapTextFileUndecodable;
        }
    }
    fWindowOffset = 0;
    return Init();
}

void CCapSourceFile::Close() {
    if (fFile)
        std::fclose(fFile);
    fFile = nullptr;
}

int CCapSourceData::ReadInputWindow(int64_t position, int64_t size) {
    if (position < 0 || position >= size)
        return 0;
    if (fUtf8)
        return ReadConverted(position);
    return ReadRaw(position, fData, static_cast<int>(std::min<int64_t>(fCapacity, size - position)));
}

int CCapSourceFile::ReadWindow(int64_t position) {
    return fFile ? ReadInputWindow(position, fSize) : 0;
}

int CCapSourceFile::ReadRaw(int64_t offset, uint8_t *out, int n) {
    if (!fFile || offset < 0 || offset >= fRawSize || n <= 0)
        return 0;
    if (::fseeko(fFile, static_cast<off_t>(offset), SEEK_SET) != 0)
        return 0;
    size_t want = static_cast<size_t>(std::min<int64_t>(n, fRawSize - offset));
    return static_cast<int>(std::fread(out, 1, want, fFile));
}

int CCapSourceBuffer::Open(const char *text) {
    fText = text;
    size_t n = text ? std::strlen(text) : 0;
    fRawSize = static_cast<int64_t>(n);
    fSize = ExamineInput(fRawSize);
    fWindowOffset = 0;
    return Init();
}

int CCapSourceBuffer::ReadWindow(int64_t position) {
    return fText ? ReadInputWindow(position, fSize) : 0;
}

int CCapSourceBuffer::ReadRaw(int64_t offset, uint8_t *out, int n) {
    if (!fText || offset < 0 || offset >= fRawSize || n <= 0)
        return 0;
    int count = static_cast<int>(std::min<int64_t>(n, fRawSize - offset));
    std::memcpy(out, fText + offset, static_cast<size_t>(count));
    return count;
}

int CCapSourceStream::Open(const std::string *stream, int64_t start) {
    fStream = stream;
    fWindowOffset = std::max<int64_t>(0, start);
    return Init();
}

int CCapSourceStream::ReadWindow(int64_t position) {
    if (!fStream || position < 0 || position >= GetSize())
        return 0;
    int n = static_cast<int>(std::min<int64_t>(fCapacity, GetSize() - position));
    std::memcpy(fData, fStream->data() + position, static_cast<size_t>(n));
    return n;
}
