#!/usr/bin/env python3
"""Finds, measures and politely closes X11 windows (the close a window manager would send)."""
import ctypes
import subprocess
import sys
import time

_CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def find(name, pid=None, timeout=20.0, count=None):
    """Visible windows whose title is exactly `name` (and that belong to `pid`, if given), once
    there are any (or exactly `count`), or when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        command = ["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"]
        if pid is not None:
            command[2:2] = ["--all", "--pid", str(pid)]
        found = subprocess.run(command, capture_output=True, text=True).stdout.split()
        if (len(found) == count if count is not None else found) or time.monotonic() > deadline:
            return [int(w) for w in found]
        time.sleep(0.2)


def title(window):
    return subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True,
                          text=True, check=True).stdout.rstrip("\n")


def size(window):
    """Width and height of the window's client area."""
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True,
                         check=True).stdout
    fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    return int(fields["Width"]), int(fields["Height"])


def close(window):
    """Sends WM_DELETE_WINDOW, as a window manager does when the user closes a window."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    event = _Event()
    event.xclient.type = _CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", False)
    x11.XSendEvent(display, window, False, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    command, name = sys.argv[1], sys.argv[2]
    windows = find(name)
    if not windows:
        sys.exit(f"no window titled {name}")
    if command == "close":
        close(windows[0])
    elif command == "size":
        print("%dx%d" % size(windows[0]))
