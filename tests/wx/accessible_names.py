#!/usr/bin/python3
"""Every field of every page has a name a screen reader announces.

Runs netpages-host on the simulated machine on the display and session bus it is given (the
test runs it under xvfb-run and dbus-run-session, so that the accessibility bus is its own),
shows each tab by the tab list's own selection, as a screen reader's user would, and walks the
AT-SPI tree of the window: every showing entry, combo box, check box, radio button and push
button must have a name, the address fields "<label>, part N of 4" in the pages' language.

usage: accessible_names.py NETPAGES_HOST EXPECTED_NAME...
Exit 0: all named and every expected name found; 1: not; 77: no AT-SPI here.
"""
import os
import subprocess
import sys
import time

try:
    import pyatspi
except ImportError:
    print("pyatspi is not installed", file=sys.stderr)
    sys.exit(77)

FIELD_ROLES = {
    pyatspi.ROLE_TEXT: "text",
    pyatspi.ROLE_ENTRY: "entry",
    pyatspi.ROLE_COMBO_BOX: "combo box",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_RADIO_BUTTON: "radio button",
    pyatspi.ROLE_PUSH_BUTTON: "push button",
}


def application_of(pid, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def walk(node, found):
    try:
        role = node.getRole()
        if role in FIELD_ROLES and node.getState().contains(pyatspi.STATE_SHOWING):
            found.append((FIELD_ROLES[role], node.name))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), found)
    except Exception:
        pass


def find_role(node, role):
    if node.getRole() == role:
        return node
    for i in range(node.childCount):
        hit = find_role(node.getChildAtIndex(i), role)
        if hit is not None:
            return hit
    return None


def main():
    host, expected = sys.argv[1], set(sys.argv[2:])
    process = subprocess.Popen([host, "--simulate"], env=dict(os.environ, NO_AT_BRIDGE="0"))
    failures = []
    names = set()
    try:
        app = application_of(process.pid)
        if app is None:
            print("the window never appeared on the accessibility bus", file=sys.stderr)
            return 1
        tabs = find_role(app, pyatspi.ROLE_PAGE_TAB_LIST)
        if tabs is None:
            print("no tab list", file=sys.stderr)
            return 1
        for page in range(tabs.childCount):
            tabs.querySelection().selectChild(page)
            time.sleep(1.0)
            found = []
            walk(app, found)
            for role, name in found:
                names.add(name)
                if not name.strip():
                    failures.append("page %d: a %s without a name" % (page + 1, role))
            print("page %d: %d fields named" % (page + 1, len(found)))
            if os.environ.get("NETPAGES_TEST_VERBOSE"):
                for role, name in found:
                    print("  %s: %s" % (role, name))
    finally:
        process.terminate()
        process.wait(10)
    for name in sorted(expected - names):
        failures.append("no field named %r" % name)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
