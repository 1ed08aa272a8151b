#!/usr/bin/env python3
"""Start-up benchmark of the real program beside twinkle (run by hand, not in
CI; twinkle is installed for it alone: see README.md).

Each side starts under its own Xvfb inside a private network namespace
(only loopback), with an empty data folder and with an account that signs
in at a local kamailio (the demo's, build/release/testing/demo/demo_peers:
extension 1000 for us, 1001 for twinkle), five times. Per run: the time
from exec to the first visible window of the process (with an account: to
its main window, found by title), the resident memory 5 s later, the CPU
ticks (user + system) over 10 s of idling from 10 s after the window (with
an account: from 5 s after kamailio answered its REGISTER with 200, if that
is later), of the GUI thread (the main thread, tid == pid) and of the whole
process, the thread count, the resident memory at the end of the idling
and, with an account, whether it had signed in before the idling began. Prints the medians, then per side the figures compared:
first window (empty data folder), main window, idle GUI-thread and
whole-process ticks and resident memory (account, signed in).

    sudo bench/startup_bench.py [--program build/release/stage/bin/qelto-agent] [--runs 5]
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def inside_namespace_and_display():
    return os.environ.get("QELTO_BENCH_INSIDE") == "1"


def reexec(args):
    """Runs this script again in a private network namespace, under Xvfb."""
    env = dict(os.environ, QELTO_BENCH_INSIDE="1")
    command = ["unshare", "--net", "--", os.path.join(ROOT, "cmake", "own-display.sh"), "--screen", "1280x800x24",
               sys.executable, os.path.abspath(__file__)] + args
    return subprocess.call(command, env=env)


# The main window's title per side (the first window with an account).
MAIN_WINDOW_TITLES = {"qelto-agent": "^Qelto Wendal$", "twinkle": "^Twinkle$"}


def first_window_seconds(pid, started, title=".", limit=30.0):
    while time.monotonic() - started < limit:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", title],
                               capture_output=True, text=True).stdout.strip()
        if found:
            return time.monotonic() - started
        time.sleep(0.01)
    return float("nan")


def proc_status(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return -1


def task_ticks(pid, task):
    """User + system ticks of one thread (utime and stime of its stat)."""
    with open("/proc/%d/task/%s/stat" % (pid, task)) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def cpu_ticks(pid):
    """The GUI (main) thread's ticks and the whole process's."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            total += task_ticks(pid, task)
        except FileNotFoundError:  # a thread that ended meanwhile
            pass
    return task_ticks(pid, str(pid)), total


def known_agent_home(home):
    subprocess.check_call([sys.executable, os.path.join(ROOT, "scripts", "demo_home.py"), home])


# The extension each side signs in as.
EXTENSIONS = {"qelto-agent": "1000", "twinkle": "1001"}


def twinkle_account(home, port):
    os.makedirs(os.path.join(home, ".twinkle"), exist_ok=True)
    # No sound card here: ALSA's null devices, as our side has its WAV-file
    # device (a device that fails to open stops twinkle at a message box
    # before it registers).
    with open(os.path.join(home, ".twinkle", "twinkle.sys"), "w") as f:
        f.write("dev_ringtone=alsa:null\ndev_speaker=alsa:null\ndev_mic=alsa:null\nvalidate_audio_dev=no\n")
    with open(os.path.join(home, ".twinkle", "bench.cfg"), "w") as f:
        f.write("user_name=1001\nuser_domain=127.0.0.2\nregistrar=127.0.0.2:%d\nregister_at_startup=yes\n" % port)


