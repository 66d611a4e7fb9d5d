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
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from start_views_exit import (FILE_A, FILE_B, RECORD_SIZE, SKIP, run, start_xvfb,  # noqa: E402
                              stored_record, wait_for)

HELP_TITLE = "DUV Help Window"
TAB_WIDTH_OFFSET = 108


def visible_windows(name, env):
    found = run(["xdotool", "search", "--onlyvisible", "--name", name], env, check=False)
    return found.stdout.split()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    duv = os.path.abspath(sys.argv[1])
    missing = [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]
    if missing:
        print("SKIP: " + " and ".join(missing) + " not installed (scripts/setup installs them)")
        return SKIP
    if not os.path.isfile(os.path.join(os.path.dirname(duv), "duv.hlp")):
        raise AssertionError("no help library beside " + duv)

    work = tempfile.mkdtemp(prefix="duv-e2e-help-")
    config_home = os.path.join(work, "config")
    os.mkdir(config_home)
    path_a = os.path.join(work, "before.txt")
    path_b = os.path.join(work, "after.txt")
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
            for window in visible_windows("^DUV /", env):
                name = run(["xdotool", "getwindowname", window], env, check=False).stdout.strip()
                if name == title:
                    return window
            return None

        window = wait_for(f"the frame title {title!r}", find_window)
        run(["xdotool", "windowfocus", "--sync", window], env, check=False)
        run(["xdotool", "key", "F1"], env)
        help_window = wait_for("the help window", lambda: (visible_windows("^" + HELP_TITLE + "$", env) or [None])[0])
        print("F1 showed the help window", repr(HELP_TITLE))

        run(["xdotool", "windowfocus", "--sync", help_window], env, check=False)
        run(["xdotool", "key", "Escape"], env)
        wait_for("the help window to close", lambda: not visible_windows("^" + HELP_TITLE + "$", env))

        run(["xdotool", "windowfocus", "--sync", window], env, check=False)
        run(["xdotool", "key", "alt+q"], env)
        wait_for("the Tab setting dialog", lambda: visible_windows("^Tab setting$", env))
        run(["xdotool", "key", "8"], env)
        run(["xdotool", "key", "Return"], env)
        wait_for("the Tab setting dialog to close", lambda: not visible_windows("^Tab setting$", env))
        run(["xdotool", "windowfocus", "--sync", window], env, check=False)
        run(["xdotool", "key", "F3"], env)

        code = program.wait(timeout=20)
        output = program.stdout.read().decode(errors="replace")
        if code != 0:
            raise AssertionError(f"duv exited with {code}: {output}")
        record = stored_record(config_home)
        if record is None or len(record) != RECORD_SIZE:
            raise AssertionError("no 116-byte DUV Options value under " + config_home)
        tab_width = int.from_bytes(record[TAB_WIDTH_OFFSET:TAB_WIDTH_OFFSET + 4], "little", signed=True)
        if tab_width != 8:
            raise AssertionError(f"stored TAB width {tab_width}, not 8")
        print("Alt+Q, 8, Enter, F3 left a TAB width of 8 in the profile")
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
