// Author names: cutting an author, editor or keyword field into its items and one
// author item into last name, given names, suffix, title and a verbatim tail, and
// the plain sort text of parsed authors.
//
// Contract: value types over CStyledString; the parts keep the styles of the text
// they were cut from. Nothing throws except std::bad_alloc. Not thread-safe per
// object.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "CStyledString.h"

// Offsets [first, second) of the next item of a field; equal offsets mean none.
// Author items end before a line feed, carriage return, ";" or "//".
std::pair<int, int> FindNextAuthorSpan(const std::string &text);
// Keyword items end before a line feed, carriage return, "/" or ";".
std::pair<int, int> FindNextKeywordSpan(const std::string &text);
// First and last index of the next run of alphanumeric characters at or after
// `start`; {-1, -1} when there is none.
std::pair<int, int> FindNextWord(const char *text, int length, int start);

class CAuthor {
public:
    CAuthor() = default;

    // Fills the parts from one author item (see the .cpp for the rules).
    void Parse(const CStyledString &item);

    CStyledString m_lastName;
    CStyledString m_firstName;
    CStyledStringArray m_otherNames;
    CStyledString m_tail;
    CStyledString m_suffix;
    CStyledString m_title;
    int m_verbatim = 0;  // the item began with "=": printed as entered
    int m_andOthers = 0; // the marker entry that stands for "and others"
};

// The parsed authors of one field; owns them.
class CAuthorList {
public:
    static constexpr int kAndOthersCount = 32000;

    // Appends the authors of a field; a field ending in "////" also gets the
    // and-others marker.
    void Parse(const CStyledString &field);
    // The number of entries, or 32000 when the last one is the and-others marker.
    int GetEffectiveCount() const;
    // Same entries by verbatim flag, other-name count and the texts of last name,
    // first name, tail and other names (styles, suffix, title and marker ignored).
    bool IsEqual(const CAuthorList &other) const;

    int GetSize() const { return static_cast<int>(m_authors.size()); }
    CAuthor &GetAt(int i) { return *m_authors.at(static_cast<size_t>(i)); }
    const CAuthor &GetAt(int i) const { return *m_authors.at(static_cast<size_t>(i)); }
    void Add(std::unique_ptr<CAuthor> author) { m_authors.push_back(std::move(author)); }
    void RemoveAll() { m_authors.clear(); }

private:
    std::vector<std::unique_ptr<CAuthor>> m_authors;
};

// "Last,First Other Other"; a verbatim author gives its last name alone.
CStyledString GetAuthorSortText(const CAuthor &author);
// The first authors of a list joined by two blanks: all of them (up to `count`)
// when the effective count is below `threshold`, else the first `count`.
CStyledString GetAuthorListSortText(const CAuthorList &list, int threshold, int count);
