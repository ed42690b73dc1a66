// Tables of {value, name} rows, read both ways: the one form for turning codes into the
// names or texts they stand for (and names back into codes) in place of a switch a family.
// Where a value has several rows, the first gives its name and the others are names it is
// also read from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace vl::os {

template <class Value> struct NamedValue {
    Value value;
    const char *name;
};

// The name of the first row holding `value`; `otherwise` when no row does.
template <class Value, std::size_t N>
constexpr const char *NameOf(const NamedValue<Value> (&rows)[N], std::type_identity_t<Value> value,
                             const char *otherwise = nullptr) {
    for (const auto &row : rows)
        if (row.value == value)
            return row.name;
    return otherwise;
}

// The value of the first row named `name` (in exact case); `otherwise` when no row is.
template <class Value, std::size_t N>
constexpr Value ValueOf(const NamedValue<Value> (&rows)[N], std::string_view name,
                        std::type_identity_t<Value> otherwise) {
    for (const auto &row : rows)
        if (name == row.name)
            return row.value;
    return otherwise;
}

// The names of the rows whose bits are all set in `flags`, in the rows' order, run together.
template <class Value, std::size_t N>
std::string FlagNames(const NamedValue<Value> (&rows)[N], std::type_identity_t<Value> flags) {
    std::string out;
    for (const auto &row : rows)
        if ((flags & row.value) == row.value)
            out += row.name;
    return out;
}

} // namespace vl::os
