// The seven pages of the Options sheet: General, Retrieval, Import, Reference Edit,
// Duplicate Search, Attachments and Internet Search, with their control ids and the
// settings each one reads and writes.
#pragma once

#include <array>
#include <string>

#include "DupCheck.h"
#include "KeyTermFormats.h"
#include "OptionPageBase.h"
#include "ShellServices.h"

// Dialog templates.
enum : UINT {
    // Each page hands its id to COptionPages, and RegisterOptionPageTemplates registers a template
    // under the same id, so a new page needs an id, a template and a constructor that agree.
    IDD_OPT_RETRIEVAL = 13001,
    IDD_OPT_REFEDIT = 13003,
    IDD_OPT_GENERAL = 13004,
    IDD_OPT_CAPTURE = 13005,
    IDD_OPT_DUPCHECK = 13009,
    IDD_OPT_ATTACH = 35002,
    IDD_OPT_INTERNET = 144,
};

// Control ids.
enum : UINT {
    // General
    IDC_GEN_FACE = 1030,
    // Control ids are unique only within a page: 1052 is both IDC_RET_ASC2 and IDC_DUP_FIELDS, so
    // an id means nothing without its page.
    IDC_GEN_SIZE = 1031,
    IDC_GEN_SAMPLE = 1035,
    IDC_GEN_CLIP_STYLE = 1079,
    IDC_GEN_EDITABLE = 1083,
    IDC_GEN_OS_DISPLAY = 1084,
    IDC_GEN_VIEW_STYLE = 1085,
    IDC_GEN_ACCESS = 1122,
    IDC_GEN_POPUP = 1078,
    // Retrieval
    IDC_RET_COMPLETE = 1000,
    IDC_RET_CUSTOM = 1001,
    IDC_RET_SORT1 = 1048,
    IDC_RET_ASC1 = 1049,
    IDC_RET_DESC1 = 1050,
    IDC_RET_SORT2 = 1051,
    IDC_RET_ASC2 = 1052,
    IDC_RET_DESC2 = 1053,
    IDC_RET_SORT3 = 1057,
    IDC_RET_ASC3 = 1058,
    IDC_RET_DESC3 = 1059,
    // Import
    IDC_CAP_CONFIRM = 1047,
    IDC_CAP_PROMPT = 1040,
    IDC_CAP_CLEAR = 1041,
    IDC_CAP_APPEND = 1042,
    IDC_CAP_DUP_IMPORT = 1070,
    IDC_CAP_DUP_SKIP = 1071,
    IDC_CAP_DUP_DB = 1072,
    IDC_CAP_DUP_GROUP = 1073,
    IDC_CAP_DUP_PATH = 1076,
    IDC_CAP_DUP_BROWSE = 1077,
    // Reference Edit
    IDC_RE_AUTO_ID = 1023,
    IDC_RE_CHECK_DUP = 1024,
    IDC_RE_SCAN = 1025,
    IDC_RE_NUMERIC = 1027,
    IDC_RE_AUTHOR_DATE = 1028,
    // LoadScope passes this pair as a range of ids, so the two have to stay next to each other,
    // own before all.
    IDC_RE_OWN_DB = 1066,
    IDC_RE_ALL_DB = 1067,
    IDC_RE_SORT_KW = 1089,
    IDC_RE_STATE = 1060,
    IDC_RE_COLOUR = 1061,
    // Bold to None form the id range 1062 to 1065 that ShowState gives to CheckRadioButton;
    // another control's id inside that range would be treated as one of its buttons.
    IDC_RE_BOLD = 1062,
    IDC_RE_ITALIC = 1063,
    IDC_RE_UNDERLINE = 1064,
    IDC_RE_NONE = 1065,
    // Duplicate Search
    IDC_DUP_FIELDS = 1052,
    IDC_DUP_GROUP = 1053,
    IDC_DUP_IGNORE_EMPTY = 1054,
    IDC_DUP_LAST_NAME = 1055,
    IDC_DUP_FIRST_INITIAL = 57700,
    IDC_DUP_PUNCT = 57701,
    IDC_DUP_PERCENT = 101,
    IDC_DUP_SPIN = 102,
    IDC_DUP_NO_OPTIONS = 103,
    IDC_DUP_OWN_DB = 1066,
    IDC_DUP_ALL_DB = 1067,
    // Attachments
    IDC_ATT_FOLDER = 35004,
    IDC_ATT_BROWSE = 35003,
    IDC_ATT_ENABLE = 35005,
    // Internet Search
    IDC_NET_PATH = 1003,
    IDC_NET_ENABLE = 1004,
    IDC_NET_PARAMS = 1005,
    IDC_NET_COUNT = 1075,
    IDC_NET_RESTORE = 1095,
    IDC_NET_AUTO = 1123,
};

// Registers the pages' templates (once).
void RegisterOptionPageTemplates();

