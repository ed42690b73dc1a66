// The reformatting tasks of one document. Each background step runs the queue once: the task
// at the front gets about 50 ms (the clock is read after every call), a task that reports a
// change ends the run at once and stays at the front, and otherwise the tasks take turns.
//
// CScanChangesTask keeps a snapshot of every citation field's shown text and compares one
// field per call, so that an edited, added or deleted citation is noticed in slices.
// CSmartTagTask visits one citation smart tag per call and has the document resolve it.
// CTempCitationTask takes the place of the smart-tag task on hosts without smart tags: it has
// the document match the temporary citations the user has just typed near the insertion
// point and replace them by citation fields.
//
// The document is reached through IReformattingDocument (the document object binds it, tests
// give a small fake). Host errors pass through to the step. User-interface thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penroost {

// The smart-tag type of a temporary citation: the product's own namespace and "#citation".
inline constexpr char16_t kCitationSmartTagType[] = u"urn:vellicor:penroost:smarttags#citation";

// What the tasks need of a document. Citation fields are reached by their position in the
// document's walk; a position stays usable while FieldValid says so.
class IReformattingDocument {
public:
    virtual ~IReformattingDocument() = default;
    virtual bool IsScanChangesActive() = 0;
    virtual bool IsScanUnformattedActive() = 0;
    // The citation field after `position` (none: the first), or none past the last one.
    virtual std::optional<size_t> NextCitationField(std::optional<size_t> position) = 0;
    virtual bool FieldValid(size_t position) = 0;
    virtual std::u16string FieldText(size_t position) = 0;
    // Smart tags of the document, 1-based.
    virtual size_t SmartTagCount() = 0;
    virtual std::u16string SmartTagName(size_t index) = 0;
    // Resolves the temporary citation of the tag; true when it became a citation field.
    virtual bool ResolveSmartTag(size_t index) = 0;
    // Matches the temporary citations just before the insertion point and replaces the
    // resolved ones by citation fields; true when one was replaced. Hosts without this
    // look keep the default.
    virtual bool ResolveTempCitationsNearSelection() { return false; }
};

class IReformattingTask {
public:
    virtual ~IReformattingTask() = default;
    // True when the document changed or must be formatted again; `more` cleared when the
    // task has nothing left to do in this step.
    virtual bool Run(IReformattingDocument &document, bool &more) = 0;
};

class CScanChangesTask : public IReformattingTask {
public:
    bool Run(IReformattingDocument &document, bool &more) override;
    // The next call takes a fresh snapshot (after a format result was written).
    void ResetSnapshot();

private:
    std::optional<size_t> m_cursor;
    long m_index = -1;
    bool m_snapshotTaken = false;
    std::vector<std::u16string> m_snapshot;
};

class CSmartTagTask : public IReformattingTask {
public:
    bool Run(IReformattingDocument &document, bool &more) override;
    size_t LastVisited() const { return m_index; }

private:
    size_t m_index = 0;
};

class CTempCitationTask : public IReformattingTask {
public:
    bool Run(IReformattingDocument &document, bool &more) override;
};

// A millisecond clock (the tick count in the add-in, a virtual one in tests).
using TickClock = std::function<uint32_t()>;
uint32_t SteadyTicks();

struct ReformattingRun {
    bool changed = false;
    bool more = true;
};

class ReformattingQueue {
public:
    static constexpr uint32_t kSliceMs = 50;

    explicit ReformattingQueue(TickClock clock = SteadyTicks) : m_clock(std::move(clock)) {}
    // The document's tasks: the change scan, then the smart-tag task when the host has tags,
    // else the look for temporary citations near the insertion point.
    void Fill(bool withSmartTags);
    void Add(std::unique_ptr<IReformattingTask> task) { m_tasks.push_back(std::move(task)); }
    ReformattingRun RunOnce(IReformattingDocument &document);
    CScanChangesTask *ScanChanges() const { return m_scanChanges; }
    const IReformattingTask *Front() const { return m_tasks.empty() ? nullptr : m_tasks.front().get(); }

private:
    TickClock m_clock;
    std::deque<std::unique_ptr<IReformattingTask>> m_tasks;
    CScanChangesTask *m_scanChanges = nullptr;
};

} // namespace penroost
