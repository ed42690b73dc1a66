// The base import display (progress arithmetic only) and the import log file.
#include "CapDisplay.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "CapFolders.h"
#include "CapStatus.h"

int CCapDisplay::SetProgressMax(int n) {
    fMaximum = std::max(0, n);
    return fMaximum;
}

// Keeps the value within 0 and fMaximum: with a maximum of 10, 15 gives 10 and -3 gives 0. Until
// SetProgressMax has set a maximum above 0, the value stays 0.
int CCapDisplay::SetProgress(int n) {
    n = std::max(0, n);
    fValue = std::min(fMaximum, n);
    return fValue;
}

std::string CCapLogFile::GetText(int code) const {
    return CapStatusText(code);
}

std::string CCapLogFile::GetPath() {
    std::string path = "import.log";
    PrependTempFolder(path);
    return path;
}

void CCapLogFile::Begin() {
    if (!fFile) {
        fFile = CreateTempFile(GetPath());
        if (!fFile)
            return;
    }
    char when[128] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // strftime leaves the buffer undefined when it returns 0, so it is emptied again before it is
    // appended to the title.
    if (::localtime_r(&now, &local) && std::strftime(when, sizeof when, "%c", &local) == 0)
        when[0] = 0;
    WriteTextLine(GetText(kCapLogTitle) + " - " + when);
    WriteLine(nullptr, 0);
}

void CCapLogFile::Write(const char *bytes, int n) {
    n &= 0xFFFF; // counts are 16-bit, as the engine hands them over
    if (!fFile || !bytes || n == 0)
        return;
    std::fwrite(bytes, 1, static_cast<size_t>(n), fFile);
    fWritten = true;
}

// Write keeps only the low 16 bits of a count, so 65536 bytes in one call would write nothing.
// 70000 bytes go out as 32767, 32767 and 4466, followed by one line end.
void CCapLogFile::WriteLine(const char *bytes, int n) {
    if (!fFile)
        return;
    if (bytes && n > 0) {
        // Lines longer than a 16-bit count are written in pieces.
        while (n > 0) {
            int piece = std::min(n, 32767);
            Write(bytes, piece);
            bytes += piece;
            n -= piece;
        }
    }
    std::fwrite("\r\n", 1, 2, fFile);
}

// Clearing fFile lets the destructor call this again after an explicit Close, and lets Begin open
// the log anew.
void CCapLogFile::Close() {
    if (fFile)
        std::fclose(fFile);
    fFile = nullptr;
}

bool DeleteImportLog() {
    return std::remove(CCapLogFile::GetPath().c_str()) == 0;
}
