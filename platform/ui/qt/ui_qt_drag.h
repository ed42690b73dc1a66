// Drag and drop across the desktop through Qt. A drag the program starts (a data
// source's DoDragDrop without a planned drop) runs as a Qt drag whose MIME data carries
// what the clipboard would: text/plain, text/rtf, text/html and the program's own
// formats, so that another program (a word processor, a text editor) takes the text it
// understands. A person starts such a drag on a grid that allows it (UiDragDrop::
// AllowDragFrom) by pressing on a selected row and moving the mouse on. Drops of the
// program's own formats on any of its windows with a drop target reach that target with
// every format.
//
// Thread: user-interface thread.
#pragma once

// Installs the drag of sources, the start of drags from grids and the drops of the
// program's own formats.
void UiQtInstallDrag();
