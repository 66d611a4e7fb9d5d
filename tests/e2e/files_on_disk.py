#!/usr/bin/env python3
"""End-to-end: files that change on disk and inputs from a pipe, with the
real duv under Xvfb.

duv compares two equal files, so the overview bars show matched lines only.
Each file in turn is then written in place, replaced by a rename (as editors
save) and deleted and made again, each time so that it differs: the bars
must show unmatched lines within a few seconds, without a key pressed; the
file is then put back the same way, and the bars show matched lines only
again. Then `duv <(cat a.txt) b.txt` is started through bash: the window
compares the pipe's text, and when b.txt changes on disk the kept text of
the pipe is compared again with the new b.txt.

Usage: files_on_disk.py PATH_TO_DUV. Exits 77 (skipped) when Xvfb or
xdotool is missing.
"""
import os
import signal
import subprocess
import sys
import time

from start_views_exit import (BLUE, RED, YELLOW, Screen, geometry, overview_colours, run,
                              run_script, wait_for)

TEXT = "".join(f"line {n}\n" for n in range(1, 21))
CHANGED = TEXT.replace("line 7\n", "seven\n")


def write_in_place(path, text):
    with open(path, "w") as f:
        f.write(text)


def rename_over(path, text):
    fresh = path + ".new"
    with open(fresh, "w") as f:
        f.write(text)
    os.rename(fresh, path)


def delete_and_make(path, text):
    os.remove(path)
    time.sleep(0.05)
    with open(path, "w") as f:
        f.write(text)


WAYS = (("written in place", write_in_place), ("replaced by rename", rename_over),
        ("deleted and made again", delete_and_make))


def bars(grab, width):
    return overview_colours(grab(), width)


def wait_for_bars(what, grab, width, differ):
    """Waits until the bars show unmatched lines (differ) or matched lines
    only; returns the seconds it took."""
    start = time.monotonic()
    wanted = (lambda c: YELLOW in c or RED in c) if differ else (lambda c: c == {BLUE})
    wait_for(what, lambda: wanted(bars(grab, width)), seconds=30.0)
    return time.monotonic() - start


def check_changes(session):
    wait_for_bars("matched lines only at the start", session.grab, session.width, False)
    paths = session.program.args[1:]
    for path in paths:
        for name, way in WAYS:
            way(path, CHANGED)
            took = wait_for_bars(f"{os.path.basename(path)} {name}: a new comparison",
                                 session.grab, session.width, True)
            print(f"{os.path.basename(path)} {name}: compared again after {took:.2f} s")
            way(path, TEXT)
            wait_for_bars(f"{os.path.basename(path)} {name} back: matched lines only",
                          session.grab, session.width, False)
    session.exit_with_f3()
    print("exit code 0")
    return 0


def window_titled_from(prefix, env):
    found = run(["xdotool", "search", "--onlyvisible", "--name", "^DUV"], env, check=False)
    for window in found.stdout.split():
        name = run(["xdotool", "getwindowname", window], env, check=False).stdout.strip()
        if name.startswith(prefix):
            return window, name
    return None


def check_pipe(session):
    """duv <(cat a.txt) b.txt in the same X server; then b.txt changes."""
    work = os.path.dirname(session.program.args[1])
    a_txt, b_txt = session.program.args[1:]
    session.exit_with_f3()
    program = subprocess.Popen(["bash", "-c", 'exec "$0" <(cat "$1") "$2"', session.program.args[0],
                                a_txt, b_txt], env=session.env, cwd=work,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        window, title = wait_for("a frame titled with the pipe",
                                 lambda: window_titled_from(f"DUV /proc/{program.pid}/fd/", session.env),
                                 seconds=60.0)
        print("title:", title)
        width, height = geometry(window, session.env)
        screen = Screen(session.env["DISPLAY"])

        def grab():
            return screen.grab(int(window), width, height)

        wait_for_bars("the pipe compared with b.txt: matched lines only", grab, width, False)
        write_in_place(b_txt, CHANGED)
        took = wait_for_bars("b.txt changed: the pipe's kept text compared with it", grab, width, True)
        print(f"b.txt changed: compared again with the pipe's text after {took:.2f} s")
        program.send_signal(signal.SIGTERM)
        code = program.wait(timeout=20)
        if code != 0:
            print(f"FAIL: duv ended with {code}: {program.stdout.read().decode(errors='replace')}")
            return 1
        return 0
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    status = run_script(__doc__, "a.txt", TEXT, "b.txt", TEXT, check_changes)
    if status != 0:
        return status
    return run_script(__doc__, "a.txt", TEXT, "b.txt", TEXT, check_pipe)


if __name__ == "__main__":
    sys.exit(main())
