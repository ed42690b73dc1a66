// The window templates of the three sort order dialogs (14790 plain, 14791 with the rebuild
// check box, 14517 "Change Database Sort Order"); they share the three keys' controls.
#pragma once

void RegisterSortDialogTemplates();
