// CTandrelReferenceConverter: turns one record of the second sibling product
// into a generic reference: the reference type from the record's workform
// type, each of its 45 fields into the field a fixed table names (authors,
// keywords, dates and page ranges parsed), the rest into the notes with a
// caption.
//
// Contract: conversions never fail. Text modes: 0 RTF, 1 two-byte codes,
// 2 plain unless styled. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "CRTFFromStyledString.h"
#include "CStyledString.h"
#include "foreign/AlienNativeFields.h"
#include "foreign/TdtFile.h"

class TDBMDatabaseDef;
class TDBMReference;
class TDBMRefRequest;

class CTandrelReferenceConverter {
public:
    static constexpr int kToNotesWithLabel = -99;

    struct Row {
        int workformType; // -1: the default row
        int targetType;
        std::array<int, tdt::kFieldCount> target;
    };

    CTandrelReferenceConverter();
    void SetDatabaseDef(const TDBMDatabaseDef *def) { fDef = def; }
    // Adapts the table to the file's format version (journal field moved after 1023).
    void SetFileVersion(int version);
    const Row &RowFor(int workformType) const;
    int Convert(const tdt::Record &record, TDBMReference &target, const TDBMRefRequest &request, int textMode,
                int reprintStatus, int extraKeyword);
    // The record's non-empty fields with their workform labels, texts in the
    // text mode of the last conversion (RTF before the first).
    void ListNativeFields(const tdt::Record &record, TAlienNativeFieldList &list);
    // A styled text in a text mode; RTF carries the writer's default font.
    std::string ConvertText(const CStyledString &text, int textMode);
    // The default font of the RTF that conversions write: its face, its size in points.
    void SetDefaultFontName(const std::string &face) { fRtf.SetDefaultFont(face); }
    void SetDefaultFontSize(int points) { fRtf.SetDefaultSize(points); }

private:
    CRTFFromStyledString fRtf;
    int fTextMode = 0;
    std::array<Row, 29> fRows;
    const TDBMDatabaseDef *fDef = nullptr;
};
