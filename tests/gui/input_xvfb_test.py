#!/usr/bin/python3
"""Real X input through the GUI engine: the test program's window (its exact X id, as the program
reports it) gets a real xdotool click on its button, which must queue exactly one "MouseClick"
event for the button; then a click gives the text field the edit focus, and typing a, b, Left,
BackSpace must leave "b" in it.

Usage: /usr/bin/python3 input_xvfb_test.py <gui_input_program> <design file>
Every wait is bounded and polls the program's own reports; the whole test ends within its limit.
"""
import ctypes
import queue
import signal
import subprocess
import sys
import threading
import time

TIME_LIMIT_S = 100
WAIT_S = 15
BUTTON, FIELD = 1, 2
BUTTON_CENTRE = (60, 35)      # the button is 80 x 30 at (20, 20)
FIELD_POINT = (30, 92)        # the field is 200 x 24 at (20, 80)
ELSEWHERE = (380, 180)        # inside the window, outside every control


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


class Program:
    """The running test program and every line it has reported."""

    def __init__(self, path, design):
        self.process = subprocess.Popen([path, design], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.lines = []
        self.pending = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.pending.put(line.rstrip("\n"))
        self.pending.put(None)

    def wait_for(self, wanted, what):
        """Reads reports until wanted(line) holds (the line), failing after WAIT_S seconds."""
        for line in self.lines:
            if wanted(line):
                return line
        deadline = time.time() + WAIT_S
        while time.time() < deadline:
            try:
                line = self.pending.get(timeout=max(0.01, deadline - time.time()))
            except queue.Empty:
                break
            if line is None:
                fail("the program ended (status %s) while waiting for %s"
                     % (self.process.wait(), what))
            self.lines.append(line)
            if wanted(line):
                return line
        fail("no report of %s within %d s; reports: %s" % (what, WAIT_S, self.lines[-12:]))

    def wait_line(self, text):
        return self.wait_for(lambda line: line == text, repr(text))

    def events(self, control, name):
        return self.lines.count("event %d %s" % (control, name))

    def end(self):
        self.process.stdin.close()
        try:
            return self.process.wait(timeout=WAIT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the program did not end after its input closed")


def xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=WAIT_S)
    if result.returncode != 0:
        fail("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def window_position(window):
    geometry = xdotool("getwindowgeometry", window)
    x, y = geometry.split("Position:")[1].split()[0].split(",")
    return int(x), int(y)


def move_pointer(window, point):
    """Moves the pointer to the window's point and waits until the X server has it there."""
    left, top = window_position(window)
    expected = "X=%d\nY=%d\n" % (left + point[0], top + point[1])
    deadline = time.time() + WAIT_S
    while time.time() < deadline:
        xdotool("mousemove", "--window", window, str(point[0]), str(point[1]))
        if xdotool("getmouselocation", "--shell").startswith(expected):
            return
        time.sleep(0.05)
    fail("the pointer did not reach %s in the window" % (point,))


def top_window_at_pointer():
    """The top-level window the pointer is in (the topmost at that point), or 0."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
        [ctypes.POINTER(ctypes.c_ulong)] * 2 + [ctypes.POINTER(ctypes.c_int)] * 4 + \
        [ctypes.POINTER(ctypes.c_uint)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the X display")
    root, child = ctypes.c_ulong(), ctypes.c_ulong()
    ints = [ctypes.c_int() for _ in range(4)]
    mask = ctypes.c_uint()
    x11.XQueryPointer(display, x11.XDefaultRootWindow(display), ctypes.byref(root),
                      ctypes.byref(child), *[ctypes.byref(i) for i in ints], ctypes.byref(mask))
    x11.XCloseDisplay(display)
    return child.value


def click(window, point):
    """A real click of button 1 at the window's point, once nothing else lies on top there
    (other tests may open windows on the same display meanwhile)."""
    deadline = time.time() + WAIT_S
    while time.time() < deadline:
        xdotool("windowraise", window)
        move_pointer(window, point)
        if top_window_at_pointer() == int(window):
            xdotool("click", "1")
            return
        time.sleep(0.1)
    fail("the window never lay on top at %s" % (point,))


def press_key(window, key):
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--clearmodifiers", key)


def main():
    if len(sys.argv) != 3:
        fail("usage: input_xvfb_test.py <gui_input_program> <design file>")
    signal.alarm(TIME_LIMIT_S)
    program = Program(sys.argv[1], sys.argv[2])
    try:
        window = program.wait_for(lambda line: line.startswith("window "), "the window").split()[1]
        program.wait_line("ready")

        # One real click on the button: Down, Up and exactly one Click for it.
        move_pointer(window, BUTTON_CENTRE)
        program.wait_line("event %d MouseEnter" % BUTTON)
        click(window, BUTTON_CENTRE)
        program.wait_line("event %d MouseClick" % BUTTON)
        move_pointer(window, ELSEWHERE)
        program.wait_line("event %d MouseLeave" % BUTTON)  # frames after the click have run
        for name in ("MouseDown", "MouseUp", "MouseClick"):
            if program.events(BUTTON, name) != 1:
                fail("%d %s events for the button: %s" % (program.events(BUTTON, name), name,
                                                          program.lines))

        # The field takes the focus from a click and edits with real keys.
        click(window, FIELD_POINT)
        program.wait_line("edit %d 0 " % FIELD)
        for key, state in (("a", "1 a"), ("b", "2 ab"), ("Left", "1 ab"), ("BackSpace", "0 b")):
            press_key(window, key)
            program.wait_line("edit %d %s" % (FIELD, state))
        if program.events(BUTTON, "MouseClick") != 1:
            fail("the button was clicked again")
    finally:
        status = program.end()
    if status != 0:
        fail("the program ended with status %d" % status)
    print("PASS", flush=True)


if __name__ == "__main__":
    main()
