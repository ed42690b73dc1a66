// Texts of the style status codes.
#include "StyleCodes.h"

std::string StyleStatusText(int code) {
    switch (code) {
    case kStyleCannotOpen:
        return "The file cannot be opened.";
    case kStyleBadJournalTags:
        return "The file is not a journal format of a known version.";
    case kStyleBadSchema:
    case kStyleNotAFile:
        return "Invalid file format. File is not a Vellicor file.";
    case kStyleBadVersion:
        return "The output style was made by a newer version of the program.";
    case kStyleDamaged:
        return "The file is damaged: it ends before its data do.";
    case kStyleBlobTooLarge:
        return "A template is too large to be stored (more than 65,535 bytes).";
    case kStyleDamagedTemplate:
        return "A template stored in the output style is damaged.";
    case kStyleWriteFailed:
        return "The file cannot be written.";
    case kStyleAccessDenied:
        return "The file is in use or cannot be written.";
    case kStyleBadJournalType:
        return "The journal format names a reference type that does not exist.";
    case kStyleFileTooLarge:
        return "The file is larger than " + std::to_string(kMaxStyleFileBytes >> 20) +
               " MB, the most an output style may hold; it was not read.";
    default:
        return {};
    }
}
