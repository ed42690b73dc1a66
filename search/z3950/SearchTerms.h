// Search terms: maps the caller's query items onto one database's search fields,
// rewrites each term with the field's normaliser, and grows the query tree. Also the
// publication-date parser and the author-name splitter the normalisers use.
// Pure computations on the calling thread.
#pragma once

#include "IFarrowgate.h"
#include "QueryTree.h"

#include <cstdint>
#include <string>
#include <vector>

enum NormaliserKind : int32_t {
    kNormGeneric = 0,
    kNormAuthorFull,
    kNormAuthorInitials,
    kNormDate,
    kNormTitleWords,
};

// Parsed publication date. The parse of this library reads the whole text (no cut at
// "="), and a one-digit number may be a day or a month but never a year.
struct CPubDate {
    uint8_t month = 0, day = 0;
    uint16_t year = 0;
    bool range = false;
    uint8_t month2 = 0, day2 = 0;
    uint16_t year2 = 0;
    void Parse(const char *text, size_t length);
};

class CAuthor {
public:
    void Parse(const std::string &term);
    std::string m_last, m_first, m_alternate;
    std::vector<std::string> m_middle;
    bool m_literal = false;
};

bool IsAlnum1252(unsigned char c);

std::string NormaliseTerm(int32_t kind, const std::string &term);

void BuildQueryTree(IFarrowgate::IQuery *query, QTree &tree, IFarrowgate::IDatabase *database);
int ApplySearchAttribute(QNode *node, const std::string &fieldName, IFarrowgate::IDatabase *database);
