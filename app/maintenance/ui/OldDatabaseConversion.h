// Opening a database of the previous format (a "<name>.vl" folder): the question whether to
// convert it into a native database or to open it read-only as it is, and the conversion.
//
// Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <cstdint>
#include <memory>
#include <string>

class TDBMDataBase;

// "Database Conversion" (template 14508): convert, open read-only or cancel. The first two
// buttons end the dialog with their own control numbers.
class CConversionWarningDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 14508;
    static constexpr UINT kConvertId = 14775, kReadOnlyId = 14776;

    explicit CConversionWarningDlg(CWnd *parent = nullptr);
};

// Asks the question for the old-format database at `path` (its base path, without ".vl")
// and answers a new, unopened database object, or null when the person cancelled or the
// conversion did not finish:
// - convert: runs the conversion dialog with `destinationFolder` + the database's name as
//   the proposed destination; after it `path` names the new native database and the object
//   is a native database; its sort dialog shows field numbers when `showFieldNumbers`;
// - read-only: an old-format database object; `path` is unchanged.
std::unique_ptr<TDBMDataBase> ConvertOldDatabase(std::string &path, const std::string &destinationFolder,
                                                 bool showFieldNumbers = false, CWnd *parent = nullptr);
