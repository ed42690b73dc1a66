// The three automation import objects other programs use to import into a database of
// the running program without the import dialog: "Vellicor9.ImportTaggedFile" (a text
// file reference by reference, with progress), "Vellicor9.ImportTaggedReference" (one
// reference given as text) and "Vellicor9.ImportTaggedStream" (text arriving in pieces).
//
// Contract: members are dispatched by their 1-based position (names without regard to
// case). Initialize raises automation exceptions 1175 (a dialog of the program is open)
// and 1176; every other failure answers FALSE. The setters and BeginImport refuse while an
// import runs; the processing methods refuse while none does. An object released in the
// middle of its import ends that import, so that list updates come back on and the write
// bracket is closed. Paths are UTF-8; reference text is converted to the program's code
// page, and what it cannot hold is logged. Automation (user-interface) thread only.
//
// Storing: the references go to disk in the import engine's write batches, as File > Import
// stores them. A batch spans calls while the caller keeps calling; it ends when it is full or
// old (the engine's limits), when the caller pauses for kIdleBatchEndMs, and when the import
// ends, so that other processes get their turn between batches. A stop request (SIGTERM,
// SIGINT) cancels the running call at its next reference and ends every import: what was
// stored stays stored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CapDisplay.h"
#include "CapParse.h"
#include "CapWriteBatch.h"
#include "ComRuntime.h"
#include "Dispatch.h"

class CCapUIParse;
class CCapImportBatch;
class CCapSourceFile;
class CDBHCapDatabase;

class CImportTaggedBase : public vlcom::CDispatchObject {
public:
    ~CImportTaggedBase() override;

    bool Initialize();
    bool SetTargetDatabase(const std::string &path);
    bool SetImportFormat(const std::string &name);
    bool BeginImport();
    void EndImport();
    bool IsImporting() const { return m_importing; }

    // The most bytes ProcessData keeps waiting for the end of a reference.
    static constexpr size_t kMaxPendingBytes = 16u << 20;
    // A caller that makes no call for this long gives up its write batch.
    static constexpr uint32_t kIdleBatchEndMs = 100;

    // Ends the imports of every live object (a stop request).
    static void EndAllImports();

protected:
    CImportTaggedBase();
    // The filter path a name stands for.
    virtual std::string FilterPathOf(const std::string &name) const { return name; }
    // Hands the engine its source and runs its BeginImport; 0 or a status.
    virtual int StartEngine() = 0;
    // What the object does before the engine ends (the stream parses its rest).
    virtual void FinishEngine() {}
    virtual void DropSource() {}
    // Forgets text received but not parsed yet (the stream's held-back part).
    virtual void DiscardPending() {}
    // Adds the members every object has (ids 1..3: Initialize, SetTargetDatabase,
    // SetImportFormat).
    void AddCommonMembers();
    // Around each processing call: opens the write batch when the last one ended, and after
    // the call ends a full batch and arms the pause timer; false when a batch was not stored.
    void OpenBatch();
    bool StepBatch();
    // Ends the open batch; false when it could not be stored.
    bool EndBatch();

    // The engine's progress without a window; its cancel question ends old batches during a
    // long call and answers a stop request.
    class CAutomationDisplay : public CCapDisplay {
    public:
        explicit CAutomationDisplay(CImportTaggedBase &owner) : m_owner(owner) {}
        int IsCancelRequested() override;

    private:
        CImportTaggedBase &m_owner;
    };

    vlcom::CAppLock m_lock;
    std::unique_ptr<CCapService> m_filter;
    TDBMDataBase *m_target = nullptr;
    std::string m_targetPath;
    std::unique_ptr<CCapUIParse> m_parse;
    std::unique_ptr<CCapImportBatch> m_batch;
    std::optional<CCapWriteBatch> m_writeBatch;
    CAutomationDisplay m_display{*this};
    uint32_t m_idleTimer = 0;
    CDBHCapDatabase *m_import = nullptr;
    bool m_importing = false;
};

class CImportTaggedFile : public CImportTaggedBase {
public:
    CImportTaggedFile();
    ~CImportTaggedFile() override;
    bool SetImportFile(const std::string &path);
    bool ProcessFile();
    int32_t GetProgressMax() const;
    int32_t GetProgressValue() const;

protected:
    std::string FilterPathOf(const std::string &name) const override;
    int StartEngine() override;
    void DropSource() override;

private:
    std::string m_file;
    std::unique_ptr<CCapSourceFile> m_source;
};

class CImportTaggedReference : public CImportTaggedBase {
public:
    CImportTaggedReference();
    // Text of one reference in the program's code page.
    bool ProcessReference(const std::string &text);

protected:
    int StartEngine() override;
};

class CImportTaggedStream : public CImportTaggedBase {
public:
    CImportTaggedStream();
    bool ProcessData(const std::vector<uint8_t> &bytes);
    size_t PendingBytes() const { return m_buffer.size(); }

protected:
    int StartEngine() override;
    void FinishEngine() override;
    void DiscardPending() override { m_buffer.clear(); }

private:
    std::string m_buffer;
};

// Text from an automation caller in the program's code page; characters it cannot hold
// become '?' and are logged.
std::string CallerTextToNarrow(const std::u16string &text);

// Makes the three classes creatable in this process and by other processes: through the
// bus name `busName`, starting `command` when no program holds that name. Answers the
// number of classes registered.
int RegisterImportAutomation(const std::string &busName, const std::vector<std::string> &command);
void RevokeImportAutomation();
