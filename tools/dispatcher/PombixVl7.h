// The importer of the old version 7 of this product. It gathers the program path, the
// options, the database (a folder "<name>.vl" of four data files) and the files first, and
// then does the whole transfer in one step: one call of the version-7 import server, or an
// append of the tagged file to the database's deferred storage file "auddrs.txt".
//
// Safety: the OEM copy made for the Z39.50 definitions is a new file of this user's alone
// and is deleted on every path; a failed append is cut back to the deferred file's earlier
// length, so the file never ends in half a reference.
#pragma once

#include <string>

#include "PombixImporters.h"
#include "ui_dialog.h"

namespace pombix {

inline constexpr const char *kVl7Subkey = "Vellicor 7";
inline constexpr const char *kVl7Server = "{89172863-D7F5-11D0-B5A3-00609715DEB2}";
inline constexpr UINT IDD_EXPORT_OPTIONS = 32701;
inline constexpr UINT IDD_VL7_DATABASE = 32702;
inline constexpr UINT IDC_PROGRAM_PATH = 1000;
inline constexpr UINT IDC_EDIT_REFERENCES = 1001;
inline constexpr UINT IDC_SHOW_RESULTS = 1002;
inline constexpr UINT IDC_DEFERRED = 1003;
inline constexpr UINT IDC_BROWSE = 3;
inline constexpr UINT IDC_DB_FOLDER = 1088;
inline constexpr UINT IDC_DB_FILES = 1120;
inline constexpr UINT IDC_DB_FOLDERS = 1121;
inline constexpr UINT IDC_DB_NAME = 1152;
// The most bytes read or written in one chunk.
inline constexpr size_t kCopyChunk = 32767;

// Whether path (".vl" added when it does not end in it) holds vellicor1.dat .. vellicor4.dat.
bool IsValidVl7Database(const std::string &path);
// The database folder a valid path names: ".vl" added as the test adds it, no trailing '/'.
std::string Vl7DatabaseFolder(const std::string &path);
// How a folder entry shows in the picker: a name whose first ".vl" (any case) is its end is
// a database, shown without those three characters; others are folders.
bool IsVl7DatabaseName(const std::string &name);

// The byte table of the OEM copy: each byte through the conversion from the program's code
// page (1252) to the OEM code page (437), '?' where 437 has no such character, and 0x87
// kept as it is.
const unsigned char *OemTable();
// Copies `source` into a new temporary file "td..." through OemTable; the copy's path, or
// "" after a failure (reported, nothing left behind).
std::string CopyToOemCodePage(const std::string &source);

// Shows the file message of an errno for reading or writing `path`.
void ReportFileError(int error, const std::string &path, bool writing);

class CPombixVellicor7 : public CPombixTargetBase {
public:
    int32_t Connect() override;
    int32_t HasOptions() override { return 1; }
    int32_t EditOptions() override;
    int32_t ChooseDatabase(char *buffer) override;
    int32_t SetDatabase(const char *path) override;
    int32_t ChooseDefinition(char *buffer) override;
    int32_t SetDefinition(const char *path) override;
    int32_t ChooseTaggedFile(char *buffer) override;
    int32_t SetTaggedFile(const char *path) override;
    int32_t StartImport() override { return 1; }
    int32_t ImportNext() override;
    int32_t GetProgressPosition() override { return 100; }

    // What the options dialog writes back.
    void SetOptions(const std::string &program, bool edit, bool show, bool deferred) {
        m_program = program, m_edit = edit, m_show = show, m_deferred = deferred;
    }
    bool HasDefinition() const { return !m_definition.empty(); }

private:
    std::string ProgramFolder() const;
    // Asks for one of the program's files: the answer remembered under `value`, the question
    // starting in the program's "Capture" folder, the path given in short form.
    int32_t ChooseInCaptureFolder(char *buffer, const char *value, const char *title, const char *filter,
                                  const char *ext);
    void TransferByServer();
    void TransferDeferred();

    CComScope m_com;
    std::string m_program, m_database, m_taggedFile, m_definition;
    bool m_edit = false, m_show = false, m_deferred = false;
};

// Asks for the version-7 program; the chosen path or "" on Cancel.
std::string AskForVl7Program(const std::string &folder, const std::string &fileName);

class CExportOptionsDlg : public CDialog {
public:
    CExportOptionsDlg(CPombixVellicor7 &importer, CWnd *owner);
    static void RegisterTemplate();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnBrowse();
    CPombixVellicor7 &m_importer;
};

// The version-7 database picker: the folder's subfolders in one list, its databases in the
// other (without ".vl"), a name box; OK accepts only a valid database.
class CVl7DatabaseFileDlg : public CDialog {
public:
    CVl7DatabaseFileDlg(const std::string &stored, CWnd *owner);
    const std::string &Result() const { return m_result; }
    const std::string &Folder() const { return m_folder; }
    static void RegisterTemplate();
    // Shows `folder` in the lists.
    void OpenFolder(const std::string &folder);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void SetName(std::string text);
    std::string m_folder, m_initialName, m_result;
};

} // namespace pombix
