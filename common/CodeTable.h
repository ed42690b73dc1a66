// A fixed map from a code to a value (a control word, a label, another code) written
// as a table of rows and read by one lookup, in place of a switch per map.
//
// Contract: constexpr; the first row whose code matches wins; no row gives the fallback.
#pragma once

#include <cstddef>
#include <type_traits>

namespace vl {

template <class Value> struct CodeRow {
    int code;
    Value value;
};

template <class Value, size_t N>
constexpr Value LookupCode(const CodeRow<Value> (&rows)[N], int code, std::type_identity_t<Value> fallback) {
    for (const CodeRow<Value> &row : rows)
        if (row.code == code)
            return row.value;
    return fallback;
}

// Calls `use` with the value of each row whose code bits are all set in `flags`, in row
// order (the control words or attributes of a set of style flags).
template <class Value, size_t N, class Use>
constexpr void ForEachFlagValue(const CodeRow<Value> (&rows)[N], unsigned flags, Use &&use) {
    for (const CodeRow<Value> &row : rows)
        if ((flags & static_cast<unsigned>(row.code)) == static_cast<unsigned>(row.code))
            use(row.value);
}

// Appends those values to `out`.
template <class Out, class Value, size_t N>
void AppendFlagValues(Out &out, const CodeRow<Value> (&rows)[N], unsigned flags) {
    ForEachFlagValue(rows, flags, [&out](const Value &value) { out += value; });
}

// The values of the rows whose code bits are all set in `flags`, or-ed together (one set
// of flag bits translated into another).
template <class Value, size_t N> constexpr Value MapFlags(const CodeRow<Value> (&rows)[N], unsigned flags) {
    Value out{};
    ForEachFlagValue(rows, flags, [&out](const Value &value) { out = static_cast<Value>(out | value); });
    return out;
}

} // namespace vl
