// The definitions a new old-format database starts with: two reference types over
// the usual fields, laid out over the four stored parts.
#include "foreign/legacy/Vl6Definitions.h"

namespace legacy {

namespace {

Vl6LayoutEntry value(std::uint8_t kind, std::uint16_t size, std::uint8_t field) {
    return {kind, size, false, field};
}
// Links to another stored part: storage kind 0 and size 3, with the part's number where a value
// entry has its field number.
Vl6LayoutEntry partId(std::uint8_t part) {
    return {0, 3, true, part};
}

} // namespace

Vl6Definitions Vl6Definitions::standard() {
    Vl6Definitions d;
    const auto def = [](std::string_view label, std::uint8_t kind, std::uint16_t key = 0,
                        std::uint8_t indexClass = 0, std::int16_t length = 0) {
        return makeFieldDef(label, kind, key, indexClass, length);
    };
    struct Field {
        int number;
        Vl6FieldDef def;
    };
    // Numbers 11 and 24 are left out here: they belong to one type each and are added below.
    const std::vector<Field> common = {
        {1, def("Reference Type", kKindType, 0, 0, 1)},
        {2, def("Reference ID", kKindRefId, 0, 0, 20)},
        {3, def("Title", kKindText, 0, 0, 255)},
        {4, def("Authors", kKindTermList, 1, 1, 255)},
        {5, def("Year", kKindDate, 1, 8, 255)},
        {6, def("Keywords", kKindTermList, 2, 2, 255)},
        {7, def("Abstract", kKindFreeText)},
        {8, def("Reprint", kKindReprint)},
        {9, def("Volume", kKindText, 0, 0, 20)},
        {10, def("Pages", kKindText, 0, 0, 40)},
        {12, def("Notes", kKindFreeText)},
        {13, def("Edition", kKindNumber, 0, 0, 2)},
        {14, def("Editors", kKindTermList, 4, 1, 255)},
    };
    for (int t : {1, 2})
        for (const auto &f : common)
            d.setField(t, f.number, f.def);
    d.setField(1, 11, def("Journal", kKindJournal, 0, 3, 255));
    d.setField(2, 24, def("Series Editors", kKindTermList, 5, 1, 255));
    d.setTypeName(1, "Journal Article");
    d.setTypeName(2, "Book");
    d.setTypeOrder({1, 2});
    for (int t : {1, 2}) {
        // fieldPresent reads the bits that setField sets, so the order is built after the fields
        // are in. Type 1 gets fields 1 to 14, type 2 gets 1 to 10, 12, 13, 14 and 24, with
        // attribute 0.
        std::vector<std::pair<std::uint8_t, std::uint8_t>> order;
        for (int f = 1; f <= kFields; ++f)
            if (d.fieldPresent(t, f))
                order.emplace_back(static_cast<std::uint8_t>(f), 0);
        d.setFieldOrder(t, order);
    }
    // These sets have to agree with the layouts below, since partOfField answers from the sets and
    // partLayout from the layouts: part 0 holds fields 1, 2, 5 and 8, part 1 holds 3 and 4, part 2
    // holds 6, 7 and 12. The remaining fields fall to part 3.
    d.setGroupSets((1u << 1) | (1u << 2) | (1u << 5) | (1u << 8), (1u << 3) | (1u << 4),
                   (1u << 6) | (1u << 7) | (1u << 12));
    d.setLayoutA(0, {{value(14, 1, 1), value(9, 20, 2), partId(1), partId(2), partId(3), value(15, 255, 5),
                      value(13, 4, 8)},
                     0});
    d.setLayoutA(1, {{value(9, 255, 3), value(10, 3, 4)}, 0});
    d.setLayoutA(2, {{value(10, 3, 6), value(11, 90, 7), value(11, 90, 12)}, 0});
    // Part 3 differs by type: field 11 is laid out for type 1 and field 24 for type 2.
    d.setLayoutB(
        1, {{value(12, 20, 9), value(9, 40, 10), value(6, 3, 11), value(7, 2, 13), value(10, 3, 14)}, 0});
    d.setLayoutB(
        2, {{value(12, 20, 9), value(9, 40, 10), value(7, 2, 13), value(10, 3, 14), value(10, 3, 24)}, 0});
    d.markLoaded();
    return d;
}

} // namespace legacy
