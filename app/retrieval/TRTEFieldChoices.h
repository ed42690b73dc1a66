// The field choices of a search line: the twelve field groups with their names and the
// generic fields of a database's definition, each with what it means to the engine (line
// kind and code, the index key kind that serves it), its name and the other form of that
// name (with or without the field numbers) that is also accepted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDBMDataBase;
class TDBMDatabaseDef;
class TDBMFieldDefType;

struct CRetParamInfo {
    int kind = 0;       // 0 online service field, 1 field group, 2 generic field
    uint8_t number = 0; // group code, field number, or index in the service's list
    std::string name;
    std::string altName;
    int keyKind = -1; // -1: no index serves the choice
    char shortcut = 0;
};

// The twelve field groups: name, field-number suffix and the key kind that serves them.
struct CRetFieldGroup {
    int code;
    const char *name;
    const char *suffix;
    int keyKind;
};
const CRetFieldGroup *FindFieldGroup(int code);

// Appends the choice of a field group (named `label` when given), with or without its field
// numbers in the name.
void AppendFieldGroupChoice(std::vector<CRetParamInfo> &choices, int code, bool numbers,
                            const std::string &label = {}, char shortcut = 0);
// Calls `visit` with each generic field of `def` that is a choice of its own: not the
// fields a group covers (1, 2, 7, 8 and 11).
void ForEachOwnFieldChoice(const TDBMDatabaseDef *def,
                           const std::function<void(int field, const TDBMFieldDefType &definition)> &visit);
// Appends the complete list of a database: the groups its keys serve, then every generic
// field of its definition that a group does not cover.
void AppendCompleteFieldChoices(std::vector<CRetParamInfo> &choices, TDBMDataBase *db, bool numbers);
