// Texts of the style status codes.
#include "StyleCodes.h"

#include "VlNameTable.h"

namespace {
// Turns a style status code into its message: fixed texts sit in this table, while the one text
// that quotes a limit is put together in StyleStatusText.
constexpr vl::os::CodeRow<const char *> kStatusTexts[] = {
    {kStyleCannotOpen, "The file cannot be opened."},
    {kStyleBadJournalTags, "The file is not a journal format of a known version."},
    {kStyleBadSchema, "Invalid file format. File is not a Vellicor file."},
    {kStyleNotAFile, "Invalid file format. File is not a Vellicor file."},
    {kStyleBadVersion, "The output style was made by a newer version of the program."},
    {kStyleDamaged, "The file is damaged: it ends before its data do."},
    {kStyleBlobTooLarge, "A template is too large to be stored (more than 65,535 bytes)."},
    {kStyleDamagedTemplate, "A template stored in the output style is damaged."},
    {kStyleWriteFailed, "The file cannot be written."},
    {kStyleAccessDenied, "The file is in use or cannot be written."},
    {kStyleBadJournalType, "The journal format names a reference type that does not exist."}};
} // namespace

std::string StyleStatusText(int code) {
    // Built from kMaxStyleFileBytes so that the text follows the limit: 64 << 20 bytes shifted
    // right by 20 gives "64 MB".
    if (code == kStyleFileTooLarge)
        return "The file is larger than " + std::to_string(kMaxStyleFileBytes >> 20) +
               " MB, the most an output style may hold; it was not read.";
    // kStyleOk has no row, so success gives the same empty text as an unknown code.
    return vl::os::LookupCode(kStatusTexts, code, "");
}
