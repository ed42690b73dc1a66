// The numeric codes of the controls and services the window layer offers: styles,
// notification and message codes, flags and indexes. The numbers are the platform's
// own, since settings, dialog templates and callers store them; the window-level
// messages and styles are in ui_types.h.
#pragma once

#include "ui_types.h"

// Command routing (ui_cmdtarget.h).
// Codes passed to OnCmdMsg besides the control notification codes.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -0x7FFF0000;

// List view, tree, tabs, spin button, progress bar, date picker (ui_commonctrls.h).
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_CHECKBOXES = 0x0100;
inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD DTS_SHOWNONE = 0x0002;
inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;
inline constexpr UINT LVNI_ALL = 0x0;
inline constexpr UINT LVNI_FOCUSED = 0x1;
inline constexpr UINT LVNI_SELECTED = 0x2;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

inline constexpr int LVN_COLUMNCLICK = -108;

inline constexpr UINT TVE_COLLAPSE = 1;
inline constexpr UINT TVE_EXPAND = 2;
inline constexpr UINT TVE_TOGGLE = 3;

inline constexpr DWORD GDT_VALID = 0;
inline constexpr DWORD GDT_NONE = 1;
inline constexpr DWORD GDT_ERROR = 0xFFFFFFFF;

// Static text, edit fields and buttons (ui_controls.h).
// Edit styles
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_NUMBER = 0x2000;
// Button styles
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_3STATE = 0x5;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_TYPEMASK = 0xF;
// Static styles
inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;

// An icon: the static's text names a system icon ("warning", "error", "information",
// "question"), which a screen backend draws in place of text.
inline constexpr DWORD SS_ICON = 0x3;
inline constexpr DWORD SS_TYPEMASK = 0x1F;

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// Tool bars, status bars and splitters (ui_ctrlbars.h).
inline constexpr UINT ID_SEPARATOR = 0;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;

// Sides of a frame a tool bar may dock on.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;

// Clipboard and drag-and-drop (ui_dataobject.h).
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;
inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;

inline constexpr const char *CF_RTF_NAME = "Rich Text Format";

// Frames and views (ui_frame.h).
// The pane ids AFX_IDW_PANE_FIRST + row * 16 + col, for frames that use splitters.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_PANE_LAST = AFX_IDW_PANE_FIRST + 0xFF;
inline constexpr UINT FWS_ADDTOTITLE = 0x00008000;
inline constexpr int WM_INITIALUPDATE = 0x0364;

// The grid (ui_grid.h).
// Flags for SetCurrentCell.
inline constexpr UINT GX_SCROLLINVIEW = 0x1;
inline constexpr UINT GX_UPDATENOW = 0x2;
inline constexpr UINT GX_NOSETFOCUS = 0x8;
inline constexpr UINT GX_SMART = 0x10;

// Hit-test results.
inline constexpr int GX_NOHIT = 0;
inline constexpr int GX_HEADERHIT = 1;
inline constexpr int GX_CELLHIT = 2;

// Built-in cell control ids of this layer.
// User attribute holding a cell's tooltip text (shown when the pointer rests on it,
// header cells included).
inline constexpr UINT GRID_UA_TOOLTIPTEXT = 1060;
inline constexpr UINT GRID_CTRL_EDIT = 50001;
inline constexpr UINT GRID_CTRL_STATIC = 50002;
inline constexpr UINT GRID_CTRL_CHECKBOX = 50003;
inline constexpr UINT GRID_CTRL_COMBOBOX = 50004;
inline constexpr UINT GRID_CTRL_RICHEDIT = 50005;
inline constexpr UINT GRID_CTRL_PUSHBUTTON = 50006;
inline constexpr UINT GRID_CTRL_HEADER = 50007;

inline constexpr int GRID_ALIGN_LEFT = 0;
inline constexpr int GRID_ALIGN_CENTER = 1;
inline constexpr int GRID_ALIGN_RIGHT = 2;

// The hot-key control (ui_hotkey.h).
// The control's modifier flags.
inline constexpr WORD HOTKEYF_SHIFT = 0x01;
inline constexpr WORD HOTKEYF_CONTROL = 0x02;
inline constexpr WORD HOTKEYF_ALT = 0x04;
inline constexpr WORD HOTKEYF_EXT = 0x08;

// Combinations a rule names as invalid.
inline constexpr WORD HKCOMB_NONE = 0x01; // no modifier
inline constexpr WORD HKCOMB_S = 0x02;
inline constexpr WORD HKCOMB_C = 0x04;
inline constexpr WORD HKCOMB_A = 0x08;
inline constexpr WORD HKCOMB_SC = 0x10;
inline constexpr WORD HKCOMB_SA = 0x20;
inline constexpr WORD HKCOMB_CA = 0x40;
inline constexpr WORD HKCOMB_SCA = 0x80;

