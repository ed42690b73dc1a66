// CQVReferenceConverter: turns one record of the first sibling product's
// library into a generic reference: the reference type from the record's type
// index, each of its 38 slots into the field a fixed table names (authors,
// keywords, dates and page ranges parsed), slots with no place here into the
// notes under the sibling type's label.
//
// Contract: conversions never fail. Text modes as foreign::TextMode.
// User-interface thread only.
#pragma once

#include <array>
#include <string>

#include "CRTFFromStyledString.h"

#include "foreign/QvlFile.h"

class TDBMDatabaseDef;
class TDBMReference;
class TDBMRefRequest;

class CQVReferenceConverter {
public:
    static constexpr int kToNotesWithLabel = -99;

    struct Row {
        int typeIndex; // the sibling's type index (31 generic)
        int targetType;
        std::array<int, qvl::kSlotCount> target;
    };

    CQVReferenceConverter() = default;
    void SetDatabaseDef(const TDBMDatabaseDef *def) { fDef = def; }
    // The row of a type index; null for an index above 24 other than 31.
    static const Row *RowFor(int typeIndex);
    int Convert(const qvl::CQVReference &record, TDBMReference &target, const TDBMRefRequest &request,
                int textMode, int reprintStatus);
    // The default font of the RTF that conversions write: its face, its size in points.
    void SetDefaultFontName(const std::string &face) { fRtf.SetDefaultFont(face); }
    void SetDefaultFontSize(int points) { fRtf.SetDefaultSize(points); }

private:
    std::string ConvertText(const CStyledString &text, int textMode);

    CRTFFromStyledString fRtf;
    const TDBMDatabaseDef *fDef = nullptr;
};
