#!/usr/bin/python3
"""The real program under Xvfb: it starts, its window is found by its process and its title, the
mouse is moved and F12 pressed; the screenshot PNG is 1600 x 900, shows the dark green table and
the cursor at the mouse position; a WM_DELETE_WINDOW close request ends the program with status 0.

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


class X:
    """A connection of the test's own to the X server. Errors (a window of another process that
    went away while it was looked at) are swallowed: such a window is simply skipped."""

    def __init__(self):
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11 = x11
        p, ul, i, ui = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
        x11.XOpenDisplay.restype = p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ul
        x11.XDefaultRootWindow.argtypes = [p]
        x11.XInternAtom.restype = ul
        x11.XInternAtom.argtypes = [p, ctypes.c_char_p, i]
        x11.XQueryTree.argtypes = [p, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                                   ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(ui)]
        x11.XGetWindowProperty.argtypes = [p, ul, ul, ctypes.c_long, ctypes.c_long, i, ul,
                                           ctypes.POINTER(ul), ctypes.POINTER(i),
                                           ctypes.POINTER(ul), ctypes.POINTER(ul),
                                           ctypes.POINTER(ctypes.c_void_p)]
        x11.XGetWindowAttributes.argtypes = [p, ul, ctypes.c_void_p]
        x11.XTranslateCoordinates.argtypes = [p, ul, ul, i, i, ctypes.POINTER(i),
                                              ctypes.POINTER(i), ctypes.POINTER(ul)]
        x11.XQueryPointer.argtypes = [p, ul, ctypes.POINTER(ul), ctypes.POINTER(ul)] + \
            [ctypes.POINTER(i)] * 4 + [ctypes.POINTER(ui)]
        x11.XSendEvent.argtypes = [p, ul, i, ctypes.c_long, ctypes.c_void_p]
        x11.XSync.argtypes = [p, i]
        x11.XFree.argtypes = [ctypes.c_void_p]
        handler_type = ctypes.CFUNCTYPE(i, p, p)
        self.handler = handler_type(lambda display, error: 0)  # kept alive with the object
        x11.XSetErrorHandler.argtypes = [handler_type]
        x11.XSetErrorHandler(self.handler)
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            fail("cannot open the X display")
        self.root = x11.XDefaultRootWindow(self.display)

    def atom(self, name):
        return self.x11.XInternAtom(self.display, name, 0)

    def property(self, window, name, count):
        """The property's first items as bytes (format 8) or numbers (format 32); None when the
        window or the property is missing."""
        kind, form = ctypes.c_ulong(), ctypes.c_int()
        items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x11.XGetWindowProperty(
            self.display, window, self.atom(name), 0, count, 0, 0, ctypes.byref(kind),
            ctypes.byref(form), ctypes.byref(items), ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            if form.value == 8:
                return ctypes.string_at(data.value, items.value)
            if form.value == 32:
                return list((ctypes.c_ulong * items.value).from_address(data.value))
            return None
        finally:
            self.x11.XFree(data)

    def attributes(self, window):
        """The window's XWindowAttributes, or None when it does not exist."""
        attributes = XWindowAttributes()
        if not self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        return attributes

    def own_window(self, pid):
        """The viewable top-level window of the process with the program's title, or 0."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, self.root, ctypes.byref(root),
                                   ctypes.byref(parent), ctypes.byref(children),
                                   ctypes.byref(count)):
            return 0
        windows = [children[k] for k in range(count.value)]
        if children:
            self.x11.XFree(children)
        for window in windows:
            if self.property(window, b"_NET_WM_PID", 1) != [pid]:
                continue
            if self.property(window, b"_NET_WM_NAME", 256) != TITLE.encode():
                continue
            attributes = self.attributes(window)
            if attributes is not None and attributes.map_state == 2:  # IsViewable
                return window
        return 0

    def geometry(self, window):
        """(left, top, width, height) of the window on the screen."""
        attributes = self.attributes(window)
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if attributes is None or not self.x11.XTranslateCoordinates(
                self.display, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                ctypes.byref(child)):
            fail("the program's window went away")
        return x.value, y.value, attributes.width, attributes.height

    def pointer(self):
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        ints = [ctypes.c_int() for _ in range(4)]
        mask = ctypes.c_uint()
        self.x11.XQueryPointer(self.display, self.root, ctypes.byref(root), ctypes.byref(child),
                               *[ctypes.byref(v) for v in ints], ctypes.byref(mask))
        return ints[0].value, ints[1].value

    def send_close_request(self, window):
        """WM_DELETE_WINDOW to the window, as a window manager sends it."""
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = self.atom(b"WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.data[0] = self.atom(b"WM_DELETE_WINDOW")
        self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x11.XSync(self.display, 0)


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def find_window(x, process, patience_s=30):
    """The program's own window: a viewable top-level window of the program's process with its
    title. Windows are listed with our own X calls, never by a search tool, since another
    process's window that goes away during a search would end the search with an X error."""
    deadline = time.time() + patience_s
    while time.time() < deadline:
        if process.poll() is not None:
            fail("the program ended with status %d before its window showed" % process.returncode)
        window = x.own_window(process.pid)
        if window:
            return window
        time.sleep(0.1)
    fail("no window of the program titled " + TITLE)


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
    the resources have loaded, so the key is pressed again every few seconds: while the program
    still loads, and when another window took the focus in between."""
    deadline = time.time() + SCREENSHOT_PATIENCE_S
    while time.time() < deadline:
        xdotool("windowfocus", str(window))
        xdotool("key", "--window", str(window), "F12")
        retry = time.time() + 3
        while time.time() < retry:
            names = sorted(n for n in os.listdir(settings) if n.endswith(".png"))
            for name in names:
                if read_png(os.path.join(settings, name)) is not None:
                    return os.path.join(settings, name)
            time.sleep(0.1)
    fail("no screenshot in " + settings)


def move_pointer(x, window):
    """Moves the pointer onto the window and waits until the X server has it there."""
    left, top, _, _ = x.geometry(window)
    expected = (left + MOUSE[0], top + MOUSE[1])
    deadline = time.time() + 5
    while time.time() < deadline:
        xdotool("mousemove", "--window", str(window), str(MOUSE[0]), str(MOUSE[1]))
        if x.pointer() == expected:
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
        x = X()
        window = find_window(x, process)
        _, _, width, height = x.geometry(window)
        if (width, height) != (WIDTH, HEIGHT):
            fail("the window is %d x %d" % (width, height))
        move_pointer(x, window)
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

        x.send_close_request(window)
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