// List box and combo box (ui_listctrls.h).
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_TYPEMASK = 0x0003;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr int LB_ERR = -1;
inline constexpr int CB_ERR = -1;

// Menus (ui_menu.h).
inline constexpr UINT MF_BYCOMMAND = 0x0;
inline constexpr UINT MF_ENABLED = 0x0;
inline constexpr UINT MF_STRING = 0x0;
inline constexpr UINT MF_GRAYED = 0x1;
inline constexpr UINT MF_DISABLED = 0x2;
inline constexpr UINT MF_UNCHECKED = 0x0;
inline constexpr UINT MF_CHECKED = 0x8;
inline constexpr UINT MF_POPUP = 0x10;
inline constexpr UINT MF_BYPOSITION = 0x400;
inline constexpr UINT MF_SEPARATOR = 0x800;
inline constexpr UINT TPM_LEFTALIGN = 0x0;
inline constexpr UINT TPM_RIGHTBUTTON = 0x2;
inline constexpr UINT TPM_RETURNCMD = 0x100;

// The owner-data list view (ui_ownerdata.h).
// Page Up and Page Down, which lists are the first to move by.
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT LVSICF_NOINVALIDATEALL = 0x1;

// The picture control (ui_picture.h).
inline constexpr DWORD SS_BITMAP = 0x0E;
inline constexpr DWORD SS_SUNKEN = 0x1000;

// The mouse pointer (ui_pointer.h).
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT UI_WM_GETTRACKER = 0x03F0;

// Device contexts and printing (ui_print.h).
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr UINT DT_LEFT = 0;
inline constexpr UINT DT_CENTER = 1;
inline constexpr UINT DT_RIGHT = 2;
inline constexpr UINT DT_VCENTER = 4; // with DT_SINGLELINE only
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_CALCRECT = 0x400;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Property sheets and wizards (ui_propsheet.h).
inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;
inline constexpr DWORD PSWIZB_BACK = 1;
inline constexpr DWORD PSWIZB_NEXT = 2;
inline constexpr DWORD PSWIZB_FINISH = 4;
inline constexpr DWORD PSWIZB_DISABLEDFINISH = 8;
inline constexpr UINT AFX_IDC_TAB_CONTROL = 12320;

// The rich edit control (ui_richedit.h).
inline constexpr DWORD ENM_NONE = 0;
inline constexpr DWORD ENM_CHANGE = 0x1;
inline constexpr DWORD ENM_UPDATE = 0x2;
inline constexpr DWORD ENM_SELCHANGE = 0x80000;
inline constexpr DWORD SF_TEXT = 0x1;
inline constexpr DWORD SF_RTF = 0x2;
inline constexpr DWORD SFF_SELECTION = 0x8000;
inline constexpr DWORD SCF_DEFAULT = 0x0;
inline constexpr DWORD SCF_SELECTION = 0x1;
inline constexpr DWORD SCF_ALL = 0x4;

// Rich text formats (ui_richtext.h).
inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_PROTECTED = 0x00000010;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_OFFSET = 0x10000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_EFFECTS =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
inline constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_CHARSET | CFM_OFFSET | CFM_FACE | CFM_COLOR | CFM_SIZE;
inline constexpr DWORD CFE_BOLD = 0x1;
inline constexpr DWORD CFE_ITALIC = 0x2;
inline constexpr DWORD CFE_UNDERLINE = 0x4;
inline constexpr DWORD CFE_STRIKEOUT = 0x8;
inline constexpr DWORD CFE_PROTECTED = 0x10;
inline constexpr DWORD CFE_LINK = 0x20;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

inline constexpr DWORD PFM_STARTINDENT = 0x1;
inline constexpr DWORD PFM_RIGHTINDENT = 0x2;
inline constexpr DWORD PFM_OFFSET = 0x4;
inline constexpr DWORD PFM_ALIGNMENT = 0x8;
inline constexpr DWORD PFM_TABSTOPS = 0x10;
inline constexpr DWORD PFM_NUMBERING = 0x20;
inline constexpr DWORD PFM_ALL = 0x3F;
inline constexpr WORD PFA_LEFT = 1;
inline constexpr WORD PFA_RIGHT = 2;
inline constexpr WORD PFA_CENTER = 3;
inline constexpr WORD PFA_JUSTIFY = 4;
inline constexpr int MAX_TAB_STOPS = 32;

// System metrics, colours and fonts (ui_system.h).
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
