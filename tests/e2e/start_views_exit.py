#!/usr/bin/env python3
"""End-to-end run of the real duv under Xvfb.

Starts duv on two small files with an empty configuration folder, checks the
frame title once the first comparison is done, reads the window's pixels for
the overview bars' colours, switches views with Alt+A, Alt+B and Alt+C and
checks the title strip's colour after each, exits with F3 and checks the exit
code and the 116-byte record written to the profile.

Usage: start_views_exit.py PATH_TO_DUV. Exits 77 (skipped) when Xvfb or
xdotool is missing.
"""
import ctypes
import ctypes.util
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skipping import skip  # noqa: E402
RECORD_SIZE = 116

# Colour indices of the default colour slots, as the overview bars draw them.
BLUE = (0, 0, 255)       # matched foreground #1
YELLOW = (255, 255, 0)   # file A background
RED = (255, 0, 0)        # file B background
WHITE = (255, 255, 255)  # matched background, the Composite's strip
# The backgrounds as the text rows and the title strip paint them in a light
# desktop theme: light tints of their colours.
TINTED_YELLOW = (255, 255, 191)
TINTED_RED = (255, 191, 191)

FILE_A = "".join(f"line {n}\n" for n in range(1, 21))
FILE_B = "".join(f"line {n}\n" for n in range(1, 9)) + "other 1\nother 2\nother 3\n" + \
    "".join(f"line {n}\n" for n in range(12, 21))


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


class Screen:
    """Reads a window's pixels straight from the X server through libX11."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)

    def grab(self, window, width, height):
        """Rows of (r, g, b) tuples."""
        zpixmap = 2
        image = self.x11.XGetImage(self.display, window, 0, 0, width, height, 0xFFFFFFFF, zpixmap)
        if not image:
            raise RuntimeError("XGetImage failed")
        img = image.contents
        if img.bits_per_pixel != 32:
            raise RuntimeError(f"unexpected {img.bits_per_pixel} bits per pixel")
        raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        rows = []
        for y in range(img.height):
            start = y * img.bytes_per_line
            rows.append([(raw[start + 4 * x + 2], raw[start + 4 * x + 1], raw[start + 4 * x])
                         for x in range(img.width)])
        return rows


def run(args, env, check=True):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=30, check=check)


def wait_for(what, probe, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def start_xvfb():
    """A new Xvfb on a display number of its own. The number is drawn at
    random rather than the first free one: a server of another test that is
    still ending on a number just given up removes that number's socket,
    which would cut off a new server that took the number. -noreset: a
    server resets when its last client leaves, and a client that connects
    during the reset is turned away, so a script that starts duv again on the
    same server would fail now and then."""
    for _ in range(20):
        number = random.randrange(100, 30000)
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
                                   "1024x768x24", "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        reported = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not reported.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                reported += chunk
        if reported.strip():
            return server, ":" + reported.decode().strip()
        # Taken by another server: try another number.
        server.kill()
        server.wait()
    raise RuntimeError("Xvfb did not report a display")


def find_window(title, env):
    """The visible DUV window of exactly this title, or None."""
    found = run(["xdotool", "search", "--onlyvisible", "--name", "^DUV"], env, check=False)
    for window in found.stdout.split():
        if run(["xdotool", "getwindowname", window], env, check=False).stdout.strip() == title:
            return window
    return None


def geometry(window, env):
    out = run(["xdotool", "getwindowgeometry", "--shell", window], env).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


def strip_colour(rows, width):
    """The colour of the title strip: the first band below the menu bar,
    read a few rows into it, left of the overview zone."""
    menu = rows[0][4]
    top = next((y for y, row in enumerate(rows) if row[4] != menu), None)
    if top is None or top + 5 >= len(rows):
        return None
    counts = {}
    for pixel in rows[top + 5][4:width - 160]:
        counts[pixel] = counts.get(pixel, 0) + 1
    return max(counts.items(), key=lambda item: item[1])[0]


def overview_colours(rows, width):
    found = set()
    for row in rows:
        for pixel in row[width - 100:]:
            if pixel in (BLUE, YELLOW, RED):
                found.add(pixel)
    return found


def decode_ini_bytes(text):
    """The bytes of a QSettings @ByteArray(...) value."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("latin-1")
            i += 1
            continue
        nxt = text[i + 1]
        if nxt == "x":
            m = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:])
            out += bytes([int(m.group(0), 16)])
            i += 2 + len(m.group(0))
        elif nxt == "0":
            out += b"\0"
            i += 2
        else:
            out += {"a": b"\a", "b": b"\b", "f": b"\f", "n": b"\n", "r": b"\r", "t": b"\t",
                    "v": b"\v", "\\": b"\\", '"': b'"', "'": b"'", "?": b"?"}[nxt]
            i += 2
    return bytes(out)


