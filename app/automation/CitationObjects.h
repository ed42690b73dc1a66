// CitationObjects: the older citation objects a word-processor add-in of an earlier
// generation uses: "Vellicor9.MatchCitation" (search, preview and rewrite citations),
// "Vellicor9.GenerateBibliography" (add citations one by one, generate the citations and the
// reference list into a temporary file) and "Vellicor9.PNRTDataExchange" (styled strings to
// and from RTF).
//
// Contract: strings arrive as automation strings and are used as Windows-1252 text; errors
// become automation errors of the call. Automation thread.
#pragma once

#include <string>
#include <vector>

#include "CGenBib.h"
#include "CitationLookup.h"
#include "ComRuntime.h"
#include "Dispatch.h"

class TDBMRefDefType;

// The record preview: each field of the reference type that has a value, its label in
// bold, a tab and the value, in 8-point "MS Sans Serif" with the values in a column at
// 1.5 inches; `numbered` puts the field numbers in the labels.
std::string RecordPreviewRtf(const VLDBRecord &record, const TDBMRefDefType *type, int numbered);

class CPNRTMatchCitation : public vlcom::CDispatchObject {
public:
    CPNRTMatchCitation();

    WT::RecordInfoArray FindMatchingRecords(const std::string &text, const std::string &database);
    CStyledString GetUnformattedCitation(bool idOnly, const WT::DbRecordID &id, const std::string &text);
    std::vector<WT::DbRecordID> GetMarkedRecords();
    std::string GetRecordPreview(const WT::DbRecordID &id);

private:
    // Opens, finds and reads the reference of a record id; the citation access error when any
    // step fails.
    void ReadRecordOfId(const WT::DbRecordID &id, VLDBRecord &record, uint32_t &recNum);

    vlcom::CAppLock m_lock;
    CVlOleDbHandler m_handler;
};

class CPNRTGenerateBibliography : public vlcom::CDispatchObject {
public:
    CPNRTGenerateBibliography();
    ~CPNRTGenerateBibliography() override;

    void AddCitation(const WT::DbRecordID &id, const std::string &text, int flag);
    void GenerateCitationsAndList();
    CStyledString GetFormattedCitation(int index) const;
    const std::string &GetReferenceListFilename() const { return m_listFile; }
    OSReferenceListSpec &Settings() { return m_settings; }
    void SetOutputKind(int kind) { m_kind = kind; }

private:
    vlcom::CAppLock m_lock;
    CVlOleDbHandler m_handler;
    std::vector<CCiteElement> m_elements;
    std::vector<CStyledString> m_formatted;
    std::string m_listFile;
    OSReferenceListSpec m_settings;
    int m_kind = 0;
};

class CPNRTDataExchange : public vlcom::CDispatchObject {
public:
    CPNRTDataExchange();

private:
    vlcom::CAppLock m_lock;
};

// A new temporary file named "manu..." in the temporary folder, created by this process
// alone (mode 0600); its path, or empty when none could be made.
std::string MakeReferenceListFile();
