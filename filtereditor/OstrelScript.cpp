// The edit-script interpreter of the command line; see OstrelScript.h.
#include "OstrelScript.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "CapModel.h"
#include "CapModelEdit.h"
#include "CapParseOptions.h"
#include "OstrelDoc.h"
#include "OstrelHiddenChars.h"

namespace {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> Tokenise(const std::string &line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string token;
        if (line[i] == '"') {
            for (++i;; ++i) {
                if (i >= line.size())
                    throw ScriptError("unclosed quote");
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        token += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                token += line[i];
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                token += line[i++];
        }
        tokens.push_back(token);
    }
    return tokens;
}

class Interpreter {
public:
    explicit Interpreter(COstrelCapDoc &doc) : fDoc(doc) {}
    void Run(const std::vector<std::string> &tokens);

private:
    const std::string &Arg() {
        if (fNext >= fTokens.size())
            throw ScriptError("missing argument");
        return fTokens[fNext++];
    }
    bool HasArg() const { return fNext < fTokens.size(); }
    int Number() {
        const std::string &text = Arg();
        size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(text, &used);
        } catch (const std::exception &) {
            used = 0;
        }
        if (used != text.size() || text.empty())
            throw ScriptError("not a number: " + text);
        return value;
    }
    int Database() {
        int d = Number();
        if (d < 1 || d > fDoc.GetDatabaseCount())
            throw ScriptError("no database " + std::to_string(d));
        return d;
    }
    int RefType(int database) {
        int r = Number();
        if (r < 1 || r > fDoc.GetRefTypeCount(database))
            throw ScriptError("no reference type " + std::to_string(r));
        return r;
    }
    CTagPosition Position() {
        const std::string kind = Arg();
        CTagPosition pos;
        if (kind == "common") {
            pos = CTagPosition{true, -1, 0, 0};
        } else if (kind == "entry" || kind == "tag") {
            int d = Database();
            pos = CTagPosition{kind == "entry", d - 1, RefType(d) - 1, 0};
        } else {
            throw ScriptError("unknown position: " + kind);
        }
        pos.fTag = Number() - 1;
        if (!fDoc.GetTagObject(pos))
            throw ScriptError("no tag " + std::to_string(pos.fTag + 1));
        return pos;
    }
    // A list position to append to: "common" or "D R".
    CTagPosition ListPosition() {
        if (fNext < fTokens.size() && fTokens[fNext] == "common") {
            ++fNext;
            return CTagPosition{true, -1, 0, 0};
        }
        int d = Database();
        return CTagPosition{false, d - 1, RefType(d) - 1, 0};
    }
    // Edits a working copy of the tag's definition and applies it, as the
    // tag editor does.
    template <typename Edit> void EditDefinition(const CTagPosition &pos, Edit edit) {
        CCapTagDefinition work;
        if (CopyFrom(work, *fDoc.GetTagObject(pos).fDefinition))
            throw ScriptError("out of memory");
        edit(work);
        fDoc.SetTagObject(pos, COstrelTagObject{&work, nullptr});
    }

    COstrelCapDoc &fDoc;
    std::vector<std::string> fTokens;
    size_t fNext = 0;
};

