/*
 * Answers a command's status through the ribbon's call-backs, and turns a label chosen in the
 * style drop-down back into the index OnSelectStyle takes. Both directions share one numbering:
 * item 0 is kSelectAnotherStyle, and style i is item i + 1.
 */
#include "CommandStatus.h"

#include "StyleList.h"
#include "WriterMenu.h"

namespace penroost {

CommandStatus StatusOfCommand(CConnect &connect, const RibbonDefinition &ribbon, const std::string &url) {
    CommandStatus status;
    const RibbonControl *button = RibbonControlOfUrl(ribbon, url);
    // Looked up only when no button has the URL, so a non-null list below also means the
    // drop-down's items are wanted.
    const RibbonControl *list = button ? nullptr : RibbonStyleListOfUrl(ribbon, url);
    const RibbonControl *control = button ? button : list;
    if (!control)
        return status;
    const RibbonControlRef ref{control->id, control->tag};
    bool enabled = false;
    connect.GetButtonEnabled(ref, &enabled);
    status.enabled = enabled;
    if (!list)
        return status;
    status.styleList = true;
    int count = 0;
    if (connect.GetStyleCount(ref, &count) != vlcom::S_OK)
        return status; // the failure has been reported; the list stays empty
    for (int i = 0; i < count; ++i) {
        std::u16string label;
        connect.GetStyleLabel(ref, i, &label);
        status.items.push_back(vlcom::Utf16ToUtf8(label));
    }
    connect.GetSelectedStyle(ref, &status.selected);
    return status;
}

bool SelectStyleItem(CConnect &connect, const RibbonControl &list, const std::string &text) {
    const std::u16string wanted = vlcom::Utf8ToUtf16(text);
    int index = -1;
    if (wanted == kSelectAnotherStyle) {
        index = 0;
    } else {
        const std::vector<std::u16string> &styles = connect.StyleList();
        // The loop ends once index is set, so the first of two equal labels wins. With styles {A,
        // B}, B matches at i = 1 and gives index 2.
        for (size_t i = 0; i < styles.size() && index < 0; ++i)
            if (styles[i] == wanted)
                index = static_cast<int>(i) + 1;
    }
    if (index < 0)
        return false;
    connect.OnSelectStyle({list.id, list.tag}, "", index);
    return true;
}

} // namespace penroost
