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
import shutil
import signal
import subprocess
import sys
import tempfile

from start_views_exit import SKIP, YELLOW, Screen, geometry, overview_colours, run, start_xvfb, wait_for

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


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    duv = os.path.abspath(sys.argv[1])
    missing = [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]
    if missing:
        print("SKIP: " + " and ".join(missing) + " not installed (scripts/setup installs them)")
        return SKIP

    work = tempfile.mkdtemp(prefix="duv-e2e-")
    config_home = os.path.join(work, "config")
    os.mkdir(config_home)
    path_a = os.path.join(work, "a.txt")
    path_b = os.path.join(work, "b.txt")
    with open(path_a, "w") as f:
        f.write(FILE_A)
    with open(path_b, "w") as f:
        f.write(FILE_B)

    server, display = start_xvfb()
    program = None
    try:
        env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config_home, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        program = subprocess.Popen([duv, path_a, path_b], env=env, cwd=work,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        title = f"DUV {path_a} {path_b}"

        def find_window():
            found = run(["xdotool", "search", "--onlyvisible", "--name", "^DUV"], env, check=False)
            for window in found.stdout.split():
                name = run(["xdotool", "getwindowname", window], env, check=False).stdout.strip()
                if name == title:
                    return window
            return None

        window = wait_for(f"the frame title {title!r}", find_window)
        width, height = geometry(window, env)
        screen = Screen(display)

        def bands():
            return yellow_bands(screen.grab(int(window), width, height), width)

        wait_for("the overview bars", lambda: YELLOW in overview_colours(
            screen.grab(int(window), width, height), width))
        if bands():
            raise AssertionError("no difference should be on screen at the start")
        run(["xdotool", "windowfocus", "--sync", window], env, check=False)
        run(["xdotool", "mousemove", "--window", window, str(width // 3), str(height // 2)], env)
        run(["xdotool", "click", "--repeat", str(NOTCHES), "--delay", "20", "5"], env)
        first = wait_for("the first difference after the wheel", lambda: bands() or None)
        print("the wheel brought the first difference to rows", first[0])

        run(["xdotool", "key", "F7"], env)

        def moved():
            found = bands()
            return found if found and found != first else None

        second = wait_for("the second difference after F7", moved)
        if len(second) != 1:
            raise AssertionError(f"one difference should show after F7, not {second}")
        band_height = second[0][1] - second[0][0] + 1
        if second[0][0] - first[0][0] < 3 * band_height:
            raise AssertionError(f"F7 should centre the next difference: {first} then {second}")
        middle = height // 2
        if abs((second[0][0] + second[0][1]) // 2 - middle) > height // 4:
            raise AssertionError(f"the difference should stand near the middle: {second}, height {height}")
        print("F7 moved the next difference to rows", second[0])

        run(["xdotool", "key", "F3"], env)
        code = program.wait(timeout=20)
        output = program.stdout.read().decode(errors="replace")
        if code != 0:
            raise AssertionError(f"duv exited with {code}: {output}")
        ini = os.path.join(config_home, "duv", "duv.ini")
        with open(ini, encoding="latin-1") as f:
            if not re.search(r"^Geometry=", f.read(), re.M):
                raise AssertionError("the window's geometry was not stored")
        print("exit code 0; geometry stored")
        return 0
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