class Registrar:
    """The demo's kamailio (with its baresip) at 127.0.0.2, for the runs
    with an account; its log tells which extension it registered."""

    def __init__(self, program):
        self.folder = tempfile.mkdtemp(prefix="qelto-bench-peers-")
        peers = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(program))), "testing", "demo",
                             "demo_peers")
        self.output = open(os.path.join(self.folder, "peers.txt"), "w+")
        self.process = subprocess.Popen([peers, self.folder], stdout=self.output, stderr=subprocess.STDOUT,
                                        env=dict(os.environ, TMPDIR=self.folder), start_new_session=True)
        self.port = None
        for _ in range(600):
            self.output.seek(0)
            text = self.output.read()
            found = re.search(r"^sip (\d+)$", text, re.M)
            if found and re.search(r"^ready$", text, re.M):
                self.port = int(found.group(1))
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        raise RuntimeError("the demo's peers did not start: " + text)

    def registered(self, extension, since):
        """Whether kamailio answered a REGISTER of the extension with 200
        after the moment (an offset into its log)."""
        with open(os.path.join(self.folder, "kamailio.log"), errors="replace") as f:
            f.seek(since)
            log = f.read()
        calls = set(m.group(1) for m in re.finditer(r"qelto-register-trace\|REGISTER\|([^|]*)\|[^\n]*sip:%s@"
                                                    % extension, log))
        return any(m.group(1) in calls for m in re.finditer(r"qelto-register-trace\|200\|([^|]*)\|", log))

    def log_size(self):
        path = os.path.join(self.folder, "kamailio.log")
        return os.path.getsize(path) if os.path.exists(path) else 0

    def stop(self):
        os.killpg(self.process.pid, signal.SIGTERM)
        self.process.wait()
        self.output.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def run_once(side, configured, program, registrar):
    home = tempfile.mkdtemp(prefix="qelto-bench-")
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(home, "run"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    if side == "qelto-agent":
        env["QELTO_AGENT_HOME"] = home
        if os.geteuid() == 0:
            env.setdefault("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox")
        command = [program]
        if configured:
            known_agent_home(home)
            # The demo's sound device: a WAV file (no sound card here).
            env["QELTO_AGENT_WAV_AUDIO"] = os.path.join(home, "heard.wav")
            command += ["--ZqPrimaryAddress", "127.0.0.2:%d;transport=udp" % registrar.port]
    else:
        env["HOME"] = home
        command = ["twinkle"]
        if configured:
            twinkle_account(home, registrar.port)
            command += ["-f", "bench"]
    log_start = registrar.log_size() if configured else 0
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        window = first_window_seconds(process.pid, started, MAIN_WINDOW_TITLES[side] if configured else ".")
        time.sleep(5)
        rss_mb = proc_status(process.pid, "VmRSS") / 1024.0
        # Idling starts when the start-up is over: our core's start-up runs
        # for about 5 s after the window (its steps wait on the network and
        # the clock), and its end still has work for the GUI thread. With an
        # account, also not before 5 s after the sign-in (at most 60 s after
        # the window), whose end has work too.
        time.sleep(5)
        signed_in = False
        if configured:
            deadline = time.monotonic() + 50
            while not signed_in and time.monotonic() < deadline:
                signed_in = registrar.registered(EXTENSIONS[side], log_start)
                if not signed_in:
                    time.sleep(0.2)
            if signed_in:
                time.sleep(5)
        gui_before, all_before = cpu_ticks(process.pid)
        time.sleep(10)
        gui_after, all_after = cpu_ticks(process.pid)
        later_rss_mb = proc_status(process.pid, "VmRSS") / 1024.0
        threads = proc_status(process.pid, "Threads")
    finally:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        shutil.rmtree(home, ignore_errors=True)
    return (window, rss_mb, gui_after - gui_before, all_after - all_before, threads, later_rss_mb,
            1 if signed_in else 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(ROOT, "build/release/stage/bin/qelto-agent"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not inside_namespace_and_display():
        return reexec(["--program", os.path.abspath(args.program), "--runs", str(args.runs)])
    subprocess.call(["ip", "link", "set", "lo", "up"])
    registrar = Registrar(args.program)
    print("%-12s %-8s %9s %8s %9s %9s %8s %11s %9s" % ("side", "data", "window s", "RSS MB", "GUI ticks",
                                                       "all ticks", "threads", "RSS end MB", "signed in"))
    medians = {}
    try:
        for side in ("qelto-agent", "twinkle"):
            for configured in (False, True):
                runs = [run_once(side, configured, args.program, registrar) for _ in range(args.runs)]
                row = [statistics.median(values) for values in zip(*runs)]
                # The runs that were signed in, of all.
                row[-1] = sum(run[-1] for run in runs)
                medians[side, configured] = row
                print("%-12s %-8s %9.3f %8.1f %9g %9g %8g %11.1f %6d/%d" %
                      (side, "account" if configured else "empty", *row, len(runs)))
                sys.stdout.flush()
    finally:
        registrar.stop()
    print()
    print("%-12s %14s %14s %16s %16s %8s" % ("side", "first window s", "main window s", "idle GUI ticks",
                                             "idle all ticks", "RSS MB"))
    for side in ("qelto-agent", "twinkle"):
        empty, account = medians[side, False], medians[side, True]
        print("%-12s %14.3f %14.3f %16g %16g %8.1f" % (side, empty[0], account[0], account[2], account[3],
                                                       account[1]))
    ours, theirs = medians["qelto-agent", True], medians["twinkle", True]
    print("ratios (ours / twinkle's): first window %.2f, main window %.2f, resident memory %.2f" %
          (medians["qelto-agent", False][0] / medians["twinkle", False][0], ours[0] / theirs[0],
           ours[1] / theirs[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