def stored_record(config_home):
    for folder, _, names in os.walk(config_home):
        for name in names:
            with open(os.path.join(folder, name), encoding="latin-1") as f:
                content = f.read()
            m = re.search(r"^Options=@ByteArray\((.*)\)\s*$", content, re.M)
            if m:
                return decode_ini_bytes(m.group(1))
    return None


class Session:
    """duv running on a pair of files in a fresh Xvfb, and its window."""

    def __init__(self, duv, work, display, config_home, path_a, path_b):
        self.config_home = config_home
        self.env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config_home,
                        XDG_CACHE_HOME=os.path.join(config_home, "cache"), QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.program = subprocess.Popen([duv, path_a, path_b], env=self.env, cwd=work,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        title = f"DUV {path_a} {path_b}"
        self.window = wait_for(f"the frame title {title!r}", lambda: find_window(title, self.env))
        self.width, self.height = geometry(self.window, self.env)
        self.screen = Screen(display)

    def grab(self):
        return self.screen.grab(int(self.window), self.width, self.height)

    def xdotool(self, *args):
        return run(["xdotool", *args], self.env)

    def exit_with_f3(self):
        self.xdotool("key", "F3")
        code = self.program.wait(timeout=20)
        output = self.program.stdout.read().decode(errors="replace")
        if code != 0:
            raise AssertionError(f"duv exited with {code}: {output}")


def run_script(doc, name_a, text_a, name_b, text_b, check):
    """The frame of every end-to-end script: duv (named by the one argument)
    on the two files in a fresh Xvfb with an empty configuration folder,
    check(session) on it, and everything taken down again. Returns the exit
    status: check's, 77 (skipped) when a tool is missing, 2 for bad usage."""
    if len(sys.argv) != 2:
        print(doc)
        return 2
    duv = os.path.abspath(sys.argv[1])
    missing = [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]
    if missing:
        return skip(" and ".join(missing) + " not installed (scripts/setup installs them)")

    work = tempfile.mkdtemp(prefix="duv-e2e-")
    config_home = os.path.join(work, "config")
    os.mkdir(config_home)
    paths = []
    for name, text in ((name_a, text_a), (name_b, text_b)):
        paths.append(os.path.join(work, name))
        with open(paths[-1], "w") as f:
            f.write(text)

    server, display = start_xvfb()
    session = None
    try:
        session = Session(duv, work, display, config_home, *paths)
        return check(session)
    finally:
        program = session.program if session else None
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


def check_views_and_exit(session):
    colours = wait_for("the overview bars",
                       lambda: (lambda c: c if c == {BLUE, YELLOW, RED} else None)(
                           overview_colours(session.grab(), session.width)))
    print("overview bars show", sorted(colours))
    if strip_colour(session.grab(), session.width) != WHITE:
        raise AssertionError("the Composite's title strip should be white")

    run(["xdotool", "windowfocus", "--sync", session.window], session.env, check=False)
    # Each view's title strip has its colour slot's colour, tinted as the rows.
    for key, expected in (("alt+a", TINTED_YELLOW), ("alt+b", TINTED_RED), ("alt+c", WHITE)):
        session.xdotool("key", key)
        wait_for(f"the title strip in {expected} after {key}",
                 lambda: strip_colour(session.grab(), session.width) == expected)
        print(key, "switched the view")

    session.exit_with_f3()
    record = stored_record(session.config_home)
    if record is None:
        raise AssertionError("no DUV Options value under " + session.config_home)
    if len(record) != RECORD_SIZE:
        raise AssertionError(f"stored record has {len(record)} bytes, not {RECORD_SIZE}")
    colours_stored = [int.from_bytes(record[4 * i:4 * i + 4], "little", signed=True)
                      for i in range(8)]
    if colours_stored != [1, 11, 12, 13, -1, 6, 2, -2]:
        raise AssertionError(f"stored colours {colours_stored}")
    print("exit code 0; profile holds the 116-byte record")
    return 0


def main():
    return run_script(__doc__, "before.txt", FILE_A, "after.txt", FILE_B, check_views_and_exit)


if __name__ == "__main__":
    sys.exit(main())
