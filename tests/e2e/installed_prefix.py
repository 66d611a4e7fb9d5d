#!/usr/bin/env python3
"""End-to-end run of DUV as installed by `cmake --install` into a fresh prefix.

Installs the build into a temporary prefix and checks what a user gets from
it: both programs, the help library (when the build makes one), a desktop
entry that desktop-file-validate accepts, the icon at every hicolor size
showing the window icon's picture, and man pages that `man -l` renders
without a warning. Then it runs the installed duv-compose, and the installed
duv under Xvfb, both from the prefix: duv must compare the two files it is
given and, when a help library was installed, read that one for its help.

Usage: installed_prefix.py CMAKE BUILD_DIR SOURCE_DIR [--help-library].
Exits 77 (skipped) when Xvfb, xdotool, desktop-file-validate or man is
missing; scripts/setup installs them all.
"""
import ctypes
import gzip
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngdecode import decode_png  # noqa: E402
from skipping import skip  # noqa: E402
from start_views_exit import Session, find_window, run, start_xvfb, wait_for  # noqa: E402

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
MAN_SECTIONS = ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES")
# Mean difference per colour channel (0..255) allowed between the window
# icon and the installed 32 x 32 icon: the SVG draws the joining lines
# anti-aliased where the window icon steps pixel by pixel (about 6), while a
# different picture differs by far more.
ICON_TOLERANCE = 12

FILE_A = "one\ntwo\nthree\n"
FILE_B = "one\nTWO\nthree\n"
HELP_TITLE = "DUV Help Window"
ANNOTATED = "A 1 0 7 1\tone\nA 2 4 5 0\ttwo\nB 2 4 6 0\tTWO\nA 3 0 7 3\tthree\n"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_layout(prefix, help_library):
    expected = ["bin/duv", "bin/duv-compose", "share/applications/duv.desktop",
                "share/icons/hicolor/scalable/apps/duv.svg",
                "share/man/man1/duv.1.gz", "share/man/man1/duv-compose.1.gz"]
    expected += [f"share/icons/hicolor/{n}x{n}/apps/duv.png" for n in ICON_SIZES]
    for name in expected:
        check(os.path.isfile(os.path.join(prefix, name)), f"{name} is not installed")
    for name in ("bin/duv", "bin/duv-compose"):
        check(os.access(os.path.join(prefix, name), os.X_OK), f"{name} is not executable")
    library = os.path.join(prefix, "share/duv/duv.hlp")
    check(os.path.isfile(library) == help_library,
          "share/duv/duv.hlp " + ("is missing" if help_library else "is installed without a help library"))
    print("installed:", len(expected) + help_library, "files")


def check_desktop_entry(prefix):
    path = os.path.join(prefix, "share/applications/duv.desktop")
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    check(result.returncode == 0 and not (result.stdout + result.stderr).strip(),
          "desktop-file-validate: " + result.stdout + result.stderr)
    with open(path) as f:
        entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    check(entry.get("Name") == "DUV", f"Name is {entry.get('Name')!r}")
    check(entry.get("Exec") == "duv %F", f"Exec is {entry.get('Exec')!r}")
    check("text/plain" in entry.get("MimeType", "").split(";"), "MimeType lacks text/plain")
    check(entry.get("Comment", "").strip() != "", "no Comment")
    icon = entry.get("Icon")
    check(icon is not None and os.path.isfile(os.path.join(
        prefix, "share/icons/hicolor/scalable/apps", icon + ".svg")), f"Icon {icon!r} is not installed")
    print("desktop entry is valid")


def window_icon(source):
    """(width, height, rows of (r, g, b)) of the picture compiled into duv as
    its window icon (src/resources/icon.cpp): rows of one key character per
    pixel, the keys and their 0xRRGGBB colours."""
    with open(os.path.join(source, "src/resources/icon.cpp")) as f:
        text = f.read()
    rows = re.findall(r'^\s*"([^"]*)",$', text.split("rows[] = {", 1)[1].split("};", 1)[0], re.M)
    keys = re.search(r'keys\[\] = "([^"]*)"', text).group(1)
    colours = [int(value, 16) for value in re.findall(r"0x([0-9a-fA-F]{6})", text.split("colours[] = {", 1)[1])]
    colour_of = {key: (c >> 16, (c >> 8) & 255, c & 255) for key, c in zip(keys, colours)}
    return len(rows[0]), len(rows), [[colour_of[key] for key in row] for row in rows]


def check_icons(prefix, source):
    folder = os.path.join(prefix, "share/icons/hicolor")
    for size in ICON_SIZES:
        with open(os.path.join(folder, f"{size}x{size}/apps/duv.png"), "rb") as f:
            width, height, _ = decode_png(f.read())
        check((width, height) == (size, size), f"the {size}x{size} icon is {width}x{height}")
    svg = ElementTree.parse(os.path.join(folder, "scalable/apps/duv.svg")).getroot()
    check(svg.tag == "{http://www.w3.org/2000/svg}svg", "the scalable icon is no SVG")

    with open(os.path.join(folder, "32x32/apps/duv.png"), "rb") as f:
        _, _, installed = decode_png(f.read())
    width, height, compiled = window_icon(source)
    check((width, height) == (32, 32), f"the window icon is {width}x{height}")
    differences = [abs(a - b) for row_a, row_b in zip(installed, compiled)
                   for pixel_a, pixel_b in zip(row_a, row_b) for a, b in zip(pixel_a, pixel_b)]
    mean = sum(differences) / len(differences)
    check(mean < ICON_TOLERANCE, f"the installed icon differs from the window icon by {mean:.1f} per channel")
    print(f"icons at {len(ICON_SIZES)} sizes; the 32x32 one is the window icon's picture ({mean:.1f})")


