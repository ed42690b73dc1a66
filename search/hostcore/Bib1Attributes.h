// The Bib-1 attributes of a database's search field, as both search libraries keep them
// with each field: the use, relation, position, structure, truncation and completeness
// values a search on the field sends.
#pragma once

#include <cstdint>

struct Bib1Attributes {
    int32_t use = 0;
    int32_t relation = 0;
    int32_t position = 0;
    int32_t structure = 0;
    int32_t truncation = 0;
    int32_t completeness = 0;
};
