"""What the by-hand benchmarks that run the staged program share: this
script again in a network namespace of its own under Xvfb, the program
with the demo's peers as `scripts/run.sh --demo` starts them, and their end."""
import os
import re
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def reexec(script, argv, screen=(1280, 800)):
    """The script again, in a network namespace of its own (loopback up),
    under Xvfb; True inside it."""
    inner = "ip link set lo up && exec %s --screen %dx%dx24 %s %s %s" % (
        os.path.join(ROOT, "cmake", "own-display.sh"), screen[0], screen[1], sys.executable,
        os.path.abspath(script), " ".join("'%s'" % a for a in argv))
    return subprocess.call(["unshare", "--net", "--", "sh", "-c", inner],
                           env=dict(os.environ, QELTO_BENCH_INSIDE="1"))


def inside():
    return os.environ.get("QELTO_BENCH_INSIDE") == "1"


def start_demo(folder, build_dir, env=None, ready=lambda: True):
    """scripts/run.sh --demo with the program of build_dir, its data folder
    in folder/home (written there unless it is), its runtime folder
    folder/runtime, the peers in folder/demo; waits for the client's pid
    and until ready() holds. Returns the script's process, the client's pid
    and kamailio's port."""
    demo = os.path.join(folder, "demo")
    runtime = os.path.join(folder, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(os.environ, QELTO_AGENT_HOME=os.path.join(folder, "home"), QELTO_DEMO_DIR=demo,
               XDG_RUNTIME_DIR=runtime, **(env or {}))
    log = open(os.path.join(folder, "run.txt"), "w+")
    script = subprocess.Popen([os.path.join(ROOT, "scripts", "run.sh"), "--demo", "--build-dir", build_dir],
                              env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    for _ in range(600):
        log.seek(0)
        text = log.read()
        pid = re.search(r"^client pid (\d+)$", text, re.M)
        if pid and ready():
            with open(os.path.join(demo, "peers.txt")) as f:
                port = int(re.search(r"^sip (\d+)$", f.read(), re.M).group(1))
            return script, int(pid.group(1)), port
        if script.poll() is not None:
            raise RuntimeError("the demo ended: " + text)
        time.sleep(0.1)
    raise RuntimeError("the demo did not start the client")


def stop(process):
    """Interrupts a process started in a session of its own and what is
    left of that session (the demo script's peers run in process groups of
    their own within it)."""
    try:
        os.killpg(process.pid, signal.SIGINT)
        process.wait(30)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                if os.getsid(int(name)) == process.pid:
                    os.kill(int(name), signal.SIGTERM)
            except (ProcessLookupError, PermissionError):
                pass
