#!/usr/bin/env python3
"""Start-up benchmark of the real program beside twinkle (run by hand, not in
CI; twinkle is installed for it alone: see README.md).

Each side starts under its own Xvfb inside a private network namespace
(only loopback), with an empty data folder and with a configured account,
five times. Per run: the time from exec to the first visible window of the
process, the resident memory 5 s later, the CPU ticks (user + system) over
the next 10 s of idling, and the thread count. Prints the medians.

    sudo bench/startup_bench.py [--program build/release/stage/bin/qelto-agent] [--runs 5]
"""
import argparse
import os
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
    command = ["unshare", "--net", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
               sys.executable, os.path.abspath(__file__)] + args
    return subprocess.call(command, env=env)


def first_window_seconds(pid, started, limit=30.0):
    while time.monotonic() - started < limit:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "."],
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


def cpu_ticks(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/stat" % (pid, task)) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    return total


def known_agent_home(home):
    subprocess.check_call([sys.executable, os.path.join(ROOT, "scripts", "demo_home.py"), home])


def twinkle_account(home):
    os.makedirs(os.path.join(home, ".twinkle"), exist_ok=True)
    with open(os.path.join(home, ".twinkle", "bench.cfg"), "w") as f:
        f.write("user_name=1000\nuser_domain=127.0.0.2\nregistrar=127.0.0.2\nregister_at_startup=yes\n")


def run_once(side, configured, program):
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
            command += ["--ZqPrimaryAddress", "127.0.0.2:5060;transport=udp"]
    else:
        env["HOME"] = home
        command = ["twinkle"]
        if configured:
            twinkle_account(home)
            command += ["-f", "bench"]
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        window = first_window_seconds(process.pid, started)
        time.sleep(5)
        rss_mb = proc_status(process.pid, "VmRSS") / 1024.0
        ticks = cpu_ticks(process.pid)
        time.sleep(10)
        ticks = cpu_ticks(process.pid) - ticks
        threads = proc_status(process.pid, "Threads")
    finally:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        shutil.rmtree(home, ignore_errors=True)
    return window, rss_mb, ticks, threads


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(ROOT, "build/release/stage/bin/qelto-agent"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not inside_namespace_and_display():
        return reexec(["--program", os.path.abspath(args.program), "--runs", str(args.runs)])
    subprocess.call(["ip", "link", "set", "lo", "up"])
    print("%-12s %-11s %10s %10s %10s %8s" % ("side", "data", "window s", "RSS MB", "idle ticks", "threads"))
    for side in ("qelto-agent", "twinkle"):
        for configured in (False, True):
            runs = [run_once(side, configured, args.program) for _ in range(args.runs)]
            medians = [statistics.median(values) for values in zip(*runs)]
            print("%-12s %-11s %10.3f %10.1f %10d %8d" % (side, "account" if configured else "empty",
                                                        medians[0], medians[1], medians[2], medians[3]))
            sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
