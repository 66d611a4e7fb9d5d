#!/usr/bin/env python3
"""End-to-end editing and saving with the real duv under Xvfb.

Starts duv on two small files, saves the unedited composite with Alt+V
through the save-as dialog and compares it with what duv-compose writes for
the same files. Then marks the first two composite lines by dragging the
mouse over them, copies them with Ctrl+Insert, moves the cursor to the last
line, pastes them there with Shift+Insert, saves again and checks the saved
bytes, and exits with F3 (no question, since the edits were saved).

Usage: edit_save.py PATH_TO_DUV PATH_TO_DUV_COMPOSE. Exits 77 (skipped) when
Xvfb or xdotool is missing. With DUV_E2E_SCREENSHOTS naming a folder and
imagemagick's import installed, a picture of the screen is left there after
each step.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from start_views_exit import (SKIP, Screen, clean_up, find_frame, geometry, make_pair,  # noqa: E402
                              missing_tools, program_env, run, start_xvfb, wait_for)

YELLOW = (255, 255, 0)  # file A background: the Composite's third line
RED = (255, 0, 0)       # file B background: its fourth line

FILE_A = b"alpha\nbeta\ngamma\n"
FILE_B = b"alpha\nbeta\ndelta\n"
EDITED = b"alpha\nbeta\ngamma\ndelta\nalpha\nbeta\n\x1a"


def band(rows, x, colour):
    """First and last row (from the top) at column x in the colour."""
    ys = [y for y, row in enumerate(rows) if row[x] == colour]
    return (ys[0], ys[-1]) if ys else None


def screenshot(env, name):
    folder = os.environ.get("DUV_E2E_SCREENSHOTS")
    if folder and shutil.which("import"):
        run(["import", "-window", "root", os.path.join(folder, name + ".png")], env, check=False)


def read_when_written(path, seconds=20.0):
    def written():
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            data = f.read()
        return data if data.endswith(b"\x1a") else None
    return wait_for("the saved file " + path, written, seconds)


def save_through_dialog(env, path):
    """Alt+V, then the file name typed over the proposed one, then Enter."""
    run(["xdotool", "key", "alt+v"], env)
    wait_for("the save-as dialog", lambda: run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Save composite$"], env,
        check=False).stdout.split())
    time.sleep(0.5)
    screenshot(env, "dialog-" + os.path.basename(path))
    run(["xdotool", "key", "ctrl+a"], env)
    run(["xdotool", "type", "--delay", "20", path], env)
    run(["xdotool", "key", "Return"], env)
    return read_when_written(path)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    duv = os.path.abspath(sys.argv[1])
    compose = os.path.abspath(sys.argv[2])
    skip = missing_tools()
    if skip:
        print(skip)
        return SKIP

    work, config_home, path_a, path_b = make_pair("duv-e2e-edit-", "a.txt", FILE_A, "b.txt", FILE_B)
    server, display = start_xvfb()
    program = None
    try:
        env = program_env(display, config_home)
        program = subprocess.Popen([duv, path_a, path_b], env=env, cwd=work,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        title = f"DUV {path_a} {path_b}"
        window = wait_for(f"the frame title {title!r}", lambda: find_frame(title, env))
        run(["xdotool", "windowfocus", "--sync", window], env, check=False)
        width, height = geometry(window, env)
        screen = Screen(display)

        # The third composite line (gamma, file A) and the fourth (delta,
        # file B) show the row height and where the rows start.
        x = 40
        rows = wait_for("the composite's rows", lambda: (lambda r: r if band(r, x, YELLOW) and band(
            r, x, RED) else None)(screen.grab(int(window), width, height)))
        gamma, delta = band(rows, x, YELLOW), band(rows, x, RED)
        line_height = delta[0] - gamma[0]
        first_row_top = gamma[0] - 2 * line_height
        screenshot(env, "1-compared")

        unedited = save_through_dialog(env, os.path.join(work, "unedited.txt"))
        expected = subprocess.run([compose, path_a, path_b], capture_output=True, check=True).stdout
        if unedited != expected:
            raise AssertionError(f"unedited composite {unedited!r}, duv-compose wrote {expected!r}")
        print("the unedited composite is what duv-compose writes")

        # Without a window manager nobody gives the frame back its focus
        # after the dialog: a press on an inactive window only activates it.
        run(["xdotool", "windowfocus", "--sync", window], env, check=False)
        # Drag over the first two rows, at the window's place on the screen.
        out = run(["xdotool", "getwindowgeometry", "--shell", window], env).stdout
        place = dict(line.split("=", 1) for line in out.split())
        left, top = int(place["X"]), int(place["Y"])
        y0 = top + first_row_top + line_height // 2
        run(["xdotool", "mousemove", "--sync", str(left + x), str(y0)], env)
        run(["xdotool", "mousedown", "1"], env)
        run(["xdotool", "mousemove", "--sync", str(left + x), str(y0 + line_height)], env)
        run(["xdotool", "mouseup", "1"], env)
        time.sleep(0.3)
        screenshot(env, "2-marked")
        run(["xdotool", "key", "ctrl+Insert"], env)
        for _ in range(3):
            run(["xdotool", "key", "Down"], env)
        run(["xdotool", "key", "shift+Insert"], env)
        time.sleep(0.3)
        screenshot(env, "3-pasted")
        edited = save_through_dialog(env, os.path.join(work, "edited.txt"))
        if edited != EDITED:
            raise AssertionError(f"saved {edited!r}, expected {EDITED!r}")
        print("marked, copied, pasted and saved:", edited)

        run(["xdotool", "key", "F3"], env)
        code = program.wait(timeout=20)
        if code != 0:
            raise AssertionError(f"duv exited with {code}: {program.stdout.read().decode(errors='replace')}")
        print("exit without a question after the save")
        return 0
    finally:
        clean_up(program, server, work)


if __name__ == "__main__":
    sys.exit(main())
