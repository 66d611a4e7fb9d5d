#!/usr/bin/env python3
"""End-to-end editing and saving with the real duv under Xvfb.

Starts duv on two small files, saves the unedited composite with Alt+V
through the save-as dialog and compares it with what duv-compose (beside
duv) writes for the same files. Then marks the first two composite lines by
dragging the mouse over them, copies them with Ctrl+Insert, moves the cursor
to the last line, pastes them there with Shift+Insert, saves again and
checks the saved bytes, and exits with F3 (no question, since the edits were
saved).

Usage: edit_save.py PATH_TO_DUV. Exits 77 (skipped) when Xvfb or xdotool is
missing. With DUV_E2E_SCREENSHOTS naming a folder and imagemagick's import
installed, a picture of the screen is left there after each step.
"""
import os
import shutil
import subprocess
import sys
import time

# The third composite line is drawn on file A's background (yellow), the
# fourth on file B's (red).
from start_views_exit import TINTED_RED, TINTED_YELLOW, run, run_script, wait_for

FILE_A = "alpha\nbeta\ngamma\n"
FILE_B = "alpha\nbeta\ndelta\n"
EDITED = b"alpha\nbeta\ngamma\ndelta\nalpha\nbeta\n"


def band(rows, x, colour):
    """First and last row (from the top) at column x in the colour."""
    ys = [y for y, row in enumerate(rows) if row[x] == colour]
    return (ys[0], ys[-1]) if ys else None


def screenshot(env, name):
    folder = os.environ.get("DUV_E2E_SCREENSHOTS")
    if folder and shutil.which("import"):
        run(["import", "-window", "root", os.path.join(folder, name + ".png")], env, check=False)


def read_when_written(path, seconds=20.0):
    """The saved file's bytes. It takes its name only once it is complete,
    and a saved composite here is never empty."""
    def written():
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            data = f.read()
        return data or None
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


def check_edit_and_save(session):
    env = session.env
    work = os.path.dirname(session.config_home)
    window = session.window
    run(["xdotool", "windowfocus", "--sync", window], env, check=False)

    # The third composite line (gamma, file A) and the fourth (delta, file
    # B) show the row height and where the rows start.
    x = 40
    rows = wait_for("the composite's rows", lambda: (lambda r: r if band(
        r, x, TINTED_YELLOW) and band(r, x, TINTED_RED) else None)(session.grab()))
    gamma, delta = band(rows, x, TINTED_YELLOW), band(rows, x, TINTED_RED)
    line_height = delta[0] - gamma[0]
    first_row_top = gamma[0] - 2 * line_height
    screenshot(env, "1-compared")

    unedited = save_through_dialog(env, os.path.join(work, "unedited.txt"))
    compose = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "duv-compose")
    expected = subprocess.run([compose, os.path.join(work, "a.txt"), os.path.join(work, "b.txt")],
                              capture_output=True, check=True).stdout
    if unedited != expected:
        raise AssertionError(f"unedited composite {unedited!r}, duv-compose wrote {expected!r}")
    print("the unedited composite is what duv-compose writes")

    # Without a window manager nobody gives the frame back its focus after
    # the dialog: a press on an inactive window only activates it.
    run(["xdotool", "windowfocus", "--sync", window], env, check=False)
    # Drag over the first two rows, at the window's place on the screen.
    out = run(["xdotool", "getwindowgeometry", "--shell", window], env).stdout
    place = dict(line.split("=", 1) for line in out.split())
    left, top = int(place["X"]), int(place["Y"])
    y0 = top + first_row_top + line_height // 2
    session.xdotool("mousemove", "--sync", str(left + x), str(y0))
    session.xdotool("mousedown", "1")
    session.xdotool("mousemove", "--sync", str(left + x), str(y0 + line_height))
    session.xdotool("mouseup", "1")
    time.sleep(0.3)
    screenshot(env, "2-marked")
    session.xdotool("key", "ctrl+Insert")
    for _ in range(3):
        session.xdotool("key", "Down")
    session.xdotool("key", "shift+Insert")
    time.sleep(0.3)
    screenshot(env, "3-pasted")
    edited = save_through_dialog(env, os.path.join(work, "edited.txt"))
    if edited != EDITED:
        raise AssertionError(f"saved {edited!r}, expected {EDITED!r}")
    print("marked, copied, pasted and saved:", edited)

    session.exit_with_f3()
    print("exit without a question after the save")
    return 0


def main():
    return run_script(__doc__, "a.txt", FILE_A, "b.txt", FILE_B, check_edit_and_save)


if __name__ == "__main__":
    sys.exit(main())
