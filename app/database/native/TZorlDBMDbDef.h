// TZorlDBMDbDef: the native database definition. Reads and writes the definition record
// (kind 6, the second record of a database) through a compact byte image, exports the image
// to a file and imports it, and loads the built-in definition every new database starts from.
// The same class, made once without a database, is the program-wide default definition.
//
// Contract: operations answer 0 or a code: 12001 malformed image or image that does not fit,
// 12036 built-in definition missing, 12039 import file unreadable, 12040 export file not
// writable; Load answers engine codes as they are, Save with 11000 added. A malformed image
// leaves the types read before the fault. Field definitions point to one of five shared
// valid-character tables that live while any TZorlDBMDbDef exists. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/model/TDBMDefinition.h"
#include "database/native/TDataMover.h"

class TDBMFileTransactionHandler;
class TZorlDBContext;
class CRTFValidChars;

class TZorlDBMDbDef : public TDBMDatabaseDef {
    TDBM_DECLARE_CLASS(TZorlDBMDbDef)
public:
    static constexpr int kForms = 4;
    static constexpr int kStatuses = 4;
    static constexpr int kKeyLabels = 9;

    TZorlDBMDbDef(TDBMFileTransactionHandler *handler, TZorlDBContext *database);
    ~TZorlDBMDbDef() override;

    int Load() override;
    int Save() override;
    int ExportToFile(TDBMString path) override;
    int ImportFromFile(TDBMString path) override;
    int LoadBuiltIn() override;
    std::string &GetReprintStatusText(std::string &out, int status) const override;
    std::string &GetPeriodicalFormName(std::string &out, int form, int shortName) const override;

    // Where the definition record lives; set by the database before every load and save.
    void SetLocation(int indexNo, int dataNo, uint32_t recNum);

    // The image of the definition: `out` holds exactly the image.
    void WriteImage(std::vector<uint8_t> &out, int &code);
    void ParseImage(const uint8_t *buffer, size_t length, int &code);

    // Brings a definition written by an older program version up to date: the renamed
    // reference types and the labels the newer version fixed. Answers 1 when anything
    // changed. Applied once, when a stored or imported definition still shows the old names.
    int ApplyUpgradeLabels();
    // True when the definition still carries the names of an older program version.
    bool NeedsUpgrade() const;

    const std::string &GetKeyListLabel(int kind) const;

    // The shared valid-character table of a number 0..4 (any other number: table 3).
    static const CRTFValidChars *GetValidCharTable(int number);
    static int GetValidCharTableNumber(const CRTFValidChars *table);

private:
    TDataMover fMover;
    TDBMFileTransactionHandler *fHandler;
    TZorlDBContext *fDatabase;
    int fIndexNo = -1;
    int fDataNo = -1;
    uint32_t fRecNum = 0;
    std::array<std::string, kForms> fLongForms;
    std::array<std::string, kForms> fShortForms;
    std::array<std::string, kStatuses> fStatusTexts;
    std::array<std::string, kKeyLabels> fKeyLabels;
};

// The program-wide definition, made and loaded with the built-in definition on first call.
TZorlDBMDbDef *GetDefaultDatabaseDef();
void DeleteDefaultDatabaseDef();
// Fills a field definition from its field number alone (for converted databases).
void MakeDefaultFieldDef(TDBMFieldDefType *def, int field);
// Sets field 34's label to "File Attachments"; other fields are left alone. Answers 1.
int SetFileAttachmentsLabel(TDBMFieldDefType *def, int field);

// The built-in definition image (32,861 bytes).
const std::vector<uint8_t> &ZorlBuiltInDefinitionImage();
