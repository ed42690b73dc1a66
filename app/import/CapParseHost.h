// ICapParseHost: what the parts of the import engine (the reference reader, the
// field parsers and the field store) ask of the engine that owns them: the import
// log, the counting of references against the import's range, the current
// reference's start and end, and the hooks a program binds (dictionaries, reprint
// status, filter database, the storing of a finished reference). The parts hold a
// reference to it and never see the engine's own state.
#pragma once

#include <string>

class CCasingDictionary;
class CPeriodicalDictionary;
class TDBMReprintType;

class ICapParseHost {
public:
    virtual ~ICapParseHost() = default;

    // ---- log ----
    // A message of the log for the current reference, after `data` when given.
    virtual void LogMessage(int code, const std::string &data) = 0;
    // A message after a count on one line ("3 character(s) ...").
    virtual void LogCountedMessage(int code, int count) = 0;

    // ---- counting against the range ----
    // True when the reference being read lies outside the import's range.
    virtual bool OutsideRange() const = 0;
    // Counts the reference being read as processed and answers true when it comes
    // before the range (it is then not stored); false, counting nothing, otherwise.
    virtual bool SkipBeforeRange() = 0;
    // A reference whose tags gave no value: logged and counted, so that it is never
    // lost without a word.
    virtual void CountReferenceWithoutValues() = 0;

    // ---- the current reference ----
    virtual void StartReference(int type) = 0;
    virtual void DiscardReference() = 0;
    // Completes, tests and stores the current reference; 0 or a status.
    virtual int StoreReference() = 0;

    // ---- hooks ----
    virtual int GetFilterDatabaseIndex() = 0;
    virtual TDBMReprintType *GetReprintStatus(TDBMReprintType *value) = 0;
    virtual CPeriodicalDictionary *GetPeriodicalDictionary() = 0;
    virtual CCasingDictionary *GetCasingDictionary() = 0;
};
