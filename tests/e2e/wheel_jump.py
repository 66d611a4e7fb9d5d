#!/usr/bin/env python3
"""End-to-end run of the real duv under Xvfb: the wheel and F7.

Starts duv on two 300-line files that differ at lines 60 and 250, turns the
mouse wheel over the text area until the first difference (drawn on the
file A background) comes into view, presses F7 and checks that the second
difference now stands near the middle of the text area with the first one
gone, then exits with F3 and checks that the window's geometry was stored
beside the settings record.

Usage: wheel_jump.py PATH_TO_DUV. Exits 77 (skipped) when Xvfb or xdotool is
missing.
"""
import os
import re
import sys

from start_views_exit import YELLOW, overview_colours, run, run_script, wait_for

LINES = 300
CHANGED = (60, 250)
NOTCHES = 22  # three lines each: the cursor goes to line 67, the first change shows above it

FILE_A = "".join(f"line {n}\n" for n in range(1, LINES + 1))
FILE_B = "".join((f"changed {n}\n" if n in CHANGED else f"line {n}\n") for n in range(1, LINES + 1))


def yellow_bands(rows, width):
    """(top, bottom) pixel rows of the file A background in the text area,
    read along one column left of the overview."""
    x = width // 3
    bands, start = [], None
    for y, row in enumerate(rows):
        if row[x] == YELLOW and start is None:
            start = y
        elif row[x] != YELLOW and start is not None:
            bands.append((start, y - 1))
            start = None
    if start is not None:
        bands.append((start, len(rows) - 1))
    return bands


def check_wheel_and_f7(session):
    def bands():
        return yellow_bands(session.grab(), session.width)

    wait_for("the overview bars", lambda: YELLOW in overview_colours(session.grab(), session.width))
    if bands():
        raise AssertionError("no difference should be on screen at the start")
    run(["xdotool", "windowfocus", "--sync", session.window], session.env, check=False)
    session.xdotool("mousemove", "--window", session.window, str(session.width // 3), str(session.height // 2))
    session.xdotool("click", "--repeat", str(NOTCHES), "--delay", "20", "5")
    first = wait_for("the first difference after the wheel", lambda: bands() or None)
    print("the wheel brought the first difference to rows", first[0])

    session.xdotool("key", "F7")

    def moved():
        found = bands()
        return found if found and found != first else None

    second = wait_for("the second difference after F7", moved)
    if len(second) != 1:
        raise AssertionError(f"one difference should show after F7, not {second}")
    band_height = second[0][1] - second[0][0] + 1
    if second[0][0] - first[0][0] < 3 * band_height:
        raise AssertionError(f"F7 should centre the next difference: {first} then {second}")
    if abs((second[0][0] + second[0][1]) // 2 - session.height // 2) > session.height // 4:
        raise AssertionError(f"the difference should stand near the middle: {second}, height {session.height}")
    print("F7 moved the next difference to rows", second[0])

    session.exit_with_f3()
    with open(os.path.join(session.config_home, "duv", "duv.ini"), encoding="latin-1") as f:
        if not re.search(r"^Geometry=", f.read(), re.M):
            raise AssertionError("the window's geometry was not stored")
    print("exit code 0; geometry stored")
    return 0


def main():
    return run_script(__doc__, "a.txt", FILE_A, "b.txt", FILE_B, check_wheel_and_f7)


if __name__ == "__main__":
    sys.exit(main())
