"""Test Host in Configure Hosts, as a person runs it: Tools > Internet Search, Configure Hosts
from the host sheet, the local test server's row, Test Host. The yaz-ztest this test starts
(and stops) answers; the status sheet says so, Stop Testing is no longer offered, OK closes
the sheet and the dialog, and the program goes on (the host sheet is still there)."""

import os
import sys

from screen import Screen, fail
from test_z3950_search import open_host_sheet, skip_without_ztest, start_with_ztest

CONFIGURE_HOSTS = 1045
HOST_TREE = 1030
TEST_HOST = 1036
TEST_ALL = 1037
STATUS_RESULT = 1064


def main():
    skip_without_ztest()
    passed = 0
    with Screen("z3950_test_host") as s:
        prog, _ = start_with_ztest(s)
        d = open_host_sheet(s)
        s.click_on(d.inside(d.window("Internet Hosts")).one(kind="widget", id=CONFIGURE_HOSTS))
        d = s.wait_for(lambda d: d.window("Configure Hosts") and d, "Configure Hosts")
        dlg = d.inside(d.window("Configure Hosts"))
        tree = dlg.one(kind="widget", id=HOST_TREE)
        # The local test server is the shipped file's third host.
        for row_height in (14, 15, 13, 16, 17, 12, 18, 20):
            s.click(tree["x"] + 60, tree["y"] + 1 + 2 * row_height + row_height // 2)
            s.dump()
            if 'selected="Local test server' in s.layer_dump():
                break
        else:
            fail("Configure Hosts does not show the local test server", s.dump())
        d = s.dump()
        s.click_on(d.inside(d.window("Configure Hosts")).one(kind="widget", id=TEST_HOST))
        # The server's answer comes as a sheet titled with the host's name.
        d = s.wait_for(lambda d: d.one(kind="widget", id=STATUS_RESULT, visible=True) and d,
                       "the server's answer", seconds=30)
        result = d.one(kind="widget", id=STATUS_RESULT, visible=True)
        if result.get("text") != "SUCCESS: Server responding properly.":
            fail(f"the test reports {result.get('text')!r}", d)
        s.shot(os.path.join(os.environ.get("VL_ONSCREEN_SHOTS", s.dir), "test-host.png"))
        passed += 1
        sheet = d.window("Local test server")
        if not sheet:
            fail("the answer's sheet is not titled with the host's name", d)
        s.click_on(d.inside(sheet).one(kind="widget", id=1))
        d = s.wait_for(lambda d: not d.one(kind="widget", id=STATUS_RESULT, visible=True)
                       and d.inside(d.window("Configure Hosts")).one(kind="widget", id=TEST_ALL,
                                                                     text="Test All") and d,
                       "the test over, Test All offered again")
        passed += 1
        s.click_on(d.inside(d.window("Configure Hosts")).one(kind="widget", id=1, text="OK"))
        d = s.wait_for(lambda d: not d.window("Configure Hosts") and d.window("Internet Hosts") and d,
                       "Configure Hosts closed, the host sheet still there")
        if prog.proc.poll() is not None:
            fail(f"the program ended with {prog.proc.returncode}", d)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
