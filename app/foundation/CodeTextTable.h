// Texts looked up by code in a table of {code, text} rows: one loop serves every place
// that maps a set of codes to the words a person reads.
#pragma once

#include <cstddef>
#include <type_traits>

template <class Code> struct CodeTextRow {
    Code code;
    const char *text;
};

// The text of the row naming `code`, or `fallback` when no row does.
template <class Code, std::size_t N>
constexpr const char *TextOfCode(const CodeTextRow<Code> (&rows)[N], std::type_identity_t<Code> code,
                                 const char *fallback = "") {
    for (const CodeTextRow<Code> &row : rows)
        if (row.code == code)
            return row.text;
    return fallback;
}
