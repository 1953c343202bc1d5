#!/usr/bin/python3
"""The real program under Xvfb: it starts, its window is found by its title, the mouse is moved
and F12 pressed; the screenshot PNG is 1600 x 900, shows the dark green table and the cursor at
the mouse position; a WM_DELETE_WINDOW close request ends the program with status 0.

Usage: /usr/bin/python3 window_test.py <path to quill9>
Every wait is bounded; the whole test ends within its own time limit.
"""
import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TITLE = "Quill9 - Version 0.4.1.363 Alpha"
WIDTH, HEIGHT = 1600, 900
GREEN = (32, 64, 0)
MOUSE = (400, 300)
TIME_LIMIT_S = 110
SCREENSHOT_PATIENCE_S = 60


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def xdotool(*args, timeout=10):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)


def find_window(process):
    """The program's window id, searched by its exact title with --sync and a bounded retry."""
    pattern = "^" + TITLE.replace(".", "\\.") + "$"
    for _ in range(3):
        if process.poll() is not None:
            fail("the program ended with status %d before its window showed" % process.returncode)
        try:
            found = xdotool("search", "--sync", "--onlyvisible", "--name", pattern).stdout.split()
            if found:
                return found[-1]
        except subprocess.TimeoutExpired:
            pass
        time.sleep(0.5)
    fail("no window titled " + TITLE)


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA or RGB PNG, or None when incomplete."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, idat, header = 8, b"", None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + length
    else:
        return None
    width, height, depth, colour = header[:4]
    if depth != 8 or colour not in (2, 6):
        fail("unexpected PNG format depth %d colour %d" % (depth, colour))
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line) if channels == 4 else
                    b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        previous = line
    return width, height, rows


def send_close_request(window):
    """WM_DELETE_WINDOW to the window, as a window manager sends it."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the X display")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def is_gold(pixel):
    r, g, b = pixel[:3]
    return r > 150 and g > 100 and b < 140 and r > b + 60


def screenshot_fault(path):
    """What is wrong with the screenshot, or None."""
    width, height, rows = read_png(path)
    if (width, height) != (WIDTH, HEIGHT):
        return "screenshot is %d x %d" % (width, height)
    pixel = lambda x, y: tuple(rows[y][x * 4:x * 4 + 4])
    for x, y in ((5, 5), (WIDTH - 5, HEIGHT - 5), (800, 450), (MOUSE[0] - 8, MOUSE[1] - 8)):
        if pixel(x, y)[:3] != GREEN:
            return "pixel %d,%d is %s, not the table's green" % (x, y, pixel(x, y))
    # The cursor's arrow lies just below and right of its tip, which is on the pointer.
    gold = [(x, y) for y in range(HEIGHT) for x in range(WIDTH) if is_gold(pixel(x, y))]
    if len(gold) < 60:
        return "no cursor drawn (%d gold pixels)" % len(gold)
    xs, ys = [x for x, _ in gold], [y for _, y in gold]
    if not (MOUSE[0] <= min(xs) <= MOUSE[0] + 3 and MOUSE[1] <= min(ys) <= MOUSE[1] + 4):
        return "cursor's tip at %d,%d, the pointer at %d,%d" % (min(xs), min(ys), *MOUSE)
    if max(xs) > MOUSE[0] + 24 or max(ys) > MOUSE[1] + 34:
        return "gold pixels far from the cursor: up to %d,%d" % (max(xs), max(ys))
    return None


def take_screenshot(window, settings):
    """Presses F12 until the PNG it writes appears (bounded); its path. The window shows before
    the resources have loaded, and the key goes through XTest to the focused window, so the key
    is pressed again every few seconds: while the program still loads, and when another window
    took the focus in between."""
    deadline = time.time() + SCREENSHOT_PATIENCE_S
    while time.time() < deadline:
        xdotool("windowfocus", window)
        xdotool("key", "--window", window, "F12")
        retry = time.time() + 3
        while time.time() < retry:
            names = sorted(n for n in os.listdir(settings) if n.endswith(".png"))
            for name in names:
                if read_png(os.path.join(settings, name)) is not None:
                    return os.path.join(settings, name)
            time.sleep(0.1)
    fail("no screenshot in " + settings)


def move_pointer(window):
    """Moves the pointer onto the window and waits until the X server has it there."""
    geometry = xdotool("getwindowgeometry", window).stdout
    position = geometry.split("Position:")[1].split()[0].split(",")
    expected = "X=%d\nY=%d\n" % (int(position[0]) + MOUSE[0], int(position[1]) + MOUSE[1])
    deadline = time.time() + 5
    while time.time() < deadline:
        xdotool("mousemove", "--window", window, str(MOUSE[0]), str(MOUSE[1]))
        if xdotool("getmouselocation", "--shell").stdout.startswith(expected):
            return
        time.sleep(0.05)
    fail("the pointer did not reach the window")


def main():
    if len(sys.argv) != 2:
        fail("usage: window_test.py <path to quill9>")
    def out_of_time(*_):
        fail("the test ran out of its %d s" % TIME_LIMIT_S)  # the program is killed below

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(TIME_LIMIT_S)
    home = tempfile.mkdtemp(prefix="quill9_window_test_")
    settings = os.path.join(home, "Hollowmere", "Quill9")
    os.makedirs(settings)
    environment = dict(os.environ, HOME=home)
    process = subprocess.Popen([sys.argv[1]], env=environment)
    try:
        window = find_window(process)
        geometry = xdotool("getwindowgeometry", window).stdout
        if "%dx%d" % (WIDTH, HEIGHT) not in geometry:
            fail("window geometry: " + geometry)
        move_pointer(window)
        # The program samples the pointer at the start of a frame: a screenshot whose frame
        # began before the move shows the cursor elsewhere and is taken again.
        fault = "not taken"
        for _ in range(3):
            shot = take_screenshot(window, settings)
            name = os.path.basename(shot)
            if len(name) != len("24-03-09-17-05-41.png") or name.count("-") != 5:
                fail("screenshot named " + name)
            fault = screenshot_fault(shot)
            if fault is None or not fault.startswith("cursor's tip"):
                break
            for name in os.listdir(settings):
                if name.endswith(".png"):
                    os.remove(os.path.join(settings, name))
        if fault is not None:
            fail(fault)

        send_close_request(int(window))
        try:
            status = process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("the program did not end within 10 s of the close request")
        if status != 0:
            fail("the program ended with status %d" % status)
        if not os.path.exists(os.path.join(settings, "Configuration.ini")):
            fail("the settings were not saved on close")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
