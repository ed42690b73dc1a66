// The reformatting tasks over a small document: citation fields with their shown texts (a
// deleted field stays in the list, invalid), smart tags with their names, and a virtual clock
// that advances a little with every field read.
#include "ReformattingTasks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace penroost;

namespace {

struct FakeDocument : IReformattingDocument {
    struct Field {
        std::u16string text;
        bool valid = true;
    };
    std::vector<Field> fields;
    std::vector<std::u16string> tags;
    std::vector<size_t> resolved;
    bool scanChanges = true, scanUnformatted = true, resolves = true;
    uint32_t *clock = nullptr;
    uint32_t costPerRead = 0;

    bool IsScanChangesActive() override { return scanChanges; }
    bool IsScanUnformattedActive() override { return scanUnformatted; }
    std::optional<size_t> NextCitationField(std::optional<size_t> position) override {
        for (size_t i = position ? *position + 1 : 0; i < fields.size(); ++i)
            if (fields[i].valid)
                return i;
        return std::nullopt;
    }
    bool FieldValid(size_t position) override { return position < fields.size() && fields[position].valid; }
    std::u16string FieldText(size_t position) override {
        if (clock)
            *clock += costPerRead;
        return fields.at(position).text;
    }
    size_t SmartTagCount() override { return tags.size(); }
    std::u16string SmartTagName(size_t index) override {
        if (clock)
            *clock += costPerRead;
        return tags.at(index - 1);
    }
    bool ResolveSmartTag(size_t index) override {
        resolved.push_back(index);
        return resolves;
    }
};

FakeDocument ThreeCitations() {
    FakeDocument d;
    d.fields = {{u"(Ames, 2001)"}, {u"(Brook, 1999)"}, {u"[3]"}};
    return d;
}

// Runs the task until it reports a change or `calls` calls were made; the call that changed
// (1-based), 0 when none did.
int CallsUntilChange(IReformattingTask &task, FakeDocument &doc, int calls) {
    for (int i = 1; i <= calls; ++i) {
        bool more = true;
        if (task.Run(doc, more))
            return i;
    }
    return 0;
}

} // namespace

TEST(ScanChangesTask, FirstRunOnlyTakesTheSnapshot) {
    FakeDocument doc = ThreeCitations();
    CScanChangesTask task;
    bool more = true;
    EXPECT_FALSE(task.Run(doc, more));
    EXPECT_FALSE(more);
    // Unchanged text: a whole round of comparisons finds nothing.
    EXPECT_EQ(CallsUntilChange(task, doc, 8), 0);
}

