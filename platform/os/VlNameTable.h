// Fixed maps written as tables of {code, value} rows and read by one lookup, in place of a
// switch a map: codes to the names or texts they stand for (and names back into codes),
// to control words, or to other codes. Where a code has several rows, the first gives its
// value and the others are names it is also read from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace vl::os {

template <class Value, class Code = int> struct CodeRow {
    Code code;
    Value value;
};

// A row naming a value: {value, "name"}.
template <class Code> using NamedValue = CodeRow<const char *, Code>;

// The value of the first row holding `code`; `fallback` when no row does.
template <class Value, class Code, std::size_t N>
constexpr Value LookupCode(const CodeRow<Value, Code> (&rows)[N], std::type_identity_t<Code> code,
                           std::type_identity_t<Value> fallback) {
    for (const auto &row : rows)
        if (row.code == code)
            return row.value;
    return fallback;
}

// The name of the first row holding `value`; `otherwise` when no row does.
template <class Code, std::size_t N>
constexpr const char *NameOf(const NamedValue<Code> (&rows)[N], std::type_identity_t<Code> value,
                             const char *otherwise = nullptr) {
    return LookupCode(rows, value, otherwise);
}

// The value of the first row named `name` (in exact case); `otherwise` when no row is.
template <class Code, std::size_t N>
constexpr Code ValueOf(const NamedValue<Code> (&rows)[N], std::string_view name,
                       std::type_identity_t<Code> otherwise) {
    for (const auto &row : rows)
        if (name == row.value)
            return row.code;
    return otherwise;
}

// Calls `use` with the value of each row whose code bits are all set in `flags`, in row
// order (the control words or names of a set of style flags).
template <class Value, class Code, std::size_t N, class Use>
constexpr void ForEachFlagValue(const CodeRow<Value, Code> (&rows)[N], unsigned flags, Use &&use) {
    for (const auto &row : rows)
        if ((flags & static_cast<unsigned>(row.code)) == static_cast<unsigned>(row.code))
            use(row.value);
}

// Appends those values to `out`.
template <class Out, class Value, class Code, std::size_t N>
void AppendFlagValues(Out &out, const CodeRow<Value, Code> (&rows)[N], unsigned flags) {
    ForEachFlagValue(rows, flags, [&out](const Value &value) { out += value; });
}

// The names of the rows whose bits are all set in `flags`, in the rows' order, run together.
template <class Code, std::size_t N>
std::string FlagNames(const NamedValue<Code> (&rows)[N], unsigned flags) {
    std::string out;
    AppendFlagValues(out, rows, flags);
    return out;
}

// The values of the rows whose code bits are all set in `flags`, or-ed together (one set
// of flag bits translated into another).
template <class Value, class Code, std::size_t N>
constexpr Value MapFlags(const CodeRow<Value, Code> (&rows)[N], unsigned flags) {
    Value out{};
    ForEachFlagValue(rows, flags, [&out](const Value &value) { out = static_cast<Value>(out | value); });
    return out;
}

} // namespace vl::os
