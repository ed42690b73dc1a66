// vl-legacy-dump FOLDER: prints a database of the previous native format read-only:
// its header, the terms of every key with their record ids, the reference IDs, the
// record numbers and every reference field by field.
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Database.h"

#include <cstdio>
#include <string>

using namespace legacy;

namespace {

// What a result code of the engine means, for the tool's messages.
std::string Describe(int code) {
    switch (code) {
    case kIoError:
        return "a read failed";
    case kNotOpen:
        return "the file is not open";
    case kNoMemory:
        return "a record is larger than the memory available";
    case kMalformed:
        return "a length, count, link or page in the file is out of bounds";
    case kInconsistent:
        return "the index is inconsistent";
    default:
        return "error " + std::to_string(code);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vl-legacy-dump FOLDER.Vl\n");
        return 2;
    }
    Vl6Database db;
    // Dumping never asks: a database left open by a crash is read as it stands.
    db.openAnyway = [] { return true; };
    // Folders of the alternate file set are read too (read-only).
    if (int s = db.open(argv[1], true)) {
        std::fprintf(stderr, "vl-legacy-dump: cannot open %s (error %d)\n", argv[1], s);
        return 1;
    }
    std::printf("version %s%s%s\n", db.alternateSet() ? "(alternate set)" : db.version().c_str(),
                db.readOnly() ? " (read-only)" : "", db.oldIdFormat() ? " (six-character IDs)" : "");
    for (int key = 1; key <= 6; ++key) {
        std::printf("key %d: %d entries\n", key, db.entryCount(key));
        std::string text;
        std::uint32_t termId = 0;
        for (std::uint32_t n = 0; db.getKeyTerm(key, n, text, termId) == kOk; ++n) {
            std::printf("  %s:", text.c_str());
            std::uint32_t r = 0;
            for (int s = db.firstPosting(key, termId, r); s == kOk; s = db.nextPosting(key, r))
                std::printf(" %u", r);
            std::printf("\n");
        }
    }
    Vl6Index &ids = db.refIdIndex();
    ids.selectTree(1);
    ids.clearKey();
    std::printf("reference IDs:\n");
    std::uint32_t r = 0;
    std::string key;
    while (ids.nextKey(r, key) == kOk)
        if (key != kHeadKey)
            std::printf("  %s -> %u\n", db.idShown(key).c_str(), r);
    std::vector<std::uint32_t> numbers;
    int s = db.recordIds(numbers);
    if (s != kOk)
        std::fprintf(stderr, "vl-legacy-dump: %s: the record-number index cannot be read (%s, code %d)\n",
                     argv[1], Describe(s).c_str(), s);
    std::printf("records: %zu\n", numbers.size());
    const Vl6Definitions &defs = db.definitions();
    for (std::uint32_t n : numbers) {
        Vl6RefRecord rec;
        const int st = db.loadReferenceParts(Vl6Database::fullSelection(), rec, n);
        const int t = rec.type();
        std::printf("reference %u: %s%s\n", n, defs.typeName(t).c_str(), st ? " (damaged)" : "");
        for (int f = 2; f <= kFields; ++f) {
            const auto &cell = rec.field(f);
            if (!cell || !defs.fieldPresent(t, f))
                continue;
            std::string text;
            switch (cell->form) {
            case Vl6FieldValue::Form::Terms:
                for (const auto &node : cell->terms)
                    text += (text.empty() ? "" : "; ") + node.text;
                break;
            case Vl6FieldValue::Form::Lines:
                text = joinLines(*cell);
                break;
            case Vl6FieldValue::Form::Date:
                text = std::to_string(cell->date.year) + " " + cell->date.text;
                break;
            default:
                text =
                    defs.fieldKind(t, f) == kKindNumber ? std::to_string(cell->asNumber()) : cell->asText();
            }
            std::printf("  %d %s\n", f, text.c_str());
        }
    }
    // Nothing was changed; closing must not rewrite the header.
    db.close();
    return s == kOk ? 0 : 1;
}
