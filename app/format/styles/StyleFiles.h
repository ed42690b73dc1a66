// Style files and the styles folder: where the folder is, the short names of style
// paths and back, and the classification of styles that the style search keeps
// (citation kind, sort order, first fields) with the query that matches it.
//
// Contract: folders end with '/'. Names compare without regard to ASCII case. No
// function throws. User-interface thread (the folder lookup reads settings).
#pragma once

#include <array>
#include <string>

#include "StyleTemplates.h"
#include "VLArchive.h"

class COutputStyleDoc;

// Where the styles folder may be, in lookup order.
struct StylesFolderSources {
    std::string contentFolder;   // the machine setting "CFDIR"
    std::string applicationPath; // the program's folder
    std::string sharedDocuments; // the common documents folder
};
// The first of: content folder + "Styles/", application path + "Styles/", shared
// documents + "Vellicor 12/Styles/", that exists; else application path + "Styles/".
std::string LocateStylesFolder(const StylesFolderSources &sources);
// The styles folder start-up recorded (the user's own after the first run), else the
// lookup above over this machine's settings and folders.
std::string GetStylesFolder();

// "name" for a style directly in the styles folder with the default extension; the
// folder and extension are kept otherwise.
std::string MakeStyleDisplayName(const std::string &path, const std::string &stylesFolder,
                                 const std::string &defaultExtension = kDefaultStyleExtension);
// Back from a display name: the styles folder for a name without a folder, the
// default extension appended when the name's differs.
std::string BuildStylePath(const std::string &name, const std::string &stylesFolder,
                           const std::string &defaultExtension = kDefaultStyleExtension);

enum OSCitationKind : int {
    kCiteAuthorYear = 0,
    kCiteNumeric,
    kCiteNumericStyled,
    kCiteFullReference,
    kCiteOther = 5,
};
// The kinds are stored in the classification records of style files.
static_assert(kCiteFullReference == 3);

// Classification of one style file. Archive form: kind, sort order, fields 1 to 4,
// time high, time low (eight 32-bit values).
struct OSQueryStyleValues {
    int citationKind = kCiteOther;
    int sortOrder = 0;
    std::array<int, 4> fields{kFieldNone, kFieldNone, kFieldNone, kFieldNone};
    int timeLow = 0;
    int timeHigh = 0;
    void Serialize(VLArchive &ar);
};

void ComputeStyleValues(const COutputStyleDoc &style, OSQueryStyleValues &values);

// A query: kind and sort order (-1 any) and four field codes (9999 any).
struct COutputStyleQuery {
    int citationKind = -1;
    int sortOrder = -1;
    std::array<int, 4> fields{kFieldNone, kFieldNone, kFieldNone, kFieldNone};
    bool Matches(const OSQueryStyleValues &values) const;
};

// The reference type a style's sample is shown in: 1, else 2, else the generic type.
uint16_t ChooseSampleRefType(const COutputStyleDoc &style);
