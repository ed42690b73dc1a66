/*
 * Works out the two exclude entries from the citation at the insertion point and hands the same
 * states to the host's sink once for each menu name.
 */
#include "CommandContext.h"
#include "CommandPrologue.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"

namespace penroost {

namespace {

// Created on first use, and empty until the host sets it.
ExcludeButtonsSink &Sink() {
    static ExcludeButtonsSink sink;
    return sink;
}

constexpr const char *kCommandBars[] = {"Fields", "EndNotes", "Footnotes"};

} // namespace

void SetExcludeButtonsSink(ExcludeButtonsSink sink) {
    Sink() = std::move(sink);
}

ExcludeButtons ComputeExcludeButtons(WTDocumentImp &document) {
    std::vector<WT::Citation> records;
    CollectCitationsAtInsertionPoint(document, records);
    ExcludeButtons buttons;
    // With no record or several, both entries keep their defaults: disabled and not pressed.
    if (records.size() != 1)
        return buttons;
    buttons.author = {true, records.front().ExcludeAuth ? -1 : 0};
    buttons.year = {true, records.front().ExcludeYear ? -1 : 0};
    return buttons;
}

void UpdateCitationsCommand() {
    auto document = CommandDocument();
    if (!document)
        return;
    const ExcludeButtons buttons = ComputeExcludeButtons(*document);
    // An empty std::function would throw when called.
    if (Sink())
        for (const char *bar : kCommandBars)
            Sink()(bar, buttons);
}

} // namespace penroost
