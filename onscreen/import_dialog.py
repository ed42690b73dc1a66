"""File > Import Text File as the on-screen tests drive it: its control numbers, a scratch
copy of the sample database and an import filter, the dialog opened from the File menu,
its filter and text file typed in and Import pressed, the message box it ends with."""

import os
import shutil

IMPORT = 40036
DATABASE, FILTER, TEXT_FILE = 1004, 1005, 1039
TITLE = "Import Text File"


def control(d, top, cls, id_):
    return d.inside(top).one(**{"class": cls, "id": id_})


def message_box(d):
    return d.one(kind="widget", qt="QMessageBox", depth=0, visible=True)


def box_text(d):
    """The text of the message box shown, or the empty text."""
    box = message_box(d)
    return " ".join(r["text"] for r in d.inside(box) if r["qt"] == "QLabel") if box else ""


def copy_sample(folder, name):
    """Copies the shipped sample database into `folder` as `name`; its .vld path."""
    sample = os.path.join(os.environ["VL_SOURCE_DIR"], "testdata", "database", "Sample")
    for ext in (".vld", ".vlx"):
        shutil.copy(sample + ext, os.path.join(folder, name + ext))
    return os.path.join(folder, name + ".vld")


def copy_filter(folder, name="VUZ.cap"):
    """Copies a shipped import filter into `folder` as V.cap; its path."""
    path = os.path.join(folder, "V.cap")
    shutil.copy(os.path.join(os.environ["VL_SOURCE_DIR"], "content", "Import", name), path)
    return path


def open_import(s):
    """File > Import Text File; the dump with the dialog laid out, and the dialog."""
    s.activate("Vellicor")
    s.key("alt+f")
    entry = s.wait_for(lambda d: d.one(kind="action", menu="(popup)", cmd=IMPORT), "the File menu")
    s.click_on(entry)
    d = s.wait_for(lambda d: (top := d.window(TITLE)) and control(d, top, "CComboBox", DATABASE)
                   and control(d, top, "CComboBox", FILTER) and d, "the import dialog")
    return d, d.window(TITLE)


def start_import(s, d, top, filter_file=None, text_file=None):
    """Types the filter and the text file (those given) into the open dialog `top` as a
    person does, then presses Import."""
    for id_, text in ((FILTER, filter_file), (TEXT_FILE, text_file)):
        if text is not None:
            s.click_on(control(d, top, "CComboBox", id_))
            s.type(text)
    s.click_on(control(d, top, "CButton", 1))


def close_import(s, d):
    """Presses the open dialog's Close button and waits until it is gone."""
    close = [r for r in d.inside(d.window(TITLE)).find(**{"class": "CButton"}, text="Close") if r["visible"]]
    s.click_on(close[0])
    s.wait_for(lambda d: not d.window(TITLE) and d, "the import dialog closed")
