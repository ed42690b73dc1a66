// The search-attribute grid of the database page.
#include "SrchAttrGrid.h"

#include "ui_gridctrl.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

// The position of a name in this table is the normaliser number kept in an item, so reordering the
// entries changes what stored items mean. NormaliserName and NormaliserKind both walk it with a
// fixed bound of 5, which has to change along with the list.
constexpr const char *kNormalisers[] = {"Generic", "Author (Last First M)", "Author (Last FM)", "Date",
                                        "Exclude Stop Words"};
// Indexed by column number: the empty first entry stands for column 0, which Setup gives no width,
// and entry 8 belongs to kColLastNumber.
constexpr const char *kHeadings[] = {"",    "Field Name", "Field Type", "Use", "Rel",
                                     "Pos", "Struct",     "Trunc",      "Comp"};
constexpr UINT kNameControl = 30001, kNumberControl = 30002;

// The name cell: any text up to 63 characters.
class CNameCell : public CGXControl {
public:
    using CGXControl::CGXControl;
    void SetValue(const std::string &text) override { CGXControl::SetValue(text.substr(0, 63)); }
};

// A number cell: digits only, at most seven.
class CNumberCell : public CGXControl {
public:
    using CGXControl::CGXControl;
    // Drops what does not fit instead of refusing the text: "10x03" becomes "1003" and "123456789"
    // stops at "1234567". Seven digits also keep the value within int32_t when StoreAttributes
    // converts it.
    void SetValue(const std::string &text) override {
        std::string digits;
        for (char c : text)
            if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 7)
                digits += c;
        CGXControl::SetValue(digits);
    }
};

// Returns a reference into the item, so loading reads and storing writes through the same mapping.
// The array order must follow the columns: column 3 is use, column 8 is completeness. The column
// has to be in that range, as it is not checked here.
int32_t &NumberOf(SrchAttrItem &item, ROWCOL col) {
    int32_t *fields[] = {&item.use,       &item.relation,   &item.position,
                         &item.structure, &item.truncation, &item.completeness};
    return *fields[col - CSrchAttrGrid::kColFirstNumber];
}

SrchAttrItem Item(const char *name, int normaliser, int use, int truncation = 0) {
    SrchAttrItem item;
    item.SetName(name);
    item.normaliser = normaliser;
    item.use = use;
    item.truncation = truncation;
    return item;
}

} // namespace

std::string CSrchAttrGrid::NormaliserName(int kind) {
    return kind >= 0 && kind < 5 ? kNormalisers[kind] : kNormalisers[0];
}

int CSrchAttrGrid::NormaliserKind(const std::string &name) {
    auto folded = [](std::string s) {
        // The cast to unsigned char matters because tolower is undefined for negative char values,
        // which non-ASCII text can give.
        for (char &c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (int k = 0; k < 5; ++k)
        if (folded(kNormalisers[k]) == folded(name))
            return k;
    return 0;
}

void CSrchAttrGrid::Setup(int clientWidth) {
    SetRowCount(kRows);
    SetColCount(kColLastNumber);
    SetColWidth(0, 0, 0);
    // The name column keeps at least 80 pixels: a client width of 400 would leave 64, so 80 is
    // used.
    SetColWidth(kColName, kColName, std::max(80, clientWidth - 336));
    SetColWidth(kColType, kColType, 150);
    SetColWidth(kColFirstNumber, kColLastNumber, 48);
    RegisterControl(kNameControl, std::make_unique<CNameCell>(this, kNameControl));
    RegisterControl(kNumberControl, std::make_unique<CNumberCell>(this, kNumberControl));
    std::string types;
    // The combo box takes its choices as one text separated by line feeds; the empty test keeps a
    // blank choice from appearing first.
    for (const char *n : kNormalisers)
        types += std::string(types.empty() ? "" : "\n") + n;
    GetParam()->m_colStyles[kColName].SetControl(kNameControl);
    GetParam()->m_colStyles[kColType].SetControl(GRID_CTRL_COMBOBOX).SetChoiceList(types);
    for (ROWCOL c = kColFirstNumber; c <= kColLastNumber; ++c)
        GetParam()->m_colStyles[c].SetControl(kNumberControl);
    for (ROWCOL c = 1; c <= kColLastNumber; ++c)
        StoreStyleRowCol(0, c, CGXStyle().SetValue(kHeadings[c]), gxOverride);
}

void CSrchAttrGrid::LoadAttributes(const std::vector<SrchAttrItem> &items) {
    ResetCurrentCell();
    // Every row is blanked first because the next loop writes just the rows that have an item.
    // Rows left from a longer list would otherwise be stored back as fields.
    for (ROWCOL r = 1; r <= kRows; ++r)
        for (ROWCOL c = 1; c <= kColLastNumber; ++c)
            StoreStyleRowCol(r, c, CGXStyle().SetValue(std::string()), gxOverride);
    for (size_t i = 0; i < items.size() && i < kRows; ++i) {
        const ROWCOL r = static_cast<ROWCOL>(i + 1);
        // A copy is needed because NumberOf takes a modifiable item and the list is const.
        SrchAttrItem item = items[i];
        StoreStyleRowCol(r, kColName, CGXStyle().SetValue(item.Name()), gxOverride);
        StoreStyleRowCol(r, kColType, CGXStyle().SetValue(NormaliserName(item.normaliser)), gxOverride);
        for (ROWCOL c = kColFirstNumber; c <= kColLastNumber; ++c) {
            const int32_t v = NumberOf(item, c);
            StoreStyleRowCol(r, c, CGXStyle().SetValue(v == 0 ? std::string() : std::to_string(v)),
                             gxOverride);
        }
    }
    Redraw();
}

void CSrchAttrGrid::StoreAttributes(std::vector<SrchAttrItem> &items) {
    // Text still being typed in the current cell has to reach the grid before the rows are read,
    // or the last edit would be missed.
    TransferCurrentCell(TRUE);
    // The caller's list is emptied here, so entries past the hundredth must be set aside before
    // the call.
    items.clear();
    for (ROWCOL r = 1; r <= kRows; ++r) {
        const std::string name = GetValueRowCol(r, kColName);
        // The name alone decides: numbers in a row without one are dropped, and later rows close
        // up over the gap.
        if (name.empty())
            continue;
        SrchAttrItem item;
        item.SetName(name);
        item.normaliser = NormaliserKind(GetValueRowCol(r, kColType));
        for (ROWCOL c = kColFirstNumber; c <= kColLastNumber; ++c)
            NumberOf(item, c) = std::atoi(GetValueRowCol(r, c).c_str());
        items.push_back(item);
    }
}

std::vector<SrchAttrItem> DefaultSearchAttributes() {
    // The second argument is a position in kNormalisers: Author uses 1, "Author (Last First M)",
    // Title uses 4, "Exclude Stop Words", and Year uses 3, "Date". Subject alone also sets a
    // truncation, 2.
    return {Item("Any", 0, 1016), Item("Author", 1, 1003), Item("Title", 4, 4), Item("Subject", 0, 21, 2),
            Item("Year", 3, 31),  Item("ISBN", 0, 7),      Item("ISSN", 0, 8)};
}
