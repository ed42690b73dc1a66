// The add-in's preference objects. Each knows its section (below the branch
// kAddinBranch of the current user's settings; "Addin\Preferences" names nested keys),
// its value name and its default; it reads the stored value on first use, caches it and
// writes only when a new value differs from the cached one.
//
// Two families address the same branch. The Common:: classes keep strings as one-entry
// multi-strings and read values the sibling desktop program writes; the profile classes
// keep the application profile's forms (plain strings, numbers, "T"/"F").
//
// Contract: reads never fail: a missing or unreadable value gives the default. Writes
// report success as a bool; a failed write leaves the cache as it was, so the object keeps
// answering what is stored. Not thread
// safe: the add-in uses these on its user-interface thread. Wide text is UTF-16; the store
// keeps UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace vl::settings {
class Key;
}

namespace penroost {

inline constexpr const char kAddinRegistryKey[] = "Orvid Kestrelwood";
inline constexpr const char kAddinProfileName[] = "Quiverly";
// "Software\<registry key>\<profile name>": every section lies below it.
std::string AddinBranch();

// The text of a value of any kind as the add-in reads profile strings: a string or the
// first string of a multi-string, cut at its first NUL; binary data as UTF-16LE (an odd
// byte count is not text). The default when the value is missing or unreadable.
std::u16string ReadProfileStringRaw(const std::string &section, const std::string &entry,
                                    const std::u16string &def);
// With an entry and a text: writes a one-entry multi-string. With an entry and no text
// (null): deletes the value. With no entry (empty): deletes the section's key.
bool WriteProfileMultiString(const std::string &section, const std::string &entry,
                             const std::u16string *text);
// Writes a plain string value (the application profile's string form).
bool WriteProfileString(const std::string &section, const std::string &entry, const std::string &text);
// Whether a value of that name is stored; never creates the section (for listings).
bool IsProfileValueStored(const std::string &section, const std::string &entry);

namespace Common {

class CPreferenceBase {
public:
    CPreferenceBase(std::string section, std::string name)
        : m_section(std::move(section)), m_name(std::move(name)) {}
    virtual ~CPreferenceBase() = default;
    const std::string &Section() const { return m_section; }
    const std::string &Name() const { return m_name; }

protected:
    // Loads the stored value, or the default, into the cache.
    virtual void Read() = 0;
    virtual bool IsRead() const = 0;
    void EnsureRead() {
        if (!IsRead())
            Read();
    }

    std::string m_section, m_name;
};

// A preference with its default; each kind below adds its cache and stored form.
template <class T> class CPreferenceOf : public CPreferenceBase {
public:
    CPreferenceOf(std::string section, std::string name, T def)
        : CPreferenceBase(std::move(section), std::move(name)), m_default(std::move(def)) {}
    const T &GetDefault() const { return m_default; }

protected:
    T m_default;
};

// A wide string kept as a one-entry multi-string. An empty cache counts as not read, so
// an empty stored value is read again at every use.
class CPrefString : public CPreferenceOf<std::u16string> {
public:
    using CPreferenceOf::CPreferenceOf;
    const std::u16string &GetValue();
    bool SetValue(const std::u16string &value);

protected:
    void Read() override;
    bool IsRead() const override { return !m_cache.empty(); }
    virtual bool Write(const std::u16string &value);

    std::u16string m_cache;
};

// A string kept enciphered (binary) with the protected-string form; the clear text is
// never stored. A value that does not decode reads as the default.
class CEncryptedPrefString : public CPrefString {
public:
    using CPrefString::CPrefString;

protected:
    void Read() override;
    bool Write(const std::u16string &value) override;
};

// A preference cached as a 32-bit number; -1 in the cache counts as not read.
template <class T> class CNumberCachedPref : public CPreferenceOf<T> {
public:
    using CPreferenceOf<T>::CPreferenceOf;

protected:
    bool IsRead() const override { return m_cache != -1; }

    int32_t m_cache = -1;
};

// A 32-bit number.
class CPrefInt : public CNumberCachedPref<int32_t> {
public:
    using CNumberCachedPref::CNumberCachedPref;
    int32_t GetValue();
    bool SetValue(int32_t value);

protected:
    void Read() override;
};

// A bool kept as the text "T" or "F"; any other text reads as false (cached as 1 or 0).
class CPrefBool : public CNumberCachedPref<bool> {
public:
    using CNumberCachedPref::CNumberCachedPref;
    bool GetValue();
    bool SetValue(bool value);

protected:
    void Read() override;
};

} // namespace Common

// Where one value of the application profile lives (section and entry) and its default;
// each kind below adds its own cache and stored form.
template <class T> class CProfileEntry {
public:
    CProfileEntry(std::string section, std::string entry, T def)
        : m_section(std::move(section)), m_entry(std::move(entry)), m_default(std::move(def)) {}
    const std::string &Section() const { return m_section; }
    const std::string &Name() const { return m_entry; }
    const T &GetDefault() const { return m_default; }

protected:
    std::string m_section, m_entry;
    T m_default;
};

// A profile value cached as a 32-bit number; -1 in the cache counts as not read.
template <class T> class CNumberCachedEntry : public CProfileEntry<T> {
public:
    using CProfileEntry<T>::CProfileEntry;

protected:
    int32_t m_cache = -1;
};

// The application profile's number.
class CProfileInt : public CNumberCachedEntry<int32_t> {
public:
    using CNumberCachedEntry::CNumberCachedEntry;
    int32_t GetValue();
    bool SetValue(int32_t value);
};

// The application profile's bool, kept as the text "T" or "F" (cached as 1 or 0).
class CProfileBool : public CNumberCachedEntry<bool> {
public:
    using CNumberCachedEntry::CNumberCachedEntry;
    bool GetValue();
    bool SetValue(bool value);
};

// The application profile's narrow (UTF-8) string; an empty cache counts as not read.
class CProfileString : public CProfileEntry<std::string> {
public:
    using CProfileEntry::CProfileEntry;
    const std::string &GetValue();
    bool SetValue(const std::string &value);

private:
    std::string m_cache;
};

// The application profile's wide string, kept as a one-entry multi-string.
class CProfileWString : public CProfileEntry<std::u16string> {
public:
    using CProfileEntry::CProfileEntry;
    const std::u16string &GetValue();
    bool SetValue(const std::u16string &value);

private:
    std::u16string m_cache;
};

// "Active Application" in section "Penroost": 0 the sibling desktop product, 1 its web
// edition, 2 this product. Read again whenever the settings file changed, so a change (by
// any process) takes effect at the next call.
enum ActiveApplication : int32_t { kSiblingDesktop = 0, kSiblingWeb = 1, kThisProduct = 2 };
int32_t GetActiveApplication();
// False (and nothing changed) when the value could not be stored.
bool SetActiveApplication(int32_t value);
// Whether this product answers the commands (any value other than 1 and 2 is the sibling
// desktop product, as the server factory choice has it).
bool IsThisProductActive();

// Answers GetActiveApplication with a value of its own while it lives, without touching
// the stored preference (tools that read documents of either family use it).
class ScopedActiveApplication {
public:
    explicit ScopedActiveApplication(int32_t value);
    ~ScopedActiveApplication();
    ScopedActiveApplication(const ScopedActiveApplication &) = delete;
    ScopedActiveApplication &operator=(const ScopedActiveApplication &) = delete;

private:
    int32_t m_previous;
};

} // namespace penroost
