// Dialog data exchange and validation: DDX_ routines move one value between a member
// and a control (direction from CDataExchange::m_bSaveAndValidate); DDV_ routines
// check a value on save. A failed conversion or check tells the user why (message
// box), puts the focus back on the control and fails the whole exchange, so the
// dialog stays open (CDialog::UpdateData returns FALSE).
//
// Thread: user-interface thread.
#pragma once

#include "ui_dataexchange.h"
#include "ui_window.h"

#include <stdexcept>
#include <string>

class CDialog;
class CEdit;

void DDX_Text(CDataExchange *pDX, UINT id, std::string &value);
void DDX_Text(CDataExchange *pDX, UINT id, int &value);
void DDX_Text(CDataExchange *pDX, UINT id, unsigned &value);
void DDX_Text(CDataExchange *pDX, UINT id, long &value);
void DDX_Text(CDataExchange *pDX, UINT id, double &value);
// Check box state (0, 1, 2).
void DDX_Check(CDataExchange *pDX, UINT id, int &value);
// Index of the checked button in the radio group that starts at id (-1: none).
void DDX_Radio(CDataExchange *pDX, UINT id, int &value);
void DDX_CBIndex(CDataExchange *pDX, UINT id, int &index);
void DDX_CBString(CDataExchange *pDX, UINT id, std::string &value);
void DDX_CBStringExact(CDataExchange *pDX, UINT id, std::string &value);
void DDX_LBIndex(CDataExchange *pDX, UINT id, int &index);
void DDX_LBString(CDataExchange *pDX, UINT id, std::string &value);
// Binds a member control object to the dialog's control with this id (first call only).
void DDX_Control(CDataExchange *pDX, UINT id, CWnd &control);

void DDV_MaxChars(CDataExchange *pDX, const std::string &value, int maxChars);
void DDV_MinMaxInt(CDataExchange *pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange *pDX, unsigned value, unsigned minVal, unsigned maxVal);
void DDV_MinMaxLong(CDataExchange *pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDouble(CDataExchange *pDX, double value, double minVal, double maxVal);
