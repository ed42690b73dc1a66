// The settings store: hierarchical keys holding typed values (string, 32-bit
// number, binary, multi-string) under three roots (current user, machine, file
// classes). Each root lives in one text file (layout in VlSettingsFile.h) that is
// rewritten atomically after every change, under an exclusive lock file, so a
// crash never loses or corrupts the settings and several processes may share it.
//
// Contract:
// - Key paths use '\' between key names ("Software\Orvid Kestrelwood\X"); leading,
//   trailing and doubled separators are ignored; "" is the root key itself. Key
//   and value names compare without regard to ASCII case and keep the case they
//   were created with. The value name "" is the key's default value.
// - Text is UTF-8 (wide overloads convert from UTF-16).
// - Every operation returns an int code from Result. A missing key or value is
//   kNotFound; a value that exists but is empty is kOk with empty content.
// - Stores are shared objects (std::shared_ptr) and are safe to use from several
//   threads; every read first picks up changes other processes have written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vl::settings {

// Result codes, numbered like the system error codes that callers test.
enum Result : int {
    kOk = 0,
    kNotFound = 2,      // no such key or value
    kAccessDenied = 5,  // root not writable, or key has subkeys on a plain delete
    kInvalidHandle = 6, // operation on a Key that was never opened
    kBadData = 13,      // value exists but has another type, or a bad name
    kWriteFault = 29,   // the file could not be written; nothing was changed
};

enum class ValueType : uint32_t { String = 1, Binary = 3, Number = 4, MultiString = 7 };

enum class Root { CurrentUser, LocalMachine, ClassesRoot };

struct Value {
    ValueType type = ValueType::String;
    std::string text;                 // String
    uint32_t number = 0;              // Number
    std::vector<uint8_t> bytes;       // Binary
    std::vector<std::string> strings; // MultiString

    static Value String(std::string_view s);
    static Value Number(uint32_t n);
    static Value Binary(std::vector<uint8_t> b);
    static Value MultiString(std::vector<std::string> list);
    bool operator==(const Value &other) const;
};

class StoreData; // the parsed tree, private to the implementation

// One root's file. Changes are written through at once unless a batch is open.
class Store {
public:
    // `filePath` is the settings file; its folder is created on first write.
    // The file gets `fileMode` (0600 keeps a user's settings private). A
    // read-only store refuses every change with kAccessDenied.
    explicit Store(std::string filePath, bool readOnly = false, unsigned fileMode = 0600);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // The process-wide store of a root. Files: "user.settings" and
    // "classes.settings" (per-user file classes) in vl::os::UserConfigFolder(),
    // "machine.settings" in vl::os::MachineConfigFolder(). The folders follow their environment
    // overrides (VELLICOR_CONFIG_DIR, VELLICOR_MACHINE_CONFIG_DIR) as they are at each
    // use, so the libraries loaded by file name (each with its own copy of this code) read
    // the program's files; ResetRoots() forgets the stores.
    // The machine root is read-only here, whoever runs the process (root included): a
    // program or test run writes only the user's files.
    static std::shared_ptr<Store> ForRoot(Root root);
    // The machine-wide settings opened for writing: for the installer alone, which sets
    // the values every user's run then reads through ForRoot(Root::LocalMachine).
    static std::shared_ptr<Store> ForMachineInstall();
    static void ResetRoots();
    static std::string DefaultFilePath(Root root);

    const std::string &FilePath() const { return m_path; }

    bool KeyExists(std::string_view keyPath);
    int CreateKey(std::string_view keyPath);
    // Deletes a key. Without `recursive`, a key that has subkeys is refused with
    // kAccessDenied. The root key cannot be deleted (kAccessDenied).
    int DeleteKey(std::string_view keyPath, bool recursive);
    int EnumSubKeys(std::string_view keyPath, std::vector<std::string> &names);
    int EnumValues(std::string_view keyPath, std::vector<std::string> &names);

