"""A Z39.50 search from the program's search window, as a person runs it: Tools > Internet
Search, the local test server marked in the host sheet, a search line typed with Tab and
Return, Search; the records come from a yaz-ztest that this test starts on a free port of
this computer (and stops), and the reference list shows them in the search's own tab.

The program reads its Z39.50 host file from the data folder the machine settings name
("CFDIR"): the test's folder holds the shipped host file with the local test server on the
test's port."""

import os
import shutil
import socket
import struct
import sys
import time

from screen import Screen, ScreenError, active_frame, bring_forward, fail, hand_click, toolbar_button

VELLICOR = os.environ["VL_VELLICOR"]
SOURCE = os.environ["VL_SOURCE_DIR"]
START_SEARCH = 4001
HOST_TREE = 1043
SHIPPED_PORT = 9999  # the local test server's port in the shipped host file
HITS = 5             # yaz-ztest answers a number with that many records
CELL_ROW = 20


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return True
        time.sleep(0.1)
    return False


def data_folder(base, port):
    """A data folder with the shipped host file, its local server moved to `port`, and the
    machine settings that name it."""
    data = os.path.join(base, "data")
    os.makedirs(os.path.join(data, "FrwgAPI"))
    with open(os.path.join(SOURCE, "content", "FrwgAPI", "FrwgAPI.z39"), "rb") as f:
        hosts = f.read()
    shipped = bytes([5]) + struct.pack("<i", SHIPPED_PORT)
    if hosts.count(shipped) != 1:
        raise ScreenError("the shipped host file does not hold the local server's port once")
    with open(os.path.join(data, "FrwgAPI", "FrwgAPI.z39"), "wb") as f:
        f.write(hosts.replace(shipped, bytes([5]) + struct.pack("<i", port)))
    machine = os.path.join(base, "machine")
    os.makedirs(machine)
    with open(os.path.join(machine, "machine.settings"), "w") as f:
        f.write("VellicorSettings 1\n[SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0]\n"
                f'"CFDIR"=str:"{data}"\n')
    return machine


def field_cell(d):
    grid = d.one(kind="widget", visible=True, **{"class": "CRetrieveView"})
    head = next(r for r in d.rows if r["kind"] == "item" and r.get("text") == "Field"
                and grid["x"] <= r["x"] < grid["x"] + grid["w"] and grid["y"] - 2 <= r["y"] <= grid["y"] + 4)
    return head["x"] + head["w"] // 2, head["y"] + head["h"] + CELL_ROW // 2


def start_ztest(s):
    """Starts a yaz-ztest on a free port for this screen (ended with it) and returns a data
    folder whose host file sends the local server's row to it."""
    port = free_port()
    machine = data_folder(s.dir, port)
    s._spawn(["yaz-ztest", "-S", "-l", os.path.join(s.dir, "ztest.log"), f"tcp:127.0.0.1:{port}"], "ztest.out")
    if not wait_for_port(port):
        fail("yaz-ztest did not start")
    return machine


def message(d):
    box = d.one(kind="widget", qt="QMessageBox", visible=True)
    if not box:
        return None
    return " ".join(r.get("text", "") for r in d.inside(box) if r["kind"] == "widget" and r.get("qt") == "QLabel")


def skip_without_ztest():
    """Ends the test as skipped where yaz-ztest is not installed."""
    if not shutil.which("yaz-ztest"):
        print("yaz-ztest is not installed")
        sys.exit(77)


def start_with_ztest(s):
    """The program on a yaz-ztest of its own (start_ztest), once its reference list is the
    active child window; the program and that dump."""
    machine = start_ztest(s)
    prog = s.run([VELLICOR], env={"VELLICOR_MACHINE_CONFIG_DIR": machine})
    return prog, s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and d, "the reference list")


def open_host_sheet(s):
    """Tools > Internet Search; the dump once the host sheet is up."""
    s.key("alt+t")
    entry = s.wait_for(lambda d: d.one(kind="action", menu="(popup)", text_has="Internet Search"), "the Tools menu")
    s.click_on(entry)
    return s.wait_for(lambda d: d.window("Internet Hosts") and d, "the host sheet")


def main():
    skip_without_ztest()
    passed = 0
    with Screen("z3950_search") as s:
        start_with_ztest(s)

        # Tools > Internet Search: the host sheet comes up until a host is marked.
        d = open_host_sheet(s)
        # The shipped host file lists the local test server third; its row is chosen by a
        # click on its text (read back from the layer's tree), then its box is checked.
        hosts = d.inside(d.window("Internet Hosts")).one(kind="widget", id=HOST_TREE)
        for row_height in (14, 15, 13, 16, 17, 12):
            y = hosts["y"] + 1 + 2 * row_height + row_height // 2
            s.click(hosts["x"] + 120, y)
            s.dump()
            if 'selected="Local test server' in s.layer_dump():
                break
        else:
            fail("the host sheet does not show the local test server", s.dump())
        s.click(hosts["x"] + 31, y)
        d = s.wait_for(lambda d: d.one(kind="widget", text="1 Host Marked") and d, "the host marked")
        s.click_on(d.inside(d.window("Internet Hosts")).one(kind="widget", id=1, text="OK"))
        d = s.wait_for(lambda d: not d.window("Internet Hosts") and d, "the host sheet closed")
        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window")
        passed += 1

        # "Any" is the Z39.50 database's field for any word; a number asks yaz-ztest for as
        # many records.
        hand_click(s, *field_cell(d))
        s.type("Any")
        s.key("Tab")
        s.type(str(HITS))
        s.key("Return")
        s.click_on(toolbar_button(s.dump(), START_SEARCH))
        # The reference list shows the search's tab with every record.
        d = s.wait_for(lambda d: (message(d) or (d.one(kind="item", of="tab-current", text_has="Search")
                                                  and d.one(kind="widget", qt="QLabel",
                                                            text=f"Reference 1 of {HITS}"))) and d,
                       "the retrieved references", seconds=40)
        if message(d):
            fail(f"the search ended with a message: {message(d)}", d)
        passed += 1
        # The line went out as a search for any word (Bib-1 use attribute 1016).
        with open(os.path.join(s.dir, "ztest.log"), errors="replace") as f:
            if "1=1016" not in f.read():
                fail("yaz-ztest saw no search for any word", d)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