def render_man(path):
    """The page as `man -l` shows it on a terminal 80 columns wide."""
    env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
    result = subprocess.run(["man", "--warnings", "-l", path], capture_output=True, text=True, env=env)
    check(result.returncode == 0 and result.stderr == "",
          f"man -l {os.path.basename(path)}: status {result.returncode}: {result.stderr}")
    # Bold and underline come as overstrikes when the output is no terminal.
    return re.sub(r".\x08", "", result.stdout)


def check_man_pages(prefix, compose):
    folder = os.path.join(prefix, "share/man/man1")
    pages = {name: render_man(os.path.join(folder, name + ".1.gz")) for name in ("duv", "duv-compose")}
    for name, text in pages.items():
        for section in MAN_SECTIONS:
            check(re.search(rf"^{section}$", text, re.M), f"{name}.1 has no {section} section")
    for option in ("--help", "--version", "--"):
        check(re.search(rf"^\s+{option}(\s|$)", pages["duv"], re.M), f"duv.1 does not explain {option}")
    usage = run([compose, "--help"], os.environ).stdout
    options = sorted(set(re.findall(r"^\s+(--[a-z-]+)", usage, re.M)))
    check(len(options) >= 8, f"duv-compose --help lists only {options}")
    for option in options:
        check(re.search(rf"^\s+{option}(\s|=|$)", pages["duv-compose"], re.M),
              f"duv-compose.1 does not explain {option}")
    # The pages carry the version of the programs they were installed with.
    duv = os.path.join(os.path.dirname(compose), "duv")
    for name, program in (("duv", duv), ("duv-compose", compose)):
        version = run([program, "--version"], dict(os.environ, DISPLAY="")).stdout.split()[-1]
        with gzip.open(os.path.join(folder, name + ".1.gz"), "rt") as f:
            check(f'"DUV {version}"' in f.readline(), f"{name}.1 is not the page of {name} {version}")
    print("man pages render; duv-compose.1 explains", len(options), "options")


def check_compose(compose, work):
    path_a, path_b = os.path.join(work, "a.txt"), os.path.join(work, "b.txt")
    done = run([compose, "--annotate", path_a, path_b], os.environ, check=False)
    check(done.returncode == 0 and done.stdout == ANNOTATED,
          f"duv-compose --annotate: status {done.returncode}, output {done.stdout!r}, {done.stderr!r}")
    missing = run([compose, path_a, os.path.join(work, "missing.txt")], os.environ, check=False)
    check(missing.returncode == 2 and missing.stdout == "" and "missing.txt" in missing.stderr,
          f"a missing file: status {missing.returncode}, {missing.stderr!r}")
    print("installed duv-compose compares and fails as documented")


class OpenWatch:
    """Tells whether a file was opened after the watch started (inotify)."""

    IN_OPEN = 0x20

    def __init__(self, path):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        check(self.fd >= 0, "inotify_init1 failed")
        check(self.libc.inotify_add_watch(self.fd, os.fsencode(path), self.IN_OPEN) >= 0,
              "cannot watch " + path)

    def opened(self):
        if not select.select([self.fd], [], [], 0)[0]:
            return False
        return len(os.read(self.fd, 4096)) > 0

    def close(self):
        os.close(self.fd)


def check_window(duv, work, help_library):
    """The installed duv compares the two files it is given; with a help
    library installed, help (F1) opens the help window from the prefix's
    library. F3 then ends the program."""
    config_home = os.path.join(work, "config")
    os.mkdir(config_home)
    library = os.path.join(os.path.dirname(os.path.dirname(duv)), "share/duv/duv.hlp")
    watch = OpenWatch(library) if help_library else None
    server, display = start_xvfb()
    session = None
    try:
        # Run from the work folder, so that no help library of the build can
        # be found through the current directory.
        session = Session(duv, work, display, config_home,
                          os.path.join(work, "a.txt"), os.path.join(work, "b.txt"))
        print("installed duv shows its comparison")
        if watch:
            session.xdotool("windowfocus", "--sync", session.window)
            session.xdotool("key", "F1")
            help_window = wait_for(f"the help window {HELP_TITLE!r}", lambda: find_window(HELP_TITLE, session.env))
            check(watch.opened(), "the installed help library was not read")
            print("installed duv read", library, "for its help window")
            session.xdotool("windowclose", help_window)
        session.xdotool("windowfocus", "--sync", session.window)
        session.exit_with_f3()
    finally:
        if session is not None and session.program.poll() is None:
            session.program.kill()
            session.program.wait()
        if watch:
            watch.close()
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=10)


def main():
    arguments = [a for a in sys.argv[1:] if a != "--help-library"]
    if len(arguments) != 3:
        print(__doc__)
        return 2
    cmake, build, source = arguments
    help_library = "--help-library" in sys.argv[1:]
    missing = [tool for tool in ("Xvfb", "xdotool", "desktop-file-validate", "man")
               if shutil.which(tool) is None]
    if missing:
        return skip(" and ".join(missing) + " not installed (scripts/setup installs them)")

    work = tempfile.mkdtemp(prefix="duv-install-")
    try:
        prefix = os.path.join(work, "prefix with space")
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(work, "a.txt"), "w") as f:
            f.write(FILE_A)
        with open(os.path.join(work, "b.txt"), "w") as f:
            f.write(FILE_B)
        compose = os.path.join(prefix, "bin/duv-compose")
        check_layout(prefix, help_library)
        check_desktop_entry(prefix)
        check_icons(prefix, source)
        check_man_pages(prefix, compose)
        check_compose(compose, work)
        check_window(os.path.join(prefix, "bin/duv"), work, help_library)
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
