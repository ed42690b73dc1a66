// Opening a sibling product's file (a Tandrel database ".tdt" or a Quiverly library ".qvl"):
// the question whether to create a native database from it or to open it read-only, and the
// conversion dialog that copies every reference into a new native database, each with the
// reprint status the person chose (and, for Tandrel, its record number as a keyword).
//
// Nothing is lost silently: references that cannot be read are counted and told, a write
// failure stops the run with its code, a halt leaves the partly filled database on disk and
// says so, and a quit of the program halts the run and stays pending for the program's loop.
//
// Ownership: the dialogs live on the caller's stack; each run owns its source and destination.
// Thread: user-interface thread.
#pragma once

#include "ConversionStop.h"
#include "ui_dialog.h"

#include <memory>
#include <string>

class TDBMDataBase;

enum class SiblingProduct { Tandrel, Quiverly };

// The three-button question; "create" and "read-only" end it with their control numbers.
class CSiblingConversionQueryDlg : public CDialog {
public:
    static constexpr UINT kTandrelTemplate = 14788, kTandrelCreate = 14797, kTandrelReadOnly = 14796;
    static constexpr UINT kQuiverlyTemplate = 7063, kQuiverlyCreate = 7328, kQuiverlyReadOnly = 7327;

    explicit CSiblingConversionQueryDlg(SiblingProduct product, CWnd *parent = nullptr);
    UINT CreateId() const;
    UINT ReadOnlyId() const;

private:
    SiblingProduct m_product;
};

class CSiblingConvertDlg : public CDialog {
public:
    static constexpr UINT kTandrelTemplate = 14789, kQuiverlyTemplate = 7410;
    static constexpr UINT kReprintList = 14799, kRecordNumberKeyword = 14800;

    // The control numbers of one product's dialog.
    struct Ids {
        UINT source, destination, browse, convert, progress;
    };
    static Ids IdsOf(SiblingProduct product);

    CSiblingConvertDlg(SiblingProduct product, std::string sourcePath, std::string destinationPath,
                       CWnd *parent = nullptr);

    // The new database's base path (without ".vld") once the dialog ended with OK.
    const std::string &GetDestinationPath() const { return m_destinationPath; }
    long LastAdded() const { return m_added; }
    long LastReadFailures() const { return m_readFailures; }
    int LastResult() const { return m_lastResult; }

    // The proposed destination: `folder` and the file's name without its extension.
    static std::string ProposedDestination(SiblingProduct product, const std::string &sourcePath,
                                           const std::string &folder);

    BOOL OnInitDialog() override;
    void OnConvert();
    void OnOK() override { OnConvert(); }
    void OnCancel() override;

private:
    int Run(std::string &message, bool &endWithOk);
    void SetRunning(bool running);

    SiblingProduct m_product;
    Ids m_ids;
    std::string m_sourcePath, m_destinationPath;
    bool m_running = false;
    CConversionStop m_stop;
    long m_added = 0, m_readFailures = 0;
    int m_lastResult = -1;
};

// The question and the conversion for the file at `path`; a new, unopened database object or
// null (cancelled, or the conversion did not end with OK). Create: `path` then names the new
// native database. Read-only: the product's read-only adapter; `path` unchanged.
std::unique_ptr<TDBMDataBase> ConvertSiblingDatabase(SiblingProduct product, std::string &path,
                                                     const std::string &destinationFolder,
                                                     CWnd *parent = nullptr);
