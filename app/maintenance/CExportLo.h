// CExportLo: writes references of one database, one at a time, to an export
// output in one of five formats: VUZ tagged text, MEDLARS tagged text, comma- and
// tab-delimited text (40 columns in the VUZ order) and the XML records document.
//
// Contract: Init, then ExportReference per reference, then Finish (always for
// XML, which is written whole at Finish). The database and output stay the
// caller's. Results say whether the output took every byte. One thread.
#pragma once

#include <memory>
#include <string>

#include "VUZStrHandler.h"

class CExportOutput;
class CStyledString;
class QVWRT_Document;
class TDBMDataBase;
class TDBMReference;
class TDBMString;

// One column of the VUZ and delimited layouts: its tag, field and periodical form.
struct TaggedColumn {
    const char *tag;
    int field;
    int variant;
};

class CExportLo {
public:
    enum Format { kVUZ = 0, kMedlars = 1, kCommaDelimited = 2, kTabDelimited = 3, kXml = 4 };
    static constexpr int kFormatCount = 5;

    CExportLo();
    virtual ~CExportLo();
    CExportLo(const CExportLo &) = delete;
    CExportLo &operator=(const CExportLo &) = delete;

    void Init(TDBMDataBase *db, CExportOutput *out, int format);
    // Writes one reference; `sequence` numbers MEDLARS records. False on a write error.
    bool ExportReference(const TDBMReference &ref, int sequence);
    // Writes the XML document (other formats: nothing). False on a write error.
    bool Finish();

    // One field of the current reference: true when a value or a delimited
    // column was written (the lines of a list in the tagged formats answer false).
    bool WriteField(const char *tag, int field, int variant, bool lineEnd, bool last);
    void WriteLine(const char *text, bool crlf);

    static const char *GetVUZTypeName(int refType);
    // The initials form of an author entry ("Smith, John R" -> "Smith JR"), plain text.
    static std::string FormatAuthorInitials(const TDBMString &entry);

private:
    void ExportTaggedOrDelimited();
    std::string VuzTagOf(const TaggedColumn &column) const;
    void ExportMedlars(int sequence);
    std::string ValueText(int field, int variant, const char *tag);
    std::string DateText(int field) const;
    std::string PeriodicalText(int field, int variant) const;
    // Which of the periodical's four names (0 to 3) the reference's field 11 holds.
    int OwnPeriodicalForm() const;
    // Whether the reference holds a value in a field that its type does not use.
    bool IsOutsideTheType(int field) const;
    // Such a value as one line of the notes behind the field's name.
    void WriteOutsideNote(int field);
    std::string ReprintText(int field) const;
    std::string PlainText(const TDBMString &text) const;
    std::string DelimitedText(const TDBMString &text) const;
    std::string VuzText(const TDBMString &text);
    bool IsAuthorField(int field) const;
    bool Emit(const std::string &bytes);

    TDBMDataBase *fDb = nullptr;
    CExportOutput *fOut = nullptr;
    const TDBMReference *fRef = nullptr;
    VUZStrHandler fVuz;
    int fFormat = kVUZ;
    std::unique_ptr<QVWRT_Document> fXml;
};
