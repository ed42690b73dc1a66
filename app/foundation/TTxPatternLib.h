// TTxPatternLib: a library of named patterns that other patterns use as
// {variables}, and LoadPatternLibrary, which fills one from a library text of
// "{Name} = pattern" definitions.
//
// Contract: the library owns its patterns. Ids come from one process-wide
// counter (starting at 1) shared by every library. Lookups by name are exact.
// Not thread-safe per library.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "TTxPattern.h"

class TTxPatternLib {
public:
    TTxPatternLib() = default;
    TTxPatternLib(const TTxPatternLib &) = delete;
    TTxPatternLib &operator=(const TTxPatternLib &) = delete;
    virtual ~TTxPatternLib() = default;

    // Takes over `pattern`: 0 on success, 7 when the name is already defined (the
    // pattern is then destroyed), 0 without adding anything when either is null.
    virtual int AddPattern(const char *name, std::unique_ptr<TTxPattern> pattern);
    // The pattern's id, 0 when the name is unknown.
    virtual int GetPatternID(const char *name) const;
    // The pattern, null when the name is unknown.
    virtual TTxPattern *GetPattern(const char *name) const;
    TTxPattern *GetPatternByID(int id) const;
    size_t size() const { return fIDs.size(); }

private:
    std::map<std::string, int> fIDs;
    std::map<int, std::unique_ptr<TTxPattern>> fPatterns;
};

// Reads the library text base[first..last] (last inclusive) into `lib`.
// *error receives 0 or the first error (3, 6, 7 or 8); *line is always set to 0.
// Definitions added before an error stay in the library.
void LoadPatternLibrary(TTxPatternLib *lib, const char *base, int first, int last, int *error, int *line);
