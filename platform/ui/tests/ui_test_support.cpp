// The window layer tests' shared classes.
#include "ui_test_support.h"

VL_IMPLEMENT_DYNCREATE(UiTestDocument, CDocument)
VL_IMPLEMENT_DYNCREATE(UiTestView, CView)
