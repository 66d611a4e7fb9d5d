#!/usr/bin/env python3
"""End-to-end run of the real duv under Xvfb: the wheel and F7.

Starts duv on two 300-line files that differ at lines 60 and 250. Each notch
of the wheel moves the window three lines at once: after 19 notches the top
row shows line 58, so the first difference (line 60 of file A, drawn on the
file A background, then line 60 of file B on the file B background) stands
in the third and fourth rows; one notch more puts file B's line 60 in the
top row. Then F7 must bring the second difference to near the middle of the
text area. Exits with F3 and checks that the window's geometry was stored
beside the settings record.

Usage: wheel_jump.py PATH_TO_DUV. Exits 77 (skipped) when Xvfb or xdotool is
missing.
"""
import os
import re
import sys
import time

from start_views_exit import TINTED_RED, TINTED_YELLOW, YELLOW, overview_colours, run, run_script, wait_for

LINES = 300
CHANGED = (60, 250)
NOTCHES = 19  # three lines each: the top row shows line 58

FILE_A = "".join(f"line {n}\n" for n in range(1, LINES + 1))
FILE_B = "".join((f"changed {n}\n" if n in CHANGED else f"line {n}\n") for n in range(1, LINES + 1))


def bands_of(colour, rows, width):
    """(top, bottom) pixel rows of one background in the text area, read
    along one column left of the overview."""
    x = width // 3
    bands, start = [], None
    for y, row in enumerate(rows):
        if row[x] == colour and start is None:
            start = y
        elif row[x] != colour and start is not None:
            bands.append((start, y - 1))
            start = None
    if start is not None:
        bands.append((start, len(rows) - 1))
    return bands


def check_wheel_and_f7(session):
    def bands(colour=TINTED_YELLOW):
        return bands_of(colour, session.grab(), session.width)

    wait_for("the overview bars", lambda: YELLOW in overview_colours(session.grab(), session.width))
    if bands():
        raise AssertionError("no difference should be on screen at the start")
    run(["xdotool", "windowfocus", "--sync", session.window], session.env, check=False)
    session.xdotool("mousemove", "--window", session.window, str(session.width // 3), str(session.height // 2))
    session.xdotool("click", "--repeat", str(NOTCHES), "--delay", "20", "5")

    def both():
        # Both lines of the first difference, one above the other, at rest.
        found = (bands(), bands(TINTED_RED))
        time.sleep(0.5)
        yellow, red = found
        settled = found == (bands(), bands(TINTED_RED))
        return found if settled and len(yellow) == 1 and len(red) == 1 and red[0][0] == yellow[0][1] + 1 else None

    first, red = wait_for("the first difference after the wheel", both)
    first = first[0]
    height = first[1] - first[0] + 1
    print("the wheel brought the first difference to rows", first, "and", red[0])

    # One notch more: file B's line 60 comes to the top row, three rows up.
    session.xdotool("click", "5")
    top = wait_for("the next notch", lambda: (lambda r: r if r and r[0] != red[0] and not bands() else None)(
        bands(TINTED_RED)))[0]
    if abs(top[0] + 3 * height - red[0][0]) > 1:
        raise AssertionError(f"a notch should move three rows of {height} pixels: {red[0]} then {top}")
    if abs(top[0] + 2 * height - first[0]) > 1:
        raise AssertionError(f"19 notches should show line 58 at the top: line 60 at {first}, top row at {top}")
    print("one notch more moved the window three lines; line 61 of the composite is at the top")

    session.xdotool("key", "F7")

    def moved():
        found = bands()
        return found if found and found[0] != first else None

    second = wait_for("the second difference after F7", moved)
    if len(second) != 1:
        raise AssertionError(f"one difference should show after F7, not {second}")
    band_height = second[0][1] - second[0][0] + 1
    if second[0][0] - first[0] < 3 * band_height:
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
