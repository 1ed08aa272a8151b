#!/usr/bin/env python3
"""Click-to-wire latency of the real program beside twinkle (run by hand,
not in CI; twinkle is installed for it alone: see README.md).

The staged program starts as `scripts/run.sh --demo` starts it (the demo's
kamailio and its auto-answering baresip 2000, the demo's data folder,
extension 1000) and twinkle signs in at the same kamailio as 1001, both
under one Xvfb in a private network namespace. One XTest connection
clicks each side's number field, waits until the X server has given the
side's window the keyboard (keys sent before go to the window that had it,
the other side's), types 2000 and clicks its call button (ours: line 1's on
the call panel, or with `--via dialpad` the Dial button of the dial pad,
docked below the lines), and, once the call is answered, its Drop (Bye)
button; a packet socket on the loopback reads the INVITE and the BYE each
side sends to kamailio, with the kernel's receive time. A call that dialled
another number or whose Drop press sent no BYE is not counted and is made
again, at most `--tries` times in all (then the run fails). Per call:
press to INVITE and press to BYE (from just before the button's press was
sent), and the same from the moment the X server had both the press and
the release (the end of the XSync after them). Each run makes the given number of calls a side, the sides
taking turns per call; it prints each run's medians and the ratios
ours/twinkle's within the run, then the medians of the runs.

    sudo bench/click_latency_bench.py [--build-dir build/release] [--runs 3] [--calls 10]
        [--via panel|dialpad] [--tries 3]
"""
import argparse
import ctypes
import os
import re
import select
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

import demo_session

ROOT = demo_session.ROOT
SCREEN = (2560, 1000)
NUMBER = "2000"


class XTest:
    """One connection to the X server, through which every press and key
    goes (libX11 and libXtst, called directly)."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XSync", "XFlush", "XKeysymToKeycode", "XCloseDisplay"):
            getattr(self.x11, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_ulong] if name != "XFlush"
                                                                      and name != "XCloseDisplay" else [])
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                            ctypes.POINTER(ctypes.c_int)]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")

    def watch_focus(self, window):
        """Lets this connection hear of the window's focus changes."""
        self.x11.XSelectInput(self.display, window, FOCUS_CHANGE_MASK)
        self.x11.XSync(self.display, 0)

    def focus(self):
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x11.XGetInputFocus(self.display, ctypes.byref(window), ctypes.byref(revert))
        return window.value

    def wait_focus(self, window, limit=5.0):
        """Returns once the X server gives the keyboard to the (watched)
        window: keys sent before go to the window that had it. Woken by the
        window's focus events."""
        deadline = time.time() + limit
        event = ctypes.create_string_buffer(192)
        while self.focus() != window:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, event)
            if self.focus() == window:
                break
            left = deadline - time.time()
            if left <= 0:
                raise RuntimeError("window 0x%x did not get the keyboard" % window)
            select.select([self.x11.XConnectionNumber(self.display)], [], [], left)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)

    def click(self, x, y):
        """Moves there, lets the widget see the pointer, then sends the
        press and the release; returns the moment before the press and the
        moment the server had both."""
        self.move(x, y)
        time.sleep(0.05)
        pressed = time.time()
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)
        return pressed, time.time()

    def type(self, text):
        for character in text:
            code = self.x11.XKeysymToKeycode(self.display, ord(character))
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
            self.x11.XSync(self.display, 0)
            time.sleep(0.02)

    def key(self, keysym):
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XSync(self.display, 0)


FOCUS_CHANGE_MASK = 1 << 21
XK_BACKSPACE = 0xff08
XK_END = 0xff57


