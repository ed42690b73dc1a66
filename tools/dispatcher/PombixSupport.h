// What every part of the dispatcher shares: the module's count of live objects and locks,
// the settings store, the one rule by which a method reports what went wrong, message boxes,
// the standard file question and the program-folder lookup.
//
// Thread: the caller's thread (the objects live in the apartment of their creator).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "ComTypes.h"
#include "ui_types.h"

namespace pombix {

// Settings: "Software\Orvid Kestrelwood\Pombix" of the current user; "Target" directly
// there, each destination's values in a subkey of its own.
inline constexpr const char *kSettingsKey = "Software\\Orvid Kestrelwood\\Pombix";
inline constexpr const char *kValTarget = "Target";
// The caption of every message box.
inline constexpr const char *kAppTitle = "Orvid Kestrelwood";

// ---- Module counts (the unload test) ----
void ObjectCreated();
void ObjectDestroyed();
void LockModule(bool lock);
bool ModuleInUse();
int32_t LiveObjectCount();

// Counts its owner among the module's live objects for as long as the owner lives.
class LiveObject {
public:
    LiveObject() { ObjectCreated(); }
    LiveObject(const LiveObject &) { ObjectCreated(); }
    LiveObject &operator=(const LiveObject &) { return *this; }
    ~LiveObject() { ObjectDestroyed(); }
};

// QueryInterface of an object with one interface besides IUnknown: `self` with a new
// reference for either, E_NOINTERFACE and *out cleared for any other.
template <class Interface>
vlcom::HRESULT QueryOne(Interface *self, const vlcom::Guid &own, const vlcom::Guid &iid, void **out) {
    if (out == nullptr)
        return vlcom::E_POINTER;
    *out = nullptr;
    if (iid != vlcom::IID_IUnknown && iid != own)
        return vlcom::E_NOINTERFACE;
    self->AddRef();
    *out = self;
    return vlcom::S_OK;
}

// ---- Settings ----
std::string ReadSetting(const std::string &subkey, const std::string &name, const std::string &def = {});
uint32_t ReadSettingNumber(const std::string &subkey, const std::string &name, uint32_t def = 0);
void WriteSetting(const std::string &subkey, const std::string &name, const std::string &text);
void WriteSettingNumber(const std::string &subkey, const std::string &name, uint32_t number);

// ---- Failures ----
// Raised after its message was shown: the rule shows nothing more.
struct SilentCancel {};
// An error an automation server returned through its dispatch interface: its own text.
class ServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Shows the message of the exception being handled, by the rule: nothing for SilentCancel,
// "Insufficient memory to perform operation." for exhausted memory, the server's text for a
// ServerError, "Internal application error." for anything else. Call inside a catch block.
void ReportCurrentException();
// Runs body; any exception is reported by the rule and `failed` returned instead.
template <class T, class Body> T Guarded(T failed, Body body) {
    try {
        return body();
    } catch (...) {
        ReportCurrentException();
        return failed;
    }
}

// A message box with the library's caption, owned by the foreground window; the button.
int ShowMessage(const std::string &text, UINT type = MB_OK);
// The system's description of an automation status, or "No error message is available.".
std::string DescribeStatus(vlcom::HRESULT hr);

// ---- Paths ----
// The short form of a path: this system has no second, shorter name for a file, so the
// path itself (what the importers use whenever the system gives none).
std::string ShortForm(const std::string &path);
// Copies text with its terminating zero into a caller's buffer of `size` bytes, cut to fit.
void CopyToBuffer(char *buffer, size_t size, const std::string &text);
// Splits a stored path into folder (one trailing separator removed) and file name.
void SplitPath(const std::string &path, std::string &folder, std::string &file);
// The drive and folder of a path, with a trailing separator.
std::string FolderOf(const std::string &path);

// The standard file question of the importers.
struct FileQuestion {
    std::string subkey, value, defaultFolder, title, filter, ext;
    bool mustExist = true;
    bool shortForm = false;     // store and return the short form
    bool dropExtension = false; // the buffer gets the path without its extension
};
// Asks; on OK writes the chosen path to the value and puts it (or its form without the
// extension) into the caller's buffer of kPathBufferSize bytes. False on Cancel.
bool StandardFileChoice(const FileQuestion &q, char *buffer);

// The folder (with a trailing separator) of the program that a class registration names
// under "CLSID\{clsid}\<serverKey>" of the classes root; empty when it names no file.
std::string GetProgramFolder(const vlcom::Guid &clsid, const char *serverKey);

} // namespace pombix
