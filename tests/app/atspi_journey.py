#!/usr/bin/python3
"""A screen reader's walk through the main window, over AT-SPI.

Finds the window titled argv[1], reads the rows of the file list, presses the tag pill
named argv[2] through its accessible action and waits until the list shows only argv[3].
Prints what it found; exits 0 when every step worked.
"""
import sys
import time

import pyatspi

title, tag, expected_file = sys.argv[1], sys.argv[2], sys.argv[3]


def fail(message):
    print("FAIL:", message, flush=True)
    sys.exit(1)


def wait_for(what, probe, seconds=20.0):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = probe()
        except Exception:  # the application may still be building its tree
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def find_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == title:
                return window
    return None


def find(root, role, name=None):
    return pyatspi.findDescendant(
        root, lambda a: a is not None and a.getRole() == role and (name is None or a.name == name))


def rows(table_acc):
    table = table_acc.queryTable()
    return [table.getAccessibleAt(r, 0).name for r in range(table.nRows)]


frame = wait_for("a window named " + title, find_frame)
table_acc = wait_for("the file list", lambda: find(frame, pyatspi.ROLE_TABLE, "Files"))
table = table_acc.queryTable()
headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
print("columns:", headers, flush=True)
if headers[:1] != ["Name"]:
    fail("the first column is not Name")
before = rows(table_acc)
print("rows:", before, flush=True)
if expected_file not in before or len(before) < 2:
    fail("the list rows are not readable")

search = find(frame, pyatspi.ROLE_ENTRY, "Search")
if search is None:
    fail("no search box")

pill = find(frame, pyatspi.ROLE_RADIO_BUTTON, tag)
if pill is None:
    fail("no tag pill " + tag)
states = pill.getState()
if not states.contains(pyatspi.STATE_CHECKABLE) or states.contains(pyatspi.STATE_CHECKED):
    fail("the pill's state is not reported")
action = pill.queryAction()
print("action:", action.getName(0), flush=True)
if not action.doAction(0):
    fail("the pill refused its action")

after = wait_for("the filtered list", lambda: rows(table_acc) == [expected_file] and rows(table_acc), 10.0)
print("rows after:", after, flush=True)
wait_for("the pill checked", lambda: pill.getState().contains(pyatspi.STATE_CHECKED), 5.0)
print("OK", flush=True)
