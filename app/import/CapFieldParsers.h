// CCapFieldParsers: the token file "captoken.dat" of named patterns, and the work
// on one field's text between the input and the field store: removing the tag,
// the tag's end markers and replacements, cleaning and case conversion, and the
// parse methods that turn the text into values (keys, authors, periodicals,
// reprint states, source subfields, page ranges and dates), handed to the field
// store. Parts of a date, page range or reprint are separated by the byte 0xFF.
#pragma once

#include <memory>
#include <string>

#include "CapBuffer.h"
#include "CapModel.h"
#include "TTxPatternLib.h"

class CCapFieldStore;
class ICapParseHost;

class CCapFieldParsers {
public:
    CCapFieldParsers(ICapParseHost &host, CCapFieldStore &store) : fHost(host), fStore(store) {}
    CCapFieldParsers(const CCapFieldParsers &) = delete;
    CCapFieldParsers &operator=(const CCapFieldParsers &) = delete;

    // Reads the token file from the program folder; 0 or a status.
    int LoadTokens();
    // Drops the token library (before the pattern pools are freed).
    void ReleaseTokens() { fTokens.reset(); }
    // Forgets what the former reference left (its last author).
    void StartReference();

    // A field's text in `buffer`, its tag `tagLength` bytes at the start: checks the
    // destination, removes the tag, applies the end markers and replacements, and
    // parses what is left. 0 or the status of a replacement that found no room.
    int ProcessField(const CCapTagInfo &info, CCapBuffer &buffer, int tagLength);
    // Parses a field's text with its tag definition's parse method and stores the values.
    void ParseFieldText(const CCapTagInfo &info, std::string text);
    void CleanText(std::string &text);
    void ConvertCase(std::string &text, int code);

private:
    int ApplyReplaceList(const CCapReplaceList &list, CCapBuffer &buffer, int &end);
    std::string PartText(const TTxParsing *tree, const std::string &text, const char *name) const;
    TTxPattern *SelectPattern(const char *name) const;
    std::string BuildAuthorName(const std::string &piece, const TTxParsing *tree);
    std::string DateForm(const std::string &text, const TTxParsing *tree);
    // True when `name`, from another tag than the author stored just before
    // in the same field, is that author's short form ("Mangalam,H." after
    // "Mangalam,Harry"): formats that give each author twice, written out and
    // with initials, then keep the fuller form only.
    bool IsShortFormOfLastAuthor(const CCapTagInfo &info, const std::string &name) const;
    void NoteAuthor(const CCapTagInfo &info, const std::string &name);
    std::string ParseDateText(const std::string &text);

    ICapParseHost &fHost;
    CCapFieldStore &fStore;
    std::unique_ptr<TTxPatternLib> fTokens;
    // The author stored last in the current reference: its field, tag and name.
    int fLastAuthorField = 0;
    const CCapTagDefinition *fLastAuthorTag = nullptr;
    std::string fLastAuthorName;
};
