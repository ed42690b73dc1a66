// Strategy files: saved search strategies, one ".prm" file each in a strategies folder.
// CRTEStrategiesLow lists the folder, loads a strategy into its line buffer, saves the
// buffer as a new file and deletes strategies. It reads the current format and the older
// fixed-record format (whose connector and field codes it converts) and writes the
// current one:
//
//   current: 0 | " 8.00" NUL | name, 21 bytes zero-filled | line count n (1 byte) |
//            n x (connector, line kind, field code, text NUL)
//   older:   version length m (not 0) | version text | line kind at 21 | 16-bit line
//            count at 22 | from 24, 319-byte records: old connector, old field code,
//            unused, text NUL
//
// Contract: a file with more than 16 lines, a text without its terminating NUL inside
// the file (or, in the older format, inside its record) or an unknown old connector is
// rejected and leaves the line buffer empty. New files are created exclusively, so an
// existing file is never overwritten. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sRTESParamInfo {
    uint8_t connector = 2;
    uint8_t kind = 1;
    uint8_t code = 0;
    std::string text;
};

struct CRTEStratFileInfo {
    std::string path;
    std::string version;
    uint32_t length = 0;
};

class CRTEStrategiesLow {
public:
    static constexpr int kMaxLines = 16;
    static constexpr size_t kNameChars = 20;
    static constexpr const char *kVersion = " 8.00";

    virtual ~CRTEStrategiesLow() = default;

    bool SetFolder(const std::string &folder);
    const std::string &GetFolder() const { return fFolder; }
    bool GetFirstName(std::string &name);
    bool GetNextName(std::string &name);
    bool IsNameFree(const std::string &name) const;
    // True when the file was read whole and its lines are in the buffer.
    bool LoadStrategy(const std::string &name);
    bool GetFirstLine(int &connector, int &kind, int &code, std::string &text);
    bool GetNextLine(int &connector, int &kind, int &code, std::string &text);
    void SetFirstLine(int connector, int kind, int code, const std::string &text);
    // False when the buffer is full.
    bool AddLine(int connector, int kind, int code, const std::string &text);
    // Writes a new file; `path` (when given) receives its path.
    bool SaveStrategy(const std::string &name, std::string *path = nullptr);
    bool DeleteStrategy(const std::string &name);

    // The bytes of a strategy in the current format (used by SaveStrategy).
    static std::vector<uint8_t> Encode(const std::string &name, const std::vector<sRTESParamInfo> &lines);
    // Reads either format; false when the bytes are rejected.
    static bool Decode(const std::vector<uint8_t> &bytes, const std::string &version,
                       std::vector<sRTESParamInfo> &lines);
    // The file's base name for a strategy name: up to 8 letters in capitals.
    static std::string BaseName(const std::string &name);

private:
    bool CheckFolder(const std::string &folder, std::string &resolved) const;
    void List();

    std::vector<std::string> fNames;
    std::map<std::string, CRTEStratFileInfo> fFiles;
    std::vector<sRTESParamInfo> fLines;
    size_t fCursor = 0;
    size_t fNamePos = 0;
    std::string fFolder;
};
