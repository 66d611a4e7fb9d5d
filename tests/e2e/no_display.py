#!/usr/bin/env python3
"""The real duv started where it cannot open a display.

For each way of having no display (no DISPLAY at all, a DISPLAY where no
server listens, a server that refuses the connection) duv must end with
status 1 and say so on standard error in a line of its own that begins
"duv: cannot open display", instead of aborting inside Qt with a core dump.

Usage: no_display.py PATH_TO_DUV. The refusing server needs Xvfb and xauth;
without them that case is left out (under CI=true that fails the script).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skipping import skip  # noqa: E402


def free_display():
    """A display number with neither a socket nor a lock file."""
    for number in range(150, 400):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    sys.exit("no free display number")


def run_duv(duv, folder, environment):
    pair = []
    for name, text in (("a.txt", "one\n"), ("b.txt", "two\n")):
        path = os.path.join(folder, name)
        with open(path, "w") as out:
            out.write(text)
        pair.append(path)
    environment = dict(environment, XDG_CONFIG_HOME=folder, XDG_CACHE_HOME=os.path.join(folder, "cache"))
    environment.pop("QT_QPA_PLATFORM", None)
    environment.pop("WAYLAND_DISPLAY", None)
    return subprocess.run([duv] + pair, env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, timeout=30)


def check(name, done):
    lines = done.stderr.splitlines()
    ours = [line for line in lines if line.startswith("duv: cannot open display")]
    problems = []
    if done.returncode != 1:
        problems.append("exit status %d, not 1" % done.returncode)
    if len(ours) != 1:
        problems.append("%d lines of its own on standard error, not 1" % len(ours))
    elif len(ours[0].split(": ", 2)) < 3:
        problems.append("no reason given: %r" % ours[0])
    if any("platform plugin" in line for line in lines):
        problems.append("Qt's plugin advice shown")
    print("%s: %s" % (name, "; ".join(problems) if problems else "ok (%s)" % ours[0]))
    return not problems


def main():
    duv = sys.argv[1]
    base = dict(os.environ)
    results = []
    with tempfile.TemporaryDirectory(prefix="duv-no-display-") as folder:
        unset = dict(base)
        unset.pop("DISPLAY", None)
        results.append(check("no DISPLAY", run_duv(duv, folder, unset)))

        number = free_display()
        results.append(check("no server", run_duv(duv, folder, dict(base, DISPLAY=":%d" % number))))

        if shutil.which("Xvfb") and shutil.which("xauth"):
            # The server wants a cookie the client does not have.
            cookies = os.path.join(folder, "server.auth")
            empty = os.path.join(folder, "client.auth")
            open(empty, "w").close()
            subprocess.run(["xauth", "-f", cookies, "add", ":%d" % number, ".", os.urandom(16).hex()],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            server = subprocess.Popen(["Xvfb", ":%d" % number, "-auth", cookies, "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                for _ in range(50):
                    if os.path.exists("/tmp/.X11-unix/X%d" % number):
                        break
                    time.sleep(0.1)
                refused = dict(base, DISPLAY=":%d" % number, XAUTHORITY=empty)
                results.append(check("refused", run_duv(duv, folder, refused)))
            finally:
                server.terminate()
                server.wait()
        else:
            # Left out here; under CI a case left out fails.
            results.append(skip("refused: left out, Xvfb or xauth is missing") != 1)
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
