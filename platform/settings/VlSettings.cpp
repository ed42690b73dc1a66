// The settings store: reads its file when it changed, applies each change under
// an exclusive lock file as a read-modify-write of the whole file, and replaces
// the file atomically, so concurrent writers in other processes are not lost and
// a crash leaves either the old or the new file.
#include "VlSettings.h"

#include "VlCodePage.h"
#include "VlDirListing.h"
#include "VlFileLock.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettingsData.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace vl::settings {
namespace {

int ErrnoToResult(int err) {
    return (err == EACCES || err == EPERM || err == EROFS) ? kAccessDenied : kWriteFault;
}

std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string JoinPath(const std::vector<std::string> &names) {
    std::string path;
    for (const std::string &n : names) {
        if (!path.empty())
            path.push_back('\\');
        path += n;
    }
    return path;
}

// Removes temporary files that a writer killed mid-write left beside `path`.
// Called with the lock file held, so no live writer owns one.
void RemoveStaleTemps(const std::string &path) {
    std::string folder = FolderOf(path);
    std::string prefix = os::AtomicTempPrefix(path);
    std::string prefixName =
        prefix.substr(prefix.rfind('/') == std::string::npos ? 0 : prefix.rfind('/') + 1);
    os::DirListing listing;
    if (!listing.Open(folder))
        return;
    std::string name;
    while (listing.Next(name))
        if (name.compare(0, prefixName.size(), prefixName) == 0)
            os::RemoveFile(folder + "/" + name);
}

} // namespace

Value Value::String(std::string_view s) {
    Value v;
    v.type = ValueType::String;
    v.text = std::string(s);
    return v;
}

Value Value::Number(uint32_t n) {
    Value v;
    v.type = ValueType::Number;
    v.number = n;
    return v;
}

Value Value::Binary(std::vector<uint8_t> b) {
    Value v;
    v.type = ValueType::Binary;
    v.bytes = std::move(b);
    return v;
}

Value Value::MultiString(std::vector<std::string> list) {
    Value v;
    v.type = ValueType::MultiString;
    v.strings = std::move(list);
    return v;
}