void Interpreter::Run(const std::vector<std::string> &tokens) {
    fTokens = tokens;
    fNext = 1;
    const std::string &command = tokens[0];
    if (command == "name") {
        std::string name = Arg();
        fDoc.SetServiceName(name, HasArg() ? Arg() : std::string());
    } else if (command == "tag-format") {
        fDoc.SetTagFormat(Arg());
    } else if (command == "separator") {
        int kind = Number();
        if (kind < 0 || kind > 4)
            throw ScriptError("separator kind 0 to 4");
        fDoc.SetReferenceSeparator(kind, Arg());
    } else if (command == "ansi") {
        fDoc.SetContainsAnsi(Number() != 0);
    } else if (command == "style") {
        static const std::map<std::string, int> kStyles = {
            {"bold", 0}, {"italic", 1}, {"underline", 2}, {"superscript", 3}, {"subscript", 4}};
        auto it = kStyles.find(Arg());
        if (it == kStyles.end())
            throw ScriptError("unknown style");
        std::string start = Arg();
        fDoc.SetStyleSequences(it->second, start, Arg());
    } else if (command == "add-database") {
        fDoc.AddDatabase();
    } else if (command == "remove-database") {
        fDoc.RemoveDatabase(Database());
    } else if (command == "copy-database") {
        fDoc.CopyDatabase(Database(), &fDoc);
    } else if (command == "move-database") {
        int from = Database();
        fDoc.MoveDatabase(from, Database());
    } else if (command == "database-description") {
        int d = Database();
        fDoc.SetDatabaseDescription(d, Arg());
    } else if (command == "database-identifier") {
        int d = Database();
        fDoc.SetDatabaseIdentifier(d, Arg());
    } else if (command == "default-database") {
        fDoc.SetDefaultDatabase(Database());
    } else if (command == "add-reftype") {
        fDoc.AddRefType(Database());
    } else if (command == "remove-reftype") {
        int d = Database();
        fDoc.RemoveRefType(d, RefType(d));
    } else if (command == "copy-reftype") {
        int d = Database();
        int r = RefType(d);
        fDoc.CopyRefType(d, r, &fDoc, Database());
    } else if (command == "copy-reftype-from") {
        COstrelCapDoc source;
        source.m_bAutoDelete = FALSE;
        if (!source.OnOpenDocument(Arg()))
            throw ScriptError("cannot load the source filter (error " + std::to_string(source.LastError()) +
                              ")");
        int d = Number(), r = Number();
        if (d < 1 || d > source.GetDatabaseCount() || r < 1 || r > source.GetRefTypeCount(d))
            throw ScriptError("no such reference type in the source filter");
        source.CopyRefType(d, r, &fDoc, Database());
    } else if (command == "move-reftype") {
        int d = Database();
        int from = RefType(d);
        fDoc.MoveRefType(d, from, RefType(d));
    } else if (command == "reftype-number") {
        int d = Database();
        int r = RefType(d);
        int n = Number();
        if (n < 1 || n > 35)
            throw ScriptError("reference-type numbers are 1 to 35");
        fDoc.SetRefTypeNumber(d, r, n);
    } else if (command == "reftype-identifier") {
        int d = Database();
        int r = RefType(d);
        fDoc.SetRefTypeIdentifier(d, r, Arg());
    } else if (command == "default-reftype") {
        int d = Database();
        fDoc.SetDefaultRefType(d, RefType(d));
    } else if (command == "add-tag") {
        fDoc.AddTag(ListPosition());
    } else if (command == "remove-tag") {
        fDoc.RemoveTag(Position());
    } else if (command == "move-tag") {
        CTagPosition pos = Position();
        CTagPosition to = pos;
        to.fTag = Number() - 1;
        if (!fDoc.GetTagObject(to))
            throw ScriptError("no tag " + std::to_string(to.fTag + 1));
        fDoc.MoveTag(pos, to.fTag);
    } else if (command == "copy-tag") {
        CTagPosition pos = Position();
        if (Arg() != "to")
            throw ScriptError("copy-tag POS to LIST");
        fDoc.CopyTag(pos, &fDoc, ListPosition());
    } else if (command == "tag-text") {
        CTagPosition pos = Position();
        fDoc.SetTagText(pos, Arg());
    } else if (command == "tag-field") {
        CTagPosition pos = Position();
        int field = Number();
        if (field < -1 || field > 37)
            throw ScriptError("fields are -1 to 37");
        fDoc.SetTagField(pos, field);
    } else if (command == "tag-include") {
        CTagPosition pos = Position();
        fDoc.SetTagInclude(pos, Number());
    } else if (command == "parse-method") {
        CTagPosition pos = Position();
        int method = Number();
        if (method < 0 || method > 8)
            throw ScriptError("parse methods are 0 to 8");
        EditDefinition(pos, [&](CCapTagDefinition &def) { SetTagParseMethod(def, method); });
    } else if (command == "add-replace") {
        CTagPosition pos = Position();
        std::string from = Arg(), to = Arg(), with = Arg();
        int count = HasArg() ? Number() : 0;
        EditDefinition(pos, [&](CCapTagDefinition &def) {
            if (!AddReplace(def.fReplaceList))
                throw ScriptError("out of memory");
            CCapReplace &item = def.fReplaceList.fItems.back();
            item.fFindFrom = StoredBuffer(from);
            item.fFindTo = StoredBuffer(to);
            item.fReplaceWith = StoredBuffer(with);
            item.fNumberToReplace = static_cast<int16_t>(count);
        });
    } else if (command == "remove-replace") {
        CTagPosition pos = Position();
        int index = Number() - 1;
        EditDefinition(pos, [&](CCapTagDefinition &def) { RemoveAt(def.fReplaceList, index); });
    } else if (command == "add-subfield" || command == "remove-subfield") {
        CTagPosition pos = Position();
        auto *source = dynamic_cast<CCapSourceParse *>(fDoc.GetTagObject(pos).fDefinition->fOptions.get());
        if (!source)
            throw ScriptError("the tag does not use the source parse method");
        if (command == "add-subfield") {
            std::string text = Arg();
            int field = Number();
            EditDefinition(pos, [&](CCapTagDefinition &def) {
                auto &parse = dynamic_cast<CCapSourceParse &>(*def.fOptions);
                if (!AddSubfield(parse))
                    throw ScriptError("out of memory");
                parse.fSubfields.back()->fTag = StoredBuffer(text);
                parse.fSubfields.back()->fDestination = field;
            });
        } else {
            int index = Number() - 1;
            EditDefinition(pos, [&](CCapTagDefinition &def) {
                RemoveSubfield(dynamic_cast<CCapSourceParse &>(*def.fOptions), index);
            });
        }
    } else {
        throw ScriptError("unknown command: " + command);
    }
    if (HasArg())
        throw ScriptError("too many arguments");
}

} // namespace

int RunEditScript(COstrelCapDoc &doc, const std::string &script, std::string &error,
                  const std::function<void(int line)> &afterEach) {
    std::istringstream in(script);
    std::string line;
    Interpreter interpreter(doc);
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            std::vector<std::string> tokens = Tokenise(line);
            if (tokens.empty() || tokens[0][0] == '#')
                continue;
            interpreter.Run(tokens);
        } catch (const ScriptError &e) {
            error = "line " + std::to_string(number) + ": " + e.what();
            return number;
        }
        if (afterEach)
            afterEach(number);
    }
    error.clear();
    return 0;
}
