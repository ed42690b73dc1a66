// Retrieved records: MARC records (USMARC, UKMARC, UNIMARC, CANMARC; parsed alike)
// and SUTRS text records. Each keeps its own copy of the bytes, parses them once in
// its constructor, and renders the display text the caller imports. The factory
// refuses unsupported syntaxes and records that do not parse. Parsing never reads
// outside the record's bytes.
#pragma once

#include "HostDefs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabaseRec {
public:
    CDatabaseRec(int32_t syntax, const char *data, uint32_t length);
    virtual ~CDatabaseRec();
    CDatabaseRec(const CDatabaseRec &) = delete;
    CDatabaseRec &operator=(const CDatabaseRec &) = delete;

    virtual std::string GetDisplayText() const = 0;
    virtual int GetElementCount() const = 0;
    virtual void Parse() = 0;

    int32_t GetRecordType() const { return m_syntax; }
    std::string GetDatabaseName() const { return m_database ? m_database->m_name : std::string(); }
    int32_t GetCharacterSet() const { return m_database ? m_database->m_characterSet : 0; }

    int32_t m_status = 0; // 0 not parsed, 1 bad, 2 parsed
    CHost *m_host = nullptr;
    CDatabaseDef *m_database = nullptr;
    int32_t m_syntax;
    char *m_data = nullptr; // one spare byte beyond the length, zero
    uint32_t m_length = 0;
};

class CMarcRec;

struct MarcSubfield {
    unsigned char code = 0;
    const char *data = nullptr;
    uint32_t length = 0;
};

struct MarcField {
    const char *start = nullptr;
    uint32_t leadingLength = 0;
    CMarcRec *record = nullptr;
    std::vector<MarcSubfield> subfields;
    int32_t tag = 0;
};

class CMarcRec : public CDatabaseRec {
public:
    CMarcRec(int32_t syntax, const char *data, uint32_t length);
    std::string GetDisplayText() const override;
    int GetElementCount() const override { return static_cast<int>(m_fields.size()); }
    void Parse() override;

    std::string GetFieldText(const MarcField &f, bool includeSubfields, bool plain,
                             const std::string &excluded) const;
    static std::string GetTagLabel(const MarcField &f);
    std::string GetLeaderText() const;
    std::string GetControlFieldText(int tag) const;

    std::vector<MarcField> m_fields;
};

struct SutrsLine {
    const char *start = nullptr;
    uint32_t length = 0;
    uint32_t indent = 0;
    int32_t colon = -1;
};

class CSutrsRec : public CDatabaseRec {
public:
    CSutrsRec(const char *data, uint32_t length);
    std::string GetDisplayText() const override;
    int GetElementCount() const override { return static_cast<int>(m_lines.size()); }
    void Parse() override;
    std::vector<SutrsLine> m_lines;
};

// A new parsed record, or null for an unsupported syntax or a record that does not parse.
std::unique_ptr<CDatabaseRec> CreateDatabaseRecord(int32_t syntax, const char *data, uint32_t length);