    int GetValue(std::string_view keyPath, std::string_view name, Value &out);
    // Creates the key (and its parents) when missing.
    int SetValue(std::string_view keyPath, std::string_view name, const Value &value);
    int DeleteValue(std::string_view keyPath, std::string_view name);

    // Batches: changes made between BeginBatch and EndBatch are written once, at
    // EndBatch (nested batches count). The lock is not held in between, so other
    // processes' changes to the same values made meanwhile are overwritten by ours.
    void BeginBatch();
    int EndBatch();

    // Text describing the last problem met while reading the file (a damaged
    // line, an unreadable file); empty when the last read was clean. A damaged
    // file is copied to FilePath() + ".damaged" before it is first rewritten.
    std::string LastLoadError();

    // What tells one state of a settings file from another: any write (of any process)
    // replaces the file, and so its stamp.
    struct Stamp {
        bool exists = false;
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtime = 0, ctime = 0;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp StampOf(const std::string &path);

private:
    using Change = std::function<int(StoreData &)>;

    void RefreshLocked(bool force); // re-reads the file when it changed
    int Apply(Change change);       // one change, written through or batched
    // Runs read on the key's node (after a refresh, under the lock), or gives
    // kBadData / kNotFound for a bad or missing path.
    template <typename Read> int ReadNode(std::string_view keyPath, Read read);
    int WriteLocked(); // caller holds m_mutex and the lock file
    std::string LockPath() const { return m_path + ".lock"; }

    std::string m_path;
    bool m_readOnly;
    unsigned m_fileMode;
    std::mutex m_mutex;
    std::unique_ptr<StoreData> m_data;
    bool m_loaded = false;
    Stamp m_stamp;
    bool m_unreadable = false; // the file exists but could not be read
    bool m_damaged = false;    // the file had lines that did not parse
    std::string m_damagedText; // its bytes, kept to save aside before a rewrite
    std::string m_error;
    int m_batchDepth = 0;
    std::vector<Change> m_pending; // changes of the open batch, replayed on reload
};

// A handle on one key of a store, like an open registry key. Copyable; it names
// the key by path, so a key deleted elsewhere answers kNotFound afterwards.
class Key {
public:
    Key() = default;

    static int Open(Root root, std::string_view path, Key &out);
    static int Create(Root root, std::string_view path, Key &out);
    static int Open(std::shared_ptr<Store> store, std::string_view path, Key &out);
    static int Create(std::shared_ptr<Store> store, std::string_view path, Key &out);

    int OpenSubKey(std::string_view name, Key &out) const;
    int CreateSubKey(std::string_view name, Key &out) const;

    bool IsValid() const { return m_store != nullptr; }
    const std::string &Path() const { return m_path; }
    const std::shared_ptr<Store> &GetStore() const { return m_store; }

    int GetValue(std::string_view name, Value &out) const;
    int GetString(std::string_view name, std::string &out) const;
    int GetString(std::string_view name, std::u16string &out) const;
    int GetNumber(std::string_view name, uint32_t &out) const;
    int GetBinary(std::string_view name, std::vector<uint8_t> &out) const;
    int GetMultiString(std::string_view name, std::vector<std::string> &out) const;
    bool HasValue(std::string_view name) const;

    int SetValue(std::string_view name, const Value &value) const;
    int SetString(std::string_view name, std::string_view text) const;
    int SetString(std::string_view name, std::u16string_view text) const;
    int SetNumber(std::string_view name, uint32_t number) const;
    int SetBinary(std::string_view name, const std::vector<uint8_t> &bytes) const;
    int SetMultiString(std::string_view name, const std::vector<std::string> &list) const;
    int DeleteValue(std::string_view name) const;

    int EnumSubKeys(std::vector<std::string> &names) const;
    int EnumValues(std::vector<std::string> &names) const;
    int DeleteSubKey(std::string_view name, bool recursive = true) const;

private:
    std::shared_ptr<Store> m_store;
    std::string m_path; // normalised: names joined by single '\'
};

} // namespace vl::settings
