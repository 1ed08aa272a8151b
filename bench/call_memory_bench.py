#!/usr/bin/env python3
"""Memory over many short calls of the real program (run by hand, not in CI).

The staged program starts as `scripts/run.sh --demo` starts it (the demo's
kamailio and its auto-answering baresip 2000, the demo's data folder, with
the "null" sound device or with --device wav the demo's WAV device) under
Xvfb in a private network namespace, with the external-application
interface turned on (Headset Integration "External API"), through which a
client of that interface (testing/peers/extapp_client.py) makes the calls:
each one to 2000, dropped 1 to 2 s after it was answered, the next one once
the program reported the end. After the given numbers of calls (and a
settling second) it prints the program's resident and anonymous memory
(smaps_rollup), in kB.

    sudo bench/call_memory_bench.py [--build-dir build/release] [--calls 50,500,1000] [--device null|wav]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import demo_session

ROOT = demo_session.ROOT
sys.path.insert(0, os.path.join(ROOT, "testing", "peers"))
from extapp_client import ExtAppClient  # noqa: E402

SETTINGS = {
    "ControlDeviceMode": "3",  # 800: Headset Integration "External API"
    # The call history's count: full by the first mark, so that what it
    # keeps on purpose is not counted as growth.
    "ApplicationSetting838": "50",
}


def memory_kb(pid):
    """Resident and anonymous memory of the process."""
    values = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] in ("Rss:", "Anonymous:"):
                values[parts[0][:-1]] = int(parts[1])
    return values.get("Rss", -1), values.get("Anonymous", -1)


def with_external_api(home, device):
    """The demo's data folder with the external-application interface on and
    the history's count set, playing on the given sound device."""
    subprocess.check_call([sys.executable, os.path.join(ROOT, "scripts", "demo_home.py"), home])
    config = os.path.join(home, "config.xml")
    with open(config, encoding="utf-8") as f:
        text = f.read()
    if device == "null":
        text = text.replace("<value>wav:qelto-agent</value>", "<value>null</value>")
    settings = "".join("<parameter>\n<name>%s</name>\n<value>%s</value>\n</parameter>\n" % item
                       for item in SETTINGS.items())
    with open(config, "w", encoding="utf-8") as f:
        f.write(text.replace("</ConfigData>", settings + "</ConfigData>"))


def call_once(client, rng, tries=1):
    for attempt in range(tries):
        answer = client.request("call.CreateRequest", remotePartyNumber="2000")
        if answer is None:
            raise RuntimeError("no answer to the call's request")
        call_id = answer.call().get("callId")
        if call_id:
            break
        # Refused while the station is still signing in.
        time.sleep(0.5)
    if not call_id:
        raise RuntimeError("the call was not made: %r" % answer)
    if client.wait_for(lambda m: m.call().get("callId") == call_id and m.call().get("callState") == "established",
                       30) is None:
        raise RuntimeError("call %s was not answered" % call_id)
    time.sleep(1 + rng.random())
    client.request("call.TerminateRequest", callId=call_id)
    if client.wait_for(lambda m: m.call().get("callId") == call_id and m.call().get("callState") == "ended",
                       30) is None:
        raise RuntimeError("call %s did not end: %r" % (call_id, client.pending[-5:]))
    client.pending.clear()


def run(args):
    marks = sorted(int(n) for n in args.calls.split(","))
    folder = tempfile.mkdtemp(prefix="qelto-call-memory-")
    with_external_api(os.path.join(folder, "home"), args.device)
    sockets = os.path.join(folder, "runtime", "qelto-agent")

    def socket_path():
        names = os.listdir(sockets) if os.path.isdir(sockets) else []
        return next((os.path.join(sockets, n) for n in names if n.startswith("QeltoTPLZ-")), None)

    script = None
    try:
        script, pid, _ = demo_session.start_demo(
            folder, args.build_dir, {"QELTO_AGENT_WAV_AUDIO": os.path.join(folder, "heard.wav")},
            ready=lambda: socket_path() is not None)
        path = socket_path()
        client = ExtAppClient(".v1.2", path).connect()
        client.request("RegisterRequest", applicationId="call-memory-bench")
        rng = random.Random(1)
        print("calls  rss_kB  anon_kB", flush=True)
        made = 0
        for mark in marks:
            while made < mark:
                call_once(client, rng, 60 if made == 0 else 1)
                made += 1
            time.sleep(1)
            rss, anon = memory_kb(pid)
            print("%5d %7d %8d" % (made, rss, anon), flush=True)
        client.close()
    finally:
        if script is not None:
            demo_session.stop(script)
        if args.keep:
            print("folder kept: " + folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--calls", default="50,500,1000")
    parser.add_argument("--device", choices=("null", "wav"), default="null")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder (logs)")
    args = parser.parse_args()
    if not demo_session.inside():
        return demo_session.reexec(__file__, sys.argv[1:])
    run(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