class Capture(threading.Thread):
    """The SIP requests sent to kamailio's port on the loopback, each as
    (kernel time, method, user of its From, Call-ID, user of its
    Request-URI)."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.port = port
        self.sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0003))
        self.sock.bind(("lo", 0))
        self.sock.setsockopt(socket.SOL_SOCKET, 35, 1)  # SO_TIMESTAMPNS
        self.requests = []
        self.condition = threading.Condition()

    def run(self):
        while True:
            data, ancillary, _, address = self.sock.recvmsg(65536, 64)
            # Each loopback packet is seen leaving and arriving: the first.
            if address[2] != socket.PACKET_OUTGOING or len(data) < 42:
                continue
            stamp = time.time()
            for level, kind, value in ancillary:
                if level == socket.SOL_SOCKET and kind == 35:
                    seconds, nanoseconds = struct.unpack("qq", value[:16])
                    stamp = seconds + nanoseconds * 1e-9
            if data[12:14] != b"\x08\x00" or data[23] != 17:
                continue
            header = (data[14] & 0x0f) * 4
            destination = struct.unpack("!H", data[14 + header + 2:14 + header + 4])[0]
            payload = data[14 + header + 8:]
            if destination != self.port:
                continue
            method = payload.split(b" ", 1)[0].decode(errors="replace")
            if method not in ("INVITE", "BYE", "ACK"):
                continue
            text = payload.decode(errors="replace")
            user = re.search(r"^(?:From|f)\s*:[^\r\n]*sip:([^@;>]+)@", text, re.M | re.I)
            call = re.search(r"^(?:Call-ID|i)\s*:\s*(\S+)", text, re.M | re.I)
            target = re.match(r"\S+ sips?:([^@;> ]*)@", text)
            with self.condition:
                self.requests.append((stamp, method, user.group(1) if user else "",
                                      call.group(1) if call else "", target.group(1) if target else ""))
                self.condition.notify_all()

    def wait(self, method, user, since, limit=10.0):
        """The first request of the method from the user after the moment."""
        deadline = time.time() + limit
        with self.condition:
            while True:
                for request in self.requests:
                    if request[0] >= since and request[1] == method and request[2] == user:
                        return request
                left = deadline - time.time()
                if left <= 0:
                    raise RuntimeError("no %s from %s on the wire" % (method, user))
                self.condition.wait(left)


def window_of(pid, title, limit=60.0):
    deadline = time.time() + limit
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", title],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    raise RuntimeError("no window %r of %d" % (title, pid))


def place(window, x, y):
    subprocess.check_call(["xdotool", "windowmove", window, str(x), str(y)])


class Side:
    """One client: its main window (X id) and place on the screen, and where
    its number field, dial button and drop button are in it."""

    def __init__(self, name, user, window, origin, field, call, drop):
        self.name, self.user, self.window, self.origin = name, user, window, origin
        self.field, self.call, self.drop = field, call, drop

    def at(self, point):
        return self.origin[0] + point[0], self.origin[1] + point[1]


class CallFailed(RuntimeError):
    """A call that is not counted and is made again."""


def start_twinkle(folder, port):
    """twinkle signed in at the demo's kamailio as 1001, sending through it
    (ALSA's null devices: no sound card here)."""
    home = os.path.join(folder, "twinkle")
    os.makedirs(os.path.join(home, ".twinkle"))
    with open(os.path.join(home, ".twinkle", "twinkle.sys"), "w") as f:
        f.write("dev_ringtone=alsa:null\ndev_speaker=alsa:null\ndev_mic=alsa:null\nvalidate_audio_dev=no\n")
    with open(os.path.join(home, ".twinkle", "bench.cfg"), "w") as f:
        f.write("user_name=1001\nuser_domain=127.0.0.2\nregistrar=127.0.0.2:%d\nregister_at_startup=yes\n"
                "use_outbound_proxy=yes\noutbound_proxy=127.0.0.2:%d\n" % (port, port))
    return subprocess.Popen(["twinkle", "-f", "bench"], env=dict(os.environ, HOME=home),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)


def call_once(x, capture, side):
    """One call of the side: its times press to INVITE, X server to INVITE,
    press to BYE and X server to BYE, in milliseconds."""
    x.click(*side.at(side.field))
    # Keys typed before the X server gives the window the keyboard (on the
    # click, when the window asks for it) go to the window that had it: the
    # other side's.
    x.wait_focus(side.window)
    x.key(XK_END)
    for _ in range(12):
        x.key(XK_BACKSPACE)
    x.type(NUMBER)
    time.sleep(0.3)
    pressed, sent = x.click(*side.at(side.call))
    invite = capture.wait("INVITE", side.user, pressed)
    capture.wait("ACK", side.user, invite[0], 30)
    if invite[4] != NUMBER:
        # Refused by kamailio (its ACK is the caller's to the refusal).
        time.sleep(1.0)
        raise CallFailed("%s dialled %r, not %s" % (side.name, invite[4], NUMBER))
    time.sleep(0.7)
    dropped, drop_sent = x.click(*side.at(side.drop))
    try:
        bye = capture.wait("BYE", side.user, dropped, 3)
    except RuntimeError:
        # A press that did not reach the button, or a call that ended on
        # its own (seldom, on a loaded machine): the call is ended by
        # further presses, if it is still there, and not counted.
        for _ in range(3):
            x.click(*side.at(side.drop))
            try:
                capture.wait("BYE", side.user, dropped, 3)
                break
            except RuntimeError:
                continue
        time.sleep(1.0)
        raise CallFailed("%s: a Drop press sent no BYE" % side.name)
    # The end of the call is shown before the next one starts.
    time.sleep(1.0)
    return [(invite[0] - pressed) * 1e3, (invite[0] - sent) * 1e3, (bye[0] - dropped) * 1e3,
            (bye[0] - drop_sent) * 1e3]


def counted_call(x, capture, side, tries):
    """A call that counts, made again after a failed one, at most `tries`
    times in all."""
    for attempt in range(1, tries + 1):
        try:
            return call_once(x, capture, side)
        except CallFailed as failure:
            print("  (%s; the call is made again)" % failure if attempt < tries else "  (%s)" % failure,
                  flush=True)
    raise RuntimeError("%s: %d calls in a row failed, the run is given up" % (side.name, tries))


# Line 1's number field, call button and drop button in our main window at
# its first size.
OURS_FIELD, OURS_CALL, OURS_DROP = (100, 87), (140, 132), (199, 134)
# The dial pad's Dial button, once the bar of views below the lines and the
# dial pad (docked below it) are open, by these presses.
OURS_DIAL_PAD_DIAL, OURS_DIAL_PAD_OPENING = (347, 466), ((666, 166), (145, 168))
# twinkle's Call field, Dial button and Bye button.
TWINKLE_FIELD, TWINKLE_CALL, TWINKLE_DROP = (530, 141), (681, 141), (131, 50)

FIGURES = ("press>INVITE", "X>INVITE", "press>BYE", "X>BYE")


def run(args):
    folder = tempfile.mkdtemp(prefix="qelto-click-latency-")
    processes = []
    try:
        script, pid, port = demo_session.start_demo(folder, os.path.abspath(args.build_dir))
        processes.append(script)
        capture = Capture(port)
        capture.start()
        ours_window = window_of(pid, "^Qelto Wendal$")
        place(ours_window, 0, 0)
        twinkle = start_twinkle(folder, port)
        processes.append(twinkle)
        twinkle_window = window_of(twinkle.pid, "^Twinkle$")
        place(twinkle_window, 1300, 0)
        sides = [Side("qelto-agent", "1000", int(ours_window), (0, 0), OURS_FIELD, OURS_CALL, OURS_DROP),
                 Side("twinkle", "1001", int(twinkle_window), (1300, 0), TWINKLE_FIELD, TWINKLE_CALL, TWINKLE_DROP)]
        x = XTest()
        for side in sides:
            x.watch_focus(side.window)
        # A first call each, not counted, once the side has signed in.
        for side in sides:
            for attempt in range(12):
                try:
                    call_once(x, capture, side)
                    break
                except RuntimeError:
                    if attempt == 11:
                        raise
                    time.sleep(5)
        if args.via == "dialpad":
            # The bar of views shows once signed in.
            for point in OURS_DIAL_PAD_OPENING:
                x.click(*sides[0].at(point))
                time.sleep(1.0)
            sides[0].call = OURS_DIAL_PAD_DIAL
            counted_call(x, capture, sides[0], args.tries)
        runs = []
        for number in range(args.runs):
            times = {side.name: [] for side in sides}
            for _ in range(args.calls):
                for side in sides:
                    times[side.name].append(counted_call(x, capture, side, args.tries))
            medians = {name: [statistics.median(c[i] for c in calls) for i in range(len(FIGURES))]
                       for name, calls in times.items()}
            runs.append(medians)
            print("run %d (%d calls a side, ours through %s), medians in ms:" % (
                number + 1, args.calls, "the dial pad's Dial" if args.via == "dialpad" else "the call panel"))
            print("  %-12s" % "side" + "".join("%14s" % f for f in FIGURES))
            for name, row in medians.items():
                print("  %-12s" % name + "".join("%14.2f" % v for v in row))
            print("  %-12s" % "ratio" + "".join("%14.2f" % (o / t) for o, t in
                                                 zip(medians["qelto-agent"], medians["twinkle"])), flush=True)
        print("medians of the %d runs (ms), and of their ratios:" % args.runs)
        for name in ("qelto-agent", "twinkle"):
            print("  %-12s" % name + "".join("%14.2f" % statistics.median(r[name][i] for r in runs)
                                             for i in range(len(FIGURES))))
        print("  %-12s" % "ratio" + "".join(
            "%14.2f" % statistics.median(r["qelto-agent"][i] / r["twinkle"][i] for r in runs)
            for i in range(len(FIGURES))))
    finally:
        for process in reversed(processes):
            demo_session.stop(process)
        if args.keep:
            print("folder kept: " + folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--calls", type=int, default=10)
    parser.add_argument("--keep", action="store_true", help="keep the run's folder (logs)")
    parser.add_argument("--via", choices=("panel", "dialpad"), default="panel",
                        help="our call button: line 1's on the call panel, or the dial pad's Dial")
    parser.add_argument("--tries", type=int, default=3,
                        help="calls made for one that counts before the run is given up")
    args = parser.parse_args()
    if not demo_session.inside():
        return demo_session.reexec(__file__, sys.argv[1:], SCREEN)
    run(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
