// The preference, style and format-bibliography sheets for dialogs_preview: each runs
// over the style server double and prints what the sheet hands back.
#pragma once

// The exit code of the named sheet's run, or -1 when the name is none of them.
int PreviewSheet(const char *name);
