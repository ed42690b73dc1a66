// TVuzAut: the author-name check of the VUZ form "Last,First,Suffix,Title,Title...".
// Parse splits a name into its parts and sets a status code; the codes are the ids of
// the messages a caller shows (RefEditCodes.h). Components are taken as typed: nothing
// is trimmed, so "Smith, John, Jr." fails because " Jr." is neither suffix nor title.
//
// Thread: any; no shared state.
#pragma once

#include <cstdint>
#include <string>

class TVuzAut {
public:
    // Status codes (string ids of the texts shown for them).
    enum Status : uint16_t {
        kValid = 0,
        kNoComma = 10001,       // the whole text is the last name (counted as valid)
        kLastComponent = 10002, // internal
        kLeadingComma = 10003,
        kDoubleComma = 10004,
        kEmpty = 10005,
        kTrailingComma = 10006,
        kBadTitle = 10007,
        kBadSuffix = 10008,
        kSuffixMore = 10009,        // internal: suffix, more follow
        kTitleMore = 10010,         // internal: title, more follow
        kSuffixLast = 10011,        // internal
        kTitleLast = 10012,         // internal
        kSuffixIsTitleMore = 10013, // internal
        kSuffixIsTitleLast = 10014, // internal
        kOrganisation = 10016,
    };

    TVuzAut() = default;
    // Parses the plain text of a name (styled text is read as plain).
    explicit TVuzAut(const std::string &name);
    virtual ~TVuzAut() = default;

    // True when the name is well formed; on failure the parts are emptied.
    bool Parse(const std::string &name);
    void Reset();
    // True when the name may be stored (status 0 or 10001; "=" first: taken literally).
    static bool CheckAuthorName(const std::string &name, uint16_t &status);

    const std::string &LastName() const { return m_last; }
    const std::string &FirstName() const { return m_first; }
    const std::string &Suffix() const { return m_suffix; }
    const std::string &Title() const { return m_title; }
    uint16_t GetStatus() const { return m_status; }

private:
    std::string SplitComponent();
    bool ParseLastName();
    bool ParseFirstName();
    bool ParseSuffix();
    bool ParseTitles();

    std::string m_last, m_first, m_suffix, m_title;
    std::string m_rest;
    uint16_t m_status = kValid;
};
