#!/usr/bin/env python3
"""End-to-end help and TAB setting of the real duv under Xvfb.

Starts duv on two small files with an empty configuration folder, presses F1
in the main window and waits for the help window titled "DUV Help Window",
closes it with Esc, then sets the TAB width with Alt+Q, 8 and Enter, exits
with F3 and checks that the profile's record holds a TAB width of 8.

Usage: help_tab.py PATH_TO_DUV. Exits 77 (skipped) when Xvfb or xdotool is
missing. The help library must lie beside the program, as the build puts it.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from start_views_exit import FILE_A, FILE_B, RECORD_SIZE, run, run_script, stored_record, wait_for  # noqa: E402

HELP_TITLE = "DUV Help Window"
TAB_WIDTH_OFFSET = 108


def visible_windows(title, env):
    found = run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"], env, check=False)
    return found.stdout.split()


def check_help_and_tab(session):
    env = session.env
    session.xdotool("windowfocus", "--sync", session.window)
    session.xdotool("key", "F1")
    help_window = wait_for("the help window", lambda: (visible_windows(HELP_TITLE, env) or [None])[0])
    print("F1 showed the help window", repr(HELP_TITLE))
    session.xdotool("windowfocus", "--sync", help_window)
    session.xdotool("key", "Escape")
    wait_for("the help window to close", lambda: not visible_windows(HELP_TITLE, env))

    session.xdotool("windowfocus", "--sync", session.window)
    session.xdotool("key", "alt+q")
    wait_for("the Tab setting dialog", lambda: visible_windows("Tab setting", env))
    session.xdotool("key", "8")
    session.xdotool("key", "Return")
    wait_for("the Tab setting dialog to close", lambda: not visible_windows("Tab setting", env))
    session.xdotool("windowfocus", "--sync", session.window)
    session.exit_with_f3()

    record = stored_record(session.config_home)
    if record is None or len(record) != RECORD_SIZE:
        raise AssertionError("no 116-byte DUV Options value under " + session.config_home)
    tab_width = int.from_bytes(record[TAB_WIDTH_OFFSET:TAB_WIDTH_OFFSET + 4], "little", signed=True)
    if tab_width != 8:
        raise AssertionError(f"stored TAB width {tab_width}, not 8")
    print("Alt+Q, 8, Enter, F3 left a TAB width of 8 in the profile")
    return 0


def main():
    if len(sys.argv) == 2 and not os.path.isfile(os.path.join(os.path.dirname(sys.argv[1]), "duv.hlp")):
        raise AssertionError("no help library beside " + sys.argv[1])
    return run_script(__doc__, "before.txt", FILE_A, "after.txt", FILE_B, check_help_and_tab)


if __name__ == "__main__":
    sys.exit(main())
