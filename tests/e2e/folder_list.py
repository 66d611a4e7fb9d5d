#!/usr/bin/env python3
"""End-to-end run of the real duv on two folders under Xvfb.

Starts duv on two small trees: the frame is titled with both folders and the
list shows the row found in folder A only on the file A background. End and
Enter open the changed pair (the title names both files), Alt+K comes back
to the list (the title names the folders again), F3 exits with status 0.
Then `git difftool -d -x duv` and `git difftool --dir-diff --tool=duv` in a
small repository: the window lists git's two folders, whose right-hand side
holds links to the working tree's files; Down and Enter open the changed
file, which only a link compared by its target's contents allows, and F3
lets git end with status 0.

Usage: folder_list.py PATH_TO_DUV. Exits 77 (skipped) when Xvfb, xdotool or
git is missing.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skipping import skip  # noqa: E402
from start_views_exit import TINTED_YELLOW, Screen, geometry, run, start_xvfb, wait_for  # noqa: E402


def window_titled(pattern, env):
    """The visible DUV window whose title matches pattern, and the title."""
    found = run(["xdotool", "search", "--onlyvisible", "--name", "^DUV"], env, check=False)
    for window in found.stdout.split():
        title = run(["xdotool", "getwindowname", window], env, check=False).stdout.strip()
        if re.fullmatch(pattern, title):
            return window, title
    return None


def press(env, window, *keys):
    run(["xdotool", "windowfocus", "--sync", window], env, check=False)
    run(["xdotool", "key", "--delay", "150", *keys], env)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def check_folders(duv, work, env, display):
    a, b = os.path.join(work, "a"), os.path.join(work, "b")
    write(os.path.join(a, "same.txt"), "same\n")
    write(os.path.join(b, "same.txt"), "same\n")
    write(os.path.join(a, "onlya.txt"), "only\n")
    write(os.path.join(a, "x.txt"), "one\ntwo\n")
    write(os.path.join(b, "x.txt"), "one\nTWO\n")
    program = subprocess.Popen([duv, a, b], env=env, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        folders = re.escape(f"DUV {a}/ {b}/")
        window, _ = wait_for("the folder list's title", lambda: window_titled(folders, env))
        width, height = geometry(window, env)
        screen = Screen(display)
        wait_for("the row found in folder A only",
                 lambda: any(TINTED_YELLOW in row[:width // 2] for row in screen.grab(int(window), width, height)))
        print("the list shows the row of folder A only")
        press(env, window, "End", "Return")
        pair = re.escape(f"DUV {a}/x.txt {b}/x.txt")
        wait_for("the pair's title", lambda: window_titled(pair, env))
        print("Enter opened the pair")
        press(env, window, "alt+k")
        wait_for("the list's title again", lambda: window_titled(folders, env))
        print("Alt+K came back to the list")
        press(env, window, "F3")
        code = program.wait(timeout=20)
        if code != 0:
            raise AssertionError(f"duv exited with {code}: {program.stdout.read().decode(errors='replace')}")
        print("F3 ended duv with status 0")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def check_difftool(duv, work, env, arguments):
    repo = os.path.join(work, "repo")
    if not os.path.isdir(repo):
        os.makedirs(repo)
        git = ["git", "-C", repo]
        run([*git, "init", "-q"], env)
        write(os.path.join(repo, "src", "one.c"), "a\nb\nc\n")
        write(os.path.join(repo, "two.txt"), "two\n")
        run([*git, "add", "."], env)
        run([*git, "-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "first"], env)
        write(os.path.join(repo, "src", "one.c"), "a\nB\nc\n")
    git = subprocess.Popen(["git", "-C", repo, *arguments, "HEAD"], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
    try:
        window, title = wait_for("git's two folders in the list",
                                 lambda: window_titled(r"DUV \S+/left/ \S+/right/", env))
        left, right = re.fullmatch(r"DUV (\S+/left/) (\S+/right/)", title).groups()
        if not os.path.islink(os.path.join(right, "src", "one.c")):
            raise AssertionError("git made no link to the working tree's file")
        press(env, window, "Down", "Return")
        pair = re.escape(f"DUV {left}src/one.c {right}src/one.c")
        wait_for("the linked pair's title", lambda: window_titled(pair, env))
        print(" ".join(arguments[:3]), "listed git's folders and opened the linked pair")
        press(env, window, "F3")
        code = git.wait(timeout=20)
        if code != 0:
            raise AssertionError(f"git difftool exited with {code}: {git.stdout.read().decode(errors='replace')}")
    finally:
        if git.poll() is None:
            git.kill()
            git.wait()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    duv = os.path.abspath(sys.argv[1])
    missing = [tool for tool in ("Xvfb", "xdotool", "git") if shutil.which(tool) is None]
    if missing:
        return skip(" and ".join(missing) + " not installed (scripts/setup installs them)")
    work = os.path.realpath(tempfile.mkdtemp(prefix="duv-e2e-"))
    config_home = os.path.join(work, "config")
    os.mkdir(config_home)
    server, display = start_xvfb()
    # git reads no configuration of the user's or the system's.
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config_home, HOME=work, GIT_CONFIG_NOSYSTEM="1",
               XDG_CACHE_HOME=os.path.join(config_home, "cache"), QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("GIT_DIR", None)
    try:
        check_folders(duv, work, env, display)
        check_difftool(duv, work, env, ["difftool", "-d", "-x", duv])
        check_difftool(duv, work, env, ["-c", f"difftool.duv.cmd={duv} \"$LOCAL\" \"$REMOTE\"", "difftool",
                                        "--dir-diff", "--tool=duv"])
        return 0
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