// The display font comes from and goes to the program's services the sheet hands over.
class CGeneralPage : public COptionPages, public ShellServicesHolder {
    VL_DECLARE_DYNAMIC(CGeneralPage)
public:
    CGeneralPage();
    BOOL OnInitDialog() override;
    bool ApplyChanges() override;
    bool OnControl(UINT id, int code) override;

    std::string m_face;
    int m_size = 10;
    std::string m_clipStyle, m_viewStyle;
    int m_editable = 1;
    int m_access = 2;
    int m_popup = 1;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void EnableViewStyle();
};

class CRetrievalPage : public COptionPages {
    VL_DECLARE_DYNAMIC(CRetrievalPage)
public:
    CRetrievalPage();
    BOOL OnInitDialog() override;
    bool ApplyChanges() override;
    bool OnControl(UINT id, int code) override;

    int m_typeList = 0;
    // The stored "DefaultSortOrder" as field and direction of three keys.
    std::array<int, 3> m_fields{};
    // The entry at an index belongs to the same sort key as the entry of m_fields at that index.
    std::array<int, 3> m_directions{};

private:
    void FillSortLists();
    void Enable();
    int FieldOf(UINT listId) const;
};

class CCapturePage : public COptionPages {
    VL_DECLARE_DYNAMIC(CCapturePage)
public:
    CCapturePage();
    BOOL OnInitDialog() override;
    bool ApplyChanges() override;
    BOOL OnSetActive() override;
    bool OnControl(UINT id, int code) override;

    int m_confirm = 0;
    int m_previous = 0;
    int m_duplicates = 0;
    std::string m_dupPath;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void EnablePath();
    bool m_pathChanged = true;
};

// The constructor reads the settings, the controls change the members and m_formats, and
// ApplyChanges writes them back. The duplicate-search scope and the tick for the duplicate check
// also go to scratch settings as soon as they are clicked.
class CRefEditPage : public COptionPages {
    VL_DECLARE_DYNAMIC(CRefEditPage)
public:
    CRefEditPage();
    BOOL OnInitDialog() override;
    bool ApplyChanges() override;
    bool OnControl(UINT id, int code) override;

    // m_idMode is a position in the radio set, 0 for Numeric and 1 for authors and date; the
    // others are check box states.
    int m_autoId = 1, m_checkDup = 1, m_scan = 1, m_sortKeywords = 1, m_idMode = 0;
    // The working copies of the three term-state formats (Active, New, Invalid).
    const KeyTermStateFormats &GetTermFormats() const { return m_formats; }

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    // Has to run before ShowState moves on: it writes the controls into the format at
    // m_stateShown, which must be the state they still show.
    void StoreShownState();
    void ShowState(int state);
    // Indexed by StoredTermState and written to the settings only by ApplyChanges, so closing
    // without Apply drops the edits.
    KeyTermStateFormats m_formats;
    int m_stateShown = 0;
};

// Edits the program-wide table behind GetDupCheckFieldInfo directly, one field at a time: a single
// set of option controls serves whichever field is on show. ApplyChanges saves the table, and
// OnReset loads it again from the settings.
class CDupCheckPage : public COptionPages {
    VL_DECLARE_DYNAMIC(CDupCheckPage)
public:
    CDupCheckPage();
    BOOL OnInitDialog() override;
    bool ApplyChanges() override;
    void OnReset() override;
    bool OnControl(UINT id, int code) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam) override;

    // The field whose options are on show (0 before initialisation).
    int GetShownField() const { return m_field; }

private:
    // Takes a list row, not a field id; a row outside the list changes nothing.
    void ShowField(int row);
    // False when a text field's percent is not from 1 to 100; the table is then unchanged and the
    // entry gets the focus.
    bool StoreField();
    int RowOfField(int field) const;
    int m_field = 0;
    int m_row = -1;
    bool m_initialised = false;
    // The last accepted ticks, which OnNotify compares with the list to find the box that changed.
    // The index is the field id, hence one element more than kFields.
    std::array<bool, CFieldsDupCheckInfo::kFields + 1> m_ticks{};
};

class CFileAttachPage : public COptionPages {
    VL_DECLARE_DYNAMIC(CFileAttachPage)
public:
    CFileAttachPage();
    BOOL OnInitDialog() override;
    bool ApplyChanges() override;
    bool OnControl(UINT id, int code) override;

    int m_enabled = 0;
    std::string m_folder;

private:
    void Browse();
    void EnableFolder();
    std::string m_stored;
};

class CInternetPage : public COptionPages {
    VL_DECLARE_DYNAMIC(CInternetPage)
public:
    CInternetPage();
    BOOL OnInitDialog() override;
    bool ApplyChanges() override;
    bool OnControl(UINT id, int code) override;
    void RestoreDefaults();

    std::string m_path, m_params, m_count = "0";
    int m_enabled = 0, m_auto = 0;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void EnableFields();
};

// The defaults of the OpenURL resolver (settings with built-in values).
std::string DefaultOpenUrlPath();
std::string DefaultOpenUrlParams();
// The decimal value of a count text: leading digits only, none gives 0.
long long ParseCountText(const std::string &text);
