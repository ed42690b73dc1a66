// COutputStyleDoc: one output style. Per reference type it holds a bibliography
// template and first- and subsequent-citation templates, each kept encoded in a map
// from reference type to bytes and decoded when asked for; plus the citation layout,
// the extended (grouped and ambiguous) citation layout and the reference-list layout.
//
// File (after the header of CFileBasedDocument; kind 0xC005, written as version 6,
// read from 0 to 7):
//   associated path (string, program-relative)
//   versions 6, 7: numeric-citation flag (byte), citation-number run (single run),
//       first-citation map, subsequent-citation map, OSCitationLayout record,
//       [7: extended layout inline: byte, styled, six bytes], include-bibliography byte
//   versions 0 to 5: the old citation block (see COutputStyleDoc.cpp)
//   reference-template map
//   version not 0: CReferenceListStyle
//   version 6: "OSCitationLayoutEx\0" then the OSCitationLayoutEx record
// Map: u16 count, then per entry u16 type (0xFFFF generic), u16 length, the bytes.
//
// Contract: a load converts every template of an older or version-7 file into the
// version-6 form and leaves the version word at 6, so the next save writes version 6.
// Every stored template is decoded once while loading: a damaged one fails the load
// (kStyleDamagedTemplate). A template whose encoded form exceeds 65,535 bytes is
// refused (Set* answer kStyleBlobTooLarge) and never written. User-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "CFileBasedDocument.h"
#include "OSLayoutRecords.h"
#include "StyleTemplates.h"

// A copy request of the style editor's copy-definition dialogs.
struct COSCopyRequest {
    int m_copyCitations = 0;
    int m_copyBibliography = 0;
    int m_copyCitationFieldProps = 0;
    int m_copyBibliographyFieldProps = 0;
    int m_copyAllFields = 1;
    std::string m_sourceType;             // a type name, or "<name>" for the generic type
    std::vector<uint16_t> m_targetTypes;  // 0xFFFF the generic type
    std::array<bool, 256> m_fields = [] { // field formats to copy (9 pages, 7 keywords, 11 periodical)
        std::array<bool, 256> all{};
        all.fill(true);
        return all;
    }();
};

class COutputStyleDoc : public CFileBasedDocument {
public:
    using StyleMap = std::map<uint16_t, std::string>;

    COutputStyleDoc();
    ~COutputStyleDoc() override;

    CPFile &GetFile() override { return m_file; }
    uint16_t GetFileKind() const override { return kStyleFileKind; }
    uint16_t GetCurrentVersion() const override { return kStyleCurrentVersion; }
    uint16_t GetAppId() const override { return kStyleAppId; }
    uint16_t GetDocTypeId() const override { return kStyleDocTypeId; }

    void Serialize(VLArchive &ar) override;
    void DeleteContents() override;

    // Per-type templates. Get* decode into the given object and answer false when the
    // type has no entry (the object unchanged) or the entry cannot be decoded. Set*
    // answer kStyleOk or kStyleBlobTooLarge (the map unchanged).
    bool GetWorkformStyle(uint16_t type, CWorkformStyle &style) const;
    int SetWorkformStyle(uint16_t type, const CWorkformStyle &style);
    bool GetPrimaryCitationStyle(uint16_t type, CCitationStyle &style) const;
    int SetPrimaryCitationStyle(uint16_t type, const CCitationStyle &style);
    bool GetAlternateCitationStyle(uint16_t type, CCitationStyle &style) const;
    int SetAlternateCitationStyle(uint16_t type, const CCitationStyle &style);
    bool HasWorkformStyle(uint16_t type) const { return m_referenceTemplates.count(type) != 0; }
    bool HasPrimaryCitationStyle(uint16_t type) const { return m_firstCitations.count(type) != 0; }
    bool HasAlternateCitationStyle(uint16_t type) const { return m_subsequentCitations.count(type) != 0; }
    void RemoveWorkformStyle(uint16_t type) { m_referenceTemplates.erase(type); }
    void RemovePrimaryCitationStyle(uint16_t type) { m_firstCitations.erase(type); }
    void RemoveAlternateCitationStyle(uint16_t type) { m_subsequentCitations.erase(type); }
    // The citation template for a type: its own subsequent (unless first) or first
    // template, then the generic ones; else "NO CITATION DEFINITION" and false.
    bool GetCitationStyle(uint16_t type, bool firstCitation, CCitationStyle &style) const;
    // The program's shared generic first-citation template, refreshed from this style.
    CCitationStyle &GetDefaultCitationStyle() const;
    void UpdateNumericCitation();
    static void FreeStyleMap(StyleMap &map) { map.clear(); }
    const StyleMap &ReferenceTemplates() const { return m_referenceTemplates; }
    const StyleMap &FirstCitations() const { return m_firstCitations; }
    const StyleMap &SubsequentCitations() const { return m_subsequentCitations; }

    // Copy-definition requests of the style editor.
    void CopyWorkformDefinitions(const COSCopyRequest &request);
    void CopyCitationDefinitions(const COSCopyRequest &request, uint16_t sourceType, StyleMap &map);
    void CopyAllCitationDefinitions(const COSCopyRequest &request);
    // The type of a request's source name (0xFFFF for the generic entry or an unknown name).
    static uint16_t FindRefTypeOfName(const std::string &name);

    int m_numericCitation = 0;
    CStyleRun m_citationNumberRun;
    OSCitationLayout m_citationLayout;
    OSCitationLayoutEx m_citationLayoutEx;
    int m_includeBibliography = 1;
    int m_currentRefType = -1;
    int m_currentListSelection = 0;
    std::string m_associatedPath;
    CReferenceListStyle m_referenceListStyle;

protected:
    void InitNewContents() override;

private:
    template <class Style> bool LoadStyleFromMap(const StyleMap &map, uint16_t type, Style &style) const;
    template <class Style> int StoreStyleToMap(StyleMap &map, uint16_t type, const Style &style, int version);
    void SerializeOldCitationBlock(VLArchive &ar, int version);
    template <class Style> void ReadMap(VLArchive &ar, StyleMap &map, int version);
    static void WriteMap(VLArchive &ar, const StyleMap &map);

    StyleMap m_firstCitations;
    StyleMap m_subsequentCitations;
    StyleMap m_referenceTemplates;
    CPFile m_file;
};