bool Value::operator==(const Value &o) const {
    if (type != o.type)
        return false;
    switch (type) {
    case ValueType::String:
        return text == o.text;
    case ValueType::Number:
        return number == o.number;
    case ValueType::Binary:
        return bytes == o.bytes;
    case ValueType::MultiString:
        return strings == o.strings;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Store

Store::Store(std::string filePath, bool readOnly, unsigned fileMode)
    : m_path(std::move(filePath)), m_readOnly(readOnly), m_fileMode(fileMode & 0777),
      m_data(std::make_unique<StoreData>()) {}

Store::~Store() = default;

namespace {
std::mutex gRootsMutex;
std::map<Root, std::shared_ptr<Store>> gRoots;
} // namespace

std::string Store::DefaultFilePath(Root root) {
    switch (root) {
    case Root::CurrentUser:
        return os::UserConfigFolder() + "/user.settings";
    case Root::LocalMachine:
        return os::MachineConfigFolder() + "/machine.settings";
    case Root::ClassesRoot:
        // File classes are registered per user here, as a user without
        // administrator rights gets them on the original system.
        return os::UserConfigFolder() + "/classes.settings";
    }
    return std::string();
}

std::shared_ptr<Store> Store::ForRoot(Root root) {
    std::string path = DefaultFilePath(root);
    std::lock_guard lock(gRootsMutex);
    auto &slot = gRoots[root];
    // Every copy of this code in the process (a library loaded by file name has its own)
    // must read the same file: a store made for another location is replaced.
    if (!slot || slot->m_path != path) {
        bool machine = root == Root::LocalMachine;
        slot = std::make_shared<Store>(std::move(path), machine, machine ? 0644 : 0600);
    }
    return slot;
}

std::shared_ptr<Store> Store::ForMachineInstall() {
    return std::make_shared<Store>(DefaultFilePath(Root::LocalMachine), false, 0644);
}

void Store::ResetRoots() {
    std::lock_guard lock(gRootsMutex);
    gRoots.clear();
}

Store::Stamp Store::StampOf(const std::string &path) {
    struct stat st;
    Stamp now;
    if (::stat(path.c_str(), &st) == 0) {
        now.exists = true;
        now.dev = st.st_dev;
        now.ino = st.st_ino;
        now.size = static_cast<uint64_t>(st.st_size);
        now.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        now.ctime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    }
    return now;
}

void Store::RefreshLocked(bool force) {
    const Stamp now = StampOf(m_path);
    if (!force && m_loaded && now == m_stamp)
        return;
    m_loaded = true;
    m_stamp = now;
    m_unreadable = false;
    m_damaged = false;
    m_damagedText.clear();
    m_error.clear();
    auto data = std::make_unique<StoreData>();
    if (now.exists) {
        std::string text;
        if (!os::ReadWholeFile(m_path, text)) {
            // Keep what we had; refuse to write over a file we cannot read.
            m_unreadable = true;
            m_error = m_path + ": " + std::strerror(errno);
            m_stamp = Stamp();
            m_loaded = false;
            return;
        }
        std::string error;
        if (data->Parse(text, error) > 0) {
            m_damaged = true;
            m_damagedText = std::move(text);
            m_error = m_path + ": " + error;
        }
    }
    m_data = std::move(data);
    for (const Change &change : m_pending)
        change(*m_data);
}

int Store::WriteLocked() {
    if (m_damaged) {
        // Keep the damaged original, so whatever it held can still be recovered.
        if (!os::WriteFileAtomic(m_path + ".damaged", m_damagedText, m_fileMode))
            return ErrnoToResult(errno);
    }
    RemoveStaleTemps(m_path);
    if (!os::WriteFileAtomic(m_path, m_data->Serialise(), m_fileMode)) {
        int rc = ErrnoToResult(errno);
        RefreshLocked(true); // back to what the file holds
        return rc;
    }
    m_damaged = false;
    m_damagedText.clear();
    RefreshLocked(true);
    return kOk;
}

int Store::Apply(Change change) {
    if (m_readOnly)
        return kAccessDenied;
    std::lock_guard lock(m_mutex);
    if (m_batchDepth > 0) {
        RefreshLocked(false);
        if (m_unreadable)
            return kAccessDenied;
        int rc = change(*m_data);
        if (rc == kOk)
            m_pending.push_back(std::move(change));
        return rc;
    }
    std::string folder = FolderOf(m_path);
    if (!os::MakeFolders(folder, (m_fileMode & 0066) ? 0755 : 0700))
        return ErrnoToResult(errno);
    os::LockFile fileLock;
    if (int err = fileLock.Acquire(LockPath(), m_fileMode))
        return ErrnoToResult(err);
    RefreshLocked(false);
    if (m_unreadable)
        return kAccessDenied;
    int rc = change(*m_data);
    if (rc != kOk)
        return rc;
    return WriteLocked();
}

void Store::BeginBatch() {
    std::lock_guard lock(m_mutex);
    ++m_batchDepth;
}

int Store::EndBatch() {
    std::lock_guard lock(m_mutex);
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return kOk;
    if (m_pending.empty())
        return kOk;
    int rc = kOk;
    os::LockFile fileLock;
    if (!os::MakeFolders(FolderOf(m_path), (m_fileMode & 0066) ? 0755 : 0700))
        rc = ErrnoToResult(errno);
    else if (int err = fileLock.Acquire(LockPath(), m_fileMode))
        rc = ErrnoToResult(err);
    if (rc == kOk) {
        RefreshLocked(true); // the file as it is now, with our changes replayed
        rc = m_unreadable ? kAccessDenied : kOk;
    }
    std::vector<Change> pending = std::move(m_pending);
    m_pending.clear();
    if (rc == kOk)
        rc = WriteLocked();
    else
        RefreshLocked(true);
    return rc;
}

std::string Store::LastLoadError() {
    std::lock_guard lock(m_mutex);
    RefreshLocked(false);
    return m_error;
}

bool Store::KeyExists(std::string_view keyPath) {
    std::vector<std::string> names;
    if (!StoreData::SplitPath(keyPath, names))
        return false;
    std::lock_guard lock(m_mutex);
    RefreshLocked(false);
    return m_data->Find(names) != nullptr;
}

int Store::CreateKey(std::string_view keyPath) {
    std::vector<std::string> names;
    if (!StoreData::SplitPath(keyPath, names))
        return kBadData;
    {
        std::lock_guard lock(m_mutex);
        RefreshLocked(false);
        if (m_data->Find(names))
            return kOk; // nothing to write
    }
    return Apply([names](StoreData &d) {
        d.FindOrCreate(names);
        return int(kOk);
    });
}

int Store::DeleteKey(std::string_view keyPath, bool recursive) {
    std::vector<std::string> names;
    if (!StoreData::SplitPath(keyPath, names))
        return kBadData;
    if (names.empty())
        return kAccessDenied;
    return Apply([names, recursive](StoreData &d) {
        std::vector<std::string> parentNames(names.begin(), names.end() - 1);
        SettingsNode *parent = d.Find(parentNames);
        if (!parent)
            return int(kNotFound);
        auto it = parent->children.find(StoreData::Fold(names.back()));
        if (it == parent->children.end())
            return int(kNotFound);
        if (!recursive && !it->second->children.empty())
            return int(kAccessDenied);
        parent->children.erase(it);
        return int(kOk);
    });
}

template <typename Read> int Store::ReadNode(std::string_view keyPath, Read read) {
    std::vector<std::string> names;
    if (!StoreData::SplitPath(keyPath, names))
        return kBadData;
    std::lock_guard lock(m_mutex);
    RefreshLocked(false);
    SettingsNode *node = m_data->Find(names);
    if (!node)
        return kNotFound;
    return read(*node);
}

int Store::EnumSubKeys(std::string_view keyPath, std::vector<std::string> &out) {
    out.clear();
    return ReadNode(keyPath, [&](const SettingsNode &node) {
        for (const auto &[folded, child] : node.children)
            out.push_back(child->name);
        return int(kOk);
    });
}

int Store::EnumValues(std::string_view keyPath, std::vector<std::string> &out) {
    out.clear();
    return ReadNode(keyPath, [&](const SettingsNode &node) {
        for (const auto &[folded, entry] : node.values)
            out.push_back(entry.first);
        return int(kOk);
    });
}

int Store::GetValue(std::string_view keyPath, std::string_view name, Value &out) {
    return ReadNode(keyPath, [&](const SettingsNode &node) {
        auto it = node.values.find(StoreData::Fold(name));
        if (it == node.values.end())
            return int(kNotFound);
        out = it->second.second;
        return int(kOk);
    });
}

int Store::SetValue(std::string_view keyPath, std::string_view name, const Value &value) {
    std::vector<std::string> names;
    if (!StoreData::SplitPath(keyPath, names))
        return kBadData;
    return Apply([names, n = std::string(name), value](StoreData &d) {
        SettingsNode *node = d.FindOrCreate(names);
        auto &slot = node->values[StoreData::Fold(n)];
        if (slot.first.empty())
            slot.first = n; // a new value keeps the case it was created with
        slot.second = value;
        return int(kOk);
    });
}

int Store::DeleteValue(std::string_view keyPath, std::string_view name) {
    std::vector<std::string> names;
    if (!StoreData::SplitPath(keyPath, names))
        return kBadData;
    return Apply([names, folded = StoreData::Fold(name)](StoreData &d) {
        SettingsNode *node = d.Find(names);
        if (!node)
            return int(kNotFound);
        if (node->values.erase(folded) == 0)
            return int(kNotFound);
        return int(kOk);
    });
}

// ---------------------------------------------------------------------------
// Key

int Key::Open(Root root, std::string_view path, Key &out) {
    return Open(Store::ForRoot(root), path, out);
}

int Key::Create(Root root, std::string_view path, Key &out) {
    return Create(Store::ForRoot(root), path, out);
}

int Key::Open(std::shared_ptr<Store> store, std::string_view path, Key &out) {
    if (!store)
        return kInvalidHandle;
    std::vector<std::string> names;
    if (!StoreData::SplitPath(path, names))
        return kBadData;
    if (!store->KeyExists(path))
        return kNotFound;
    out.m_store = std::move(store);
    out.m_path = JoinPath(names);
    return kOk;
}

int Key::Create(std::shared_ptr<Store> store, std::string_view path, Key &out) {
    if (!store)
        return kInvalidHandle;
    std::vector<std::string> names;
    if (!StoreData::SplitPath(path, names))
        return kBadData;
    if (int rc = store->CreateKey(path))
        return rc;
    out.m_store = std::move(store);
    out.m_path = JoinPath(names);
    return kOk;
}

namespace {
std::string SubPath(const std::string &base, std::string_view name) {
    std::string path = base;
    path.push_back('\\');
    path += name;
    return path;
}
} // namespace

int Key::OpenSubKey(std::string_view name, Key &out) const {
    if (!m_store)
        return kInvalidHandle;
    return Open(m_store, SubPath(m_path, name), out);
}

int Key::CreateSubKey(std::string_view name, Key &out) const {
    if (!m_store)
        return kInvalidHandle;
    return Create(m_store, SubPath(m_path, name), out);
}

int Key::GetValue(std::string_view name, Value &out) const {
    if (!m_store)
        return kInvalidHandle;
    return m_store->GetValue(m_path, name, out);
}

namespace {
template <typename Pick> int GetTyped(const Key &key, std::string_view name, ValueType type, Pick pick) {
    Value v;
    int rc = key.GetValue(name, v);
    if (rc != kOk)
        return rc;
    if (v.type != type)
        return kBadData;
    pick(v);
    return kOk;
}
} // namespace

int Key::GetString(std::string_view name, std::string &out) const {
    return GetTyped(*this, name, ValueType::String, [&](Value &v) { out = std::move(v.text); });
}

int Key::GetString(std::string_view name, std::u16string &out) const {
    return GetTyped(*this, name, ValueType::String, [&](Value &v) { out = os::Utf8ToWide(v.text); });
}

int Key::GetNumber(std::string_view name, uint32_t &out) const {
    return GetTyped(*this, name, ValueType::Number, [&](Value &v) { out = v.number; });
}

int Key::GetBinary(std::string_view name, std::vector<uint8_t> &out) const {
    return GetTyped(*this, name, ValueType::Binary, [&](Value &v) { out = std::move(v.bytes); });
}

int Key::GetMultiString(std::string_view name, std::vector<std::string> &out) const {
    return GetTyped(*this, name, ValueType::MultiString, [&](Value &v) { out = std::move(v.strings); });
}

bool Key::HasValue(std::string_view name) const {
    Value v;
    return GetValue(name, v) == kOk;
}

int Key::SetValue(std::string_view name, const Value &value) const {
    if (!m_store)
        return kInvalidHandle;
    return m_store->SetValue(m_path, name, value);
}

int Key::SetString(std::string_view name, std::string_view text) const {
    return SetValue(name, Value::String(text));
}

int Key::SetString(std::string_view name, std::u16string_view text) const {
    return SetValue(name, Value::String(os::WideToUtf8(text)));
}

int Key::SetNumber(std::string_view name, uint32_t number) const {
    return SetValue(name, Value::Number(number));
}

int Key::SetBinary(std::string_view name, const std::vector<uint8_t> &bytes) const {
    return SetValue(name, Value::Binary(bytes));
}

int Key::SetMultiString(std::string_view name, const std::vector<std::string> &list) const {
    return SetValue(name, Value::MultiString(list));
}

int Key::DeleteValue(std::string_view name) const {
    if (!m_store)
        return kInvalidHandle;
    return m_store->DeleteValue(m_path, name);
}

int Key::EnumSubKeys(std::vector<std::string> &names) const {
    if (!m_store)
        return kInvalidHandle;
    return m_store->EnumSubKeys(m_path, names);
}

int Key::EnumValues(std::vector<std::string> &names) const {
    if (!m_store)
        return kInvalidHandle;
    return m_store->EnumValues(m_path, names);
}

int Key::DeleteSubKey(std::string_view name, bool recursive) const {
    if (!m_store)
        return kInvalidHandle;
    return m_store->DeleteKey(SubPath(m_path, name), recursive);
}

} // namespace vl::settings
