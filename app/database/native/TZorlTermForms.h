// TZorlTermForms: the text rules of one term key: conversion between styled text and the
// database's internal code, the normal form a term is stored in (style codes and surrounding
// blanks dropped, blanks after full stops, blanks and, for most keys, commas collapsed, font
// switches to fonts the table no longer names dropped) and the 255-byte key form the term
// index sorts by (the database's case and collation tables).
//
// Contract: `equals` keys keep a leading "=" (the text is then taken as it stands) and strip
// codes first. Forms follow the database's header as it is at the call. User-interface thread
// only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database/model/TDBMString.h"

class TZorlDBContext;

// The style bytes a term key drops from its texts (font switches, code 5, are handled apart).
bool IsKeyStyleCode(uint8_t c);

class TZorlTermForms {
public:
    static constexpr int kKeyFormLength = 255;

    TZorlTermForms(TZorlDBContext *database, bool equals) : fDatabase(database), fEquals(equals) {}

    // Commas collapse like full stops unless switched off (the journal key keeps them).
    void SetCollapseCommas(bool collapse) { fCollapseCommas = collapse; }

    std::string ToCodes(const TDBMString &text) const;
    TDBMString FromCodes(const std::string &codes) const;
    void ApplyNormalForm(std::string &codes) const;
    void MakeKeyForm(std::string &codes) const;
    // The key form of a text's normal form cut to the normal form's length, made straight
    // from the collation tables when the text is its own normal form and the collation keys
    // each character in place (no codes, no blank to trim or collapse, no leading "="): false,
    // with nothing made, for any other text.
    bool InPlaceKeyPrefix(std::string_view text, std::string &prefix) const;

private:
    TZorlDBContext *fDatabase;
    bool fEquals;
    bool fCollapseCommas = true;
};
