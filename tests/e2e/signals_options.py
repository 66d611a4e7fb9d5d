#!/usr/bin/env python3
"""End-to-end: signals and the command line's options, with the real duv
under Xvfb.

SIGTERM, SIGINT and SIGHUP, each sent to duv holding an edited composite,
end it with status 0 without a question, and the settings are written to
the profile. `duv --bogus a b` tells of the unknown option on standard error
and ends with status 2 without a window; Qt's own options (-style NAME)
are left to Qt, so `duv -style fusion a b` compares a and b. Labels given
with -L and --label= title the frame instead of the files' names.

Usage: signals_options.py PATH_TO_DUV. Exits 77 (skipped) when Xvfb or
xdotool is missing.
"""
import os
import signal
import subprocess
import sys
import shutil
import tempfile

from start_views_exit import (find_window, run, run_script, start_xvfb, stored_record,
                              wait_for)

TEXT_A = "".join(f"line {n}\n" for n in range(1, 11))
TEXT_B = "".join(f"line {n}\n" for n in range(1, 6)) + "other\n" + \
    "".join(f"line {n}\n" for n in range(7, 11))


def edit_the_composite(session):
    """Mark all and delete: the composite is edited."""
    run(["xdotool", "windowfocus", "--sync", session.window], session.env, check=False)
    session.xdotool("key", "alt+m")
    session.xdotool("key", "alt+Delete")


def ends_on(number):
    def check(session):
        before = session.grab()
        edit_the_composite(session)
        wait_for("the edit on screen", lambda: session.grab() != before or None)
        session.program.send_signal(number)
        try:
            code = session.program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            print(f"FAIL: duv did not end on {signal.Signals(number).name} (a question is open?)")
            return 1
        output = session.program.stdout.read().decode(errors="replace")
        if code != 0:
            print(f"FAIL: duv ended with {code} on {signal.Signals(number).name}: {output}")
            return 1
        if stored_record(session.config_home) is None:
            print(f"FAIL: no settings written on {signal.Signals(number).name}")
            return 1
        print(f"{signal.Signals(number).name}: status 0, settings written")
        return 0
    return check


def status_once_titled(command, title, env, work):
    """Starts duv, waits for its frame titled so, ends it with SIGTERM and
    returns its exit status."""
    program = subprocess.Popen(command, env=env, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        # A loaded machine measures the fonts slowly at a start with no font cache.
        try:
            wait_for(f"the frame title {title!r}", lambda: find_window(title, env), seconds=60.0)
        except AssertionError:
            program.kill()
            print(program.communicate()[0].decode(errors="replace"))
            raise
        program.send_signal(signal.SIGTERM)
        return program.wait(timeout=20)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def check_options(duv):
    work = tempfile.mkdtemp(prefix="duv-e2e-")
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_CACHE_HOME=os.path.join(work, "cache"), QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    try:
        for name, text in (("a.txt", TEXT_A), ("b.txt", TEXT_B)):
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        bogus = subprocess.run([duv, "--bogus", "a.txt", "b.txt"], env=env, cwd=work,
                               capture_output=True, text=True, timeout=20)
        # Qt may warn about the environment before it.
        if bogus.returncode != 2 or "\nduv: unknown option '--bogus'\nUsage: duv " not in "\n" + bogus.stderr:
            print(f"FAIL: --bogus gave status {bogus.returncode}, stderr {bogus.stderr!r}")
            return 1
        print("--bogus: status 2 and the usage lines")

        code = status_once_titled([duv, "-style", "fusion", "a.txt", "b.txt"],
                                  f"DUV {work}/a.txt {work}/b.txt", env, work)
        if code != 0:
            print(f"FAIL: duv -style fusion ended with {code}")
            return 1
        print("-style fusion: left to Qt, a.txt and b.txt compared")

        # Labels, as git difftool passes them, title the frame for the files.
        code = status_once_titled([duv, "-L", "f.c (old)", "--label=f.c (new)", "a.txt", "b.txt"],
                                  "DUV f.c (old) f.c (new)", env, work)
        if code != 0:
            print(f"FAIL: duv with labels ended with {code}")
            return 1
        print("-L and --label: the frame titled with the labels")
        return 0
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


def main():
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        status = run_script(__doc__, "a.txt", TEXT_A, "b.txt", TEXT_B, ends_on(number))
        if status != 0:
            return status
    return check_options(os.path.abspath(sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
