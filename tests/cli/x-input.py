#!/usr/bin/env python3
"""Sends real input to the X display in $DISPLAY through the XTEST extension, as a user would.

Usage: x-input.py STEP...
  drag X0 Y0 X1 Y1 BUTTON   press at (X0, Y0), move to (X1, Y1) in 20 steps, release
  key NAME                  press and release a key (an X keysym name: Right, space, Escape)
  wait SECONDS              pause
  until FILE COUNT REGEX    wait (up to 60 s) until COUNT lines of FILE match REGEX: the effect
                            of the steps before, which a loaded machine may take long to show
Exits 77 when the display or the XTEST library cannot be used.
"""
import ctypes
import ctypes.util
import re
import sys
import time


def load(name):
    path = ctypes.util.find_library(name) or f"lib{name}.so.6"
    try:
        return ctypes.CDLL(path)
    except OSError:
        print(f"x-input: no lib{name}", file=sys.stderr)
        sys.exit(77)


x11 = load("X11")
xtst = load("Xtst")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    print("x-input: cannot open the display", file=sys.stderr)
    sys.exit(77)


def move(x, y):
    xtst.XTestFakeMotionEvent(display, -1, int(x), int(y), 0)
    x11.XFlush(display)
    time.sleep(0.06)  # a frame or more apart, so every move is its own frame


args = sys.argv[1:]
while args:
    step = args.pop(0)
    if step == "drag":
        x0, y0, x1, y1, button = (int(a) for a in args[:5])
        del args[:5]
        move(x0, y0)
        xtst.XTestFakeButtonEvent(display, button, 1, 0)
        x11.XFlush(display)
        time.sleep(0.15)
        for i in range(1, 21):
            move(x0 + (x1 - x0) * i / 20, y0 + (y1 - y0) * i / 20)
        xtst.XTestFakeButtonEvent(display, button, 0, 0)
        x11.XFlush(display)
        time.sleep(0.15)
    elif step == "key":
        name = args.pop(0)
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
        if not code:
            print(f"x-input: no key {name}", file=sys.stderr)
            sys.exit(2)
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        x11.XFlush(display)
        time.sleep(0.15)
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x11.XFlush(display)
        time.sleep(0.1)
    elif step == "wait":
        time.sleep(float(args.pop(0)))
    elif step == "until":
        path, count, pattern = args[0], int(args[1]), re.compile(args[2])
        del args[:3]
        deadline = time.monotonic() + 60
        while True:
            try:
                with open(path, errors="replace") as watched:
                    seen = sum(1 for line in watched if pattern.search(line))
            except OSError:
                seen = 0
            if seen >= count:
                break
            if time.monotonic() > deadline:
                # The test's own check says what is missing; the steps after still run.
                print(f"x-input: gave up waiting for {count} line(s) matching "
                      f"{pattern.pattern!r} in {path}", file=sys.stderr)
                break
            time.sleep(0.02)
    else:
        print(f"x-input: unknown step {step}", file=sys.stderr)
        sys.exit(2)
