// Definition copies and the checks of the reference type and field label editor.
#include "FieldTypeEdit.h"

#include "StringFormat.h"
#include "database/model/DBMCodes.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "maintenance/DefinitionMerge.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

using namespace fieldtypeedit;

namespace {

// Copies reference type and field definitions from one definition object to another and checks the
// texts and paths entered in the editor. CopyDefinition changes the target in memory only;
// CopyDatabaseDefinition fetches both objects, calls it and saves, so a caller of CopyDefinition
// alone has to save for itself. The checks show nothing: they answer an empty string for
// acceptance, or the message for the caller to show.
bool SameNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// `usedMessage` is a format that receives the text, so it must hold exactly one %s. Length is
// counted in bytes: 255 passes, 256 does not.
std::string CheckText(const std::string &text, const std::vector<std::string> &others,
                      const char *lengthMessage, const char *usedMessage) {
    if (text.empty() || text.size() > kMaxLabel)
        return lengthMessage;
    for (const std::string &other : others)
        if (SameNoCase(other, text))
            return StringFormat(usedMessage, text.c_str());
    return {};
}

} // namespace

void CopyDefinition(const TDBMDatabaseDef &source, TDBMDatabaseDef &target) {
    // Excluding everything first matters because the loops below visit only what the source's
    // orders list. A type or field missing there ends up excluded, with its old label kept.
    for (int t = 1; t <= kTypes; ++t)
        if (TDBMRefDefType *type = target.GetRefType(t)) {
            type->SetInUse(0);
            for (int f = 1; f <= kFields; ++f)
                if (TDBMFieldDefType *field = type->GetField(f))
                    field->SetInUse(0);
        }
    int t = 0;
    while (source.GetNextRefType(t) != 0) {
        const TDBMRefDefType *from = source.GetRefType(t);
        TDBMRefDefType *to = target.GetRefType(t);
        if (!from || !to)
            continue;
        to->SetLabel(from->GetLabel());
        to->SetInUse(from->GetInUse());
        // The old order is read before SetFieldAt starts to overwrite it. Element 0 is unused, so
        // positions 1 to 37 index the array directly.
        std::array<int, kFields + 1> oldOrder{};
        for (int pos = 1; pos <= kFields; ++pos)
            oldOrder[size_t(pos)] = to->GetFieldAt(pos);
        std::vector<int> listed;
        int f = 0;
        // Each field number leads to the next, so an order that loops would not end by itself; the
        // repeat test and the kFields limit stop it.
        while (from->GetNextField(f) != 0 && int(listed.size()) < kFields) {
            const TDBMFieldDefType *fromField = from->GetField(f);
            TDBMFieldDefType *toField = to->GetField(f);
            if (fromField && toField)
                CopyFieldChoices(*fromField, *toField);
            if (std::find(listed.begin(), listed.end(), f) != listed.end())
                break; // an order that lists a field twice ends there
            listed.push_back(f);
            to->SetFieldAt(f, int(listed.size()));
        }
        // The positions after the copied ones keep the target's other fields, each once.
        int pos = int(listed.size());
        // With a source order of 5, 2 and an old target order of 2, 7, 5, 9, the new order is 5,
        // 2, 7, 9: fields 2 and 5 are already listed and are passed over.
        for (int p = 1; p <= kFields; ++p) {
            const int old = oldOrder[size_t(p)];
            if (old == 0 || std::find(listed.begin(), listed.end(), old) != listed.end())
                continue;
            listed.push_back(old);
            to->SetFieldAt(old, ++pos);
        }
        // Positions still left over are set to 0, the value the loop above treats as an empty
        // place.
        while (pos < kFields)
            to->SetFieldAt(0, ++pos);
    }
}

int CopyDatabaseDefinition(TDBMDataBase &source, TDBMDataBase &target) {
    TDBMDatabaseDef *from = source.GetDatabaseDef();
    TDBMDatabaseDef *to = target.GetDatabaseDef();
    // Copying an object onto itself would lose its flags, because CopyDefinition excludes every
    // target type before it reads the source.
    if (from == to)
        return 1;
    if (!from || !to)
        return kDBMNotSupported;
    CopyDefinition(*from, *to);
    return to->Save();
}

std::string FieldDisplayLabel(int field, const std::string &label, bool showNumbers) {
    if (!showNumbers)
        return label;
    // Field 7 labelled "Title" shows as "[07] Title", field 12 as "[12] Title".
    return StringFormat(field > 9 ? "[%d] %s" : "[0%d] %s", field, label.c_str());
}

int FindFieldByGenericLabel(const TDBMDatabaseDef &def, const std::string &display, bool showNumbers) {
    const TDBMRefDefType *generic = def.GetRefType(kGenericType);
    if (!generic)
        return 0;
    // The whole display text is compared, so `showNumbers` must match the setting `display` was
    // made with. Without numbers, the lowest field wins when two share a label.
    for (int f = 1; f <= kFields; ++f)
        if (const TDBMFieldDefType *field = generic->GetField(f);
            field && FieldDisplayLabel(f, field->GetLabel(), showNumbers) == display)
            return f;
    return 0;
}

std::string CheckTypeName(const std::string &name, const std::vector<std::string> &others) {
    return CheckText(
        name, others, "A reference label must be at least one character and no greater than 255 characters.",
        "The Reference Type label \"%s\" is already in use by another Reference Type.\n\nPlease, "
        "enter an unique Reference Type label.");
}

std::string CheckFieldLabel(const std::string &label, const std::vector<std::string> &others) {
    return CheckText(
        label, others, "A field label must be at least one character and no greater than 255 characters.",
        "The Field Label \"%s\" is already in use in this Reference Type Definition.\n\nPlease, enter "
        "an unique Field Label.");
}

std::string CheckCopyDefinitionPaths(std::string &source, std::string &target,
                                     const std::string &currentDir) {
    // Both paths are changed in place as the checks proceed, and the first one that fails ends
    // them.
    for (std::string *path : {&source, &target}) {
        if (path->empty())
            return "Neither the Source database nor the Target database my be empty for this operation.  "
                   "Please "
                   "enter a database name or cancel the operation.";
        if (path->find('/') == std::string::npos)
            *path = currentDir + "/" + *path;
        // With "/data" as the current folder, "books" becomes "/data/books" and the file tested is
        // "/data/books.vld".
        const std::string file = path->find(".vld") == std::string::npos ? *path + ".vld" : *path;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            return StringFormat(
                "The database %s does not exist.  Please enter a valid database name or cancel "
                "the operation.",
                path->c_str());
    }
    // The cut waits until both files are known to exist; "/data/books.vld" comes back as
    // "/data/books", so the comparison below can add the suffix to either path alike.
    for (std::string *path : {&source, &target})
        if (const size_t vld = path->find(".vld"); vld != std::string::npos)
            path->resize(vld);
    std::error_code ec;
    if (std::filesystem::equivalent(source + ".vld", target + ".vld", ec))
        return "The Target database and the Source database must not be the same.  Please select different "
               "databases or cancel the operation.";
    return {};
}