TEST(ScanChangesTask, NoticesEditsAdditionsAndDeletions) {
    struct Case {
        const char *name;
        void (*edit)(FakeDocument &);
        int before; // fields before the snapshot
        bool changed;
    };
    const Case cases[] = {
        {"third citation edited", [](FakeDocument &d) { d.fields[2].text = u"[3, 4]"; }, 3, true},
        {"citation added after the last", [](FakeDocument &d) { d.fields.push_back({u"[9]"}); }, 3, true},
        {"only citation deleted", [](FakeDocument &d) { d.fields[0].valid = false; }, 1, true},
        {"nothing changed", [](FakeDocument &) {}, 3, false},
        {"no citations at all", [](FakeDocument &) {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDocument doc = ThreeCitations();
        doc.fields.resize(c.before);
        CScanChangesTask task;
        bool more = true;
        task.Run(doc, more); // snapshot
        c.edit(doc);
        EXPECT_EQ(CallsUntilChange(task, doc, 10) != 0, c.changed);
    }
}

TEST(ScanChangesTask, ChangeIsReportedWhenTheCursorReachesItAndResetTakesAFreshSnapshot) {
    FakeDocument doc = ThreeCitations();
    CScanChangesTask task;
    bool more = true;
    task.Run(doc, more);
    doc.fields[2].text = u"[3, 4]";
    EXPECT_EQ(CallsUntilChange(task, doc, 10), 3);
    // Unchanged snapshot: the change is found again on the next round.
    EXPECT_NE(CallsUntilChange(task, doc, 10), 0);
    task.ResetSnapshot();
    more = true;
    EXPECT_FALSE(task.Run(doc, more));
    EXPECT_EQ(CallsUntilChange(task, doc, 10), 0);
}

TEST(ScanChangesTask, DeletedCursorFieldRestartsInsteadOfFailing) {
    FakeDocument doc = ThreeCitations();
    CScanChangesTask task;
    bool more = true;
    task.Run(doc, more);
    EXPECT_FALSE(task.Run(doc, more)); // cursor on field 0
    doc.fields[0].valid = false;       // the cursor's field goes away
    // Restart at the first valid field: its text differs from the snapshot's first entry.
    EXPECT_TRUE(task.Run(doc, more));
}

TEST(ScanChangesTask, InactiveScanDoesNothing) {
    FakeDocument doc = ThreeCitations();
    doc.scanChanges = false;
    CScanChangesTask task;
    bool more = true;
    task.Run(doc, more);
    doc.fields.clear();
    more = true;
    EXPECT_FALSE(task.Run(doc, more));
    EXPECT_FALSE(more);
}

TEST(SmartTagTask, VisitsCitationTagsInTurnAndPassesOverOthers) {
    FakeDocument doc;
    doc.resolves = false;
    doc.tags = {kCitationSmartTagType, u"urn:other#date", kCitationSmartTagType};
    CSmartTagTask task;
    std::vector<size_t> visited;
    std::vector<bool> mores;
    for (int i = 0; i < 4; ++i) {
        bool more = true;
        EXPECT_FALSE(task.Run(doc, more));
        visited.push_back(task.LastVisited());
        mores.push_back(more);
    }
    EXPECT_EQ(visited, (std::vector<size_t>{1, 2, 3, 1}));
    // The other tag leaves `more` set: the queue goes on with the next tag in the same slice.
    EXPECT_EQ(mores, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(doc.resolved, (std::vector<size_t>{1, 3, 1}));
}

TEST(SmartTagTask, ResolvedTagReportsAChange) {
    FakeDocument doc;
    doc.tags = {kCitationSmartTagType};
    CSmartTagTask task;
    bool more = true;
    EXPECT_TRUE(task.Run(doc, more));
    doc.scanUnformatted = false;
    EXPECT_FALSE(task.Run(doc, more));
    EXPECT_EQ(doc.resolved.size(), 1u);
}

TEST(ReformattingQueue, OneTaskGetsAboutFiftyMillisecondsThenTheTasksTakeTurns) {
    uint32_t now = 1000;
    FakeDocument doc = ThreeCitations();
    doc.tags = {u"urn:other#date"};
    doc.clock = &now;
    doc.costPerRead = 20;
    ReformattingQueue queue([&] { return now; });
    queue.Fill(true);
    const IReformattingTask *scan = queue.ScanChanges();
    ASSERT_EQ(queue.Front(), scan);

    ReformattingRun run = queue.RunOnce(doc); // snapshot, then rotated
    EXPECT_FALSE(run.changed);
    EXPECT_NE(queue.Front(), scan);
    queue.RunOnce(doc); // smart tags: other type, goes on until the slice ends
    EXPECT_EQ(queue.Front(), scan);

    // Reads cost 20 ms: the slice ends after three comparisons, before the round is over.
    const uint32_t start = now;
    run = queue.RunOnce(doc);
    EXPECT_FALSE(run.changed);
    EXPECT_EQ(now - start, 60u);

    // A change ends the run at once and keeps the task at the front.
    doc.fields[0].text = u"(Ames, 2002)";
    bool changed = false;
    for (int i = 0; i < 6 && !changed; ++i) {
        run = queue.RunOnce(doc);
        changed = run.changed;
    }
    ASSERT_TRUE(changed);
    EXPECT_TRUE(run.more);
    EXPECT_EQ(queue.Front(), scan);
}

TEST(ReformattingQueue, EmptyQueueAnswersNoChange) {
    FakeDocument doc;
    ReformattingQueue queue([] { return 0u; });
    const ReformattingRun run = queue.RunOnce(doc);
    EXPECT_FALSE(run.changed);
    EXPECT_TRUE(run.more);
}
