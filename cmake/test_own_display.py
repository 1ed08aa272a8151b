"""Tests of own-display.sh: programs started at the same moment, each in a
network namespace of its own as CTest runs them (own-network.sh, as root),
each get a server of their own; a server that does not come up is an error
with its log, and the server never outlives the script."""
import os
import selectors
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
OWN_DISPLAY = os.path.join(HERE, "own-display.sh")
OWN_NETWORK = os.path.join(HERE, "own-network.sh")
TOOLS = ("Xvfb", "xauth", "xprop", "mcookie", "setpriv")
MISSING = [tool for tool in TOOLS if not shutil.which(tool)]
BOUND = 60

# The program: a client that holds the server until the program ends (Xvfb
# resets, and forgets the root window's properties, when its last client
# leaves), the program's token on the root window, "ready", and, once the
# test says so (every program has set its token by then), what it sees.
PROGRAM = r"""
exec 3< <(exec xprop -root -spy WM_NAME 2>/dev/null)
read -r connected <&3 || exit 90
xprop -root -f _QELTO_TOKEN 8s -set _QELTO_TOKEN "$1" || exit 91
echo ready
read -r go
echo "display $DISPLAY"
echo "seen $(xprop -root _QELTO_TOKEN)"
echo "lock $(cat "/tmp/.X${DISPLAY#:}-lock")"
XAUTHORITY=/nonexistent xprop -root >/dev/null 2>&1 && echo "open without the cookie"
exit "$2"
"""


def read_line(process, deadline):
    """The process's next line of output, waiting no longer than deadline."""
    with selectors.DefaultSelector() as selector:
        selector.register(process.stdout, selectors.EVENT_READ)
        left = deadline - time.monotonic()
        if left <= 0 or not selector.select(left):
            raise AssertionError("no output from the program within the bound")
    return process.stdout.readline().strip()


def alive(pid):
    """Whether the process runs (an ended one not yet reaped does not)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def children(pid, name):
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/comm" % entry) as f:
                comm = f.read().strip()
        except (FileNotFoundError, ProcessLookupError):
            continue
        if int(fields[1]) == pid and comm == name:
            found.append(int(entry))
    return found


def release(process):
    """Lets a program that waits for the test go on to its end."""
    if process.poll() is None:
        try:
            process.communicate("", timeout=BOUND)
        except subprocess.TimeoutExpired:
            process.kill()


@unittest.skipIf(MISSING and os.environ.get("QELTO_REQUIRE_PEERS") != "1",
                 "missing: %s" % " ".join(MISSING))
class OwnDisplayTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.tmp = tmp.name
        self.env = dict(os.environ, TMPDIR=self.tmp)

    def test_programs_started_together_get_servers_of_their_own(self):
        count = 12
        programs = []
        for index in range(count):
            programs.append(subprocess.Popen(
                [OWN_NETWORK, OWN_DISPLAY, "bash", "-c", PROGRAM, "program", "token-%d" % index, str(index)],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=self.env))
            self.addCleanup(release, programs[-1])
        deadline = time.monotonic() + BOUND
        for index, program in enumerate(programs):
            line = read_line(program, deadline)
            if line != "ready":
                self.fail("program %d: %r %s" % (index, line, program.communicate(timeout=BOUND)[1]))
        seen = []
        for program in programs:
            seen.append(program.communicate("go\n", timeout=BOUND))
        for index, (output, errors) in enumerate(seen):
            self.assertEqual(programs[index].returncode, index, errors)
            lines = dict(line.split(" ", 1) for line in output.splitlines())
            self.assertEqual(lines["seen"], '_QELTO_TOKEN(STRING) = "token-%d"' % index)
            self.assertNotIn("open", lines, "a client without the cookie was let in")
            # The lock named the script's process, and went with it.
            pid = int(lines["lock"])
            self.assertFalse(alive(pid))
            lock = "/tmp/.X%s-lock" % lines["display"][1:]
            if os.path.exists(lock):
                with open(lock) as f:
                    self.assertNotEqual(int(f.read()), pid)
        displays = [output.split("display ", 1)[1].split()[0] for output, _ in seen]
        self.assertEqual(len(set(displays)), count, displays)
        self.assertEqual(os.listdir(self.tmp), [], "temporary files left")
        # No server of this test is left running.
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    self.assertNotIn(self.tmp.encode(), f.read())
            except (FileNotFoundError, ProcessLookupError):
                pass

    def test_server_that_does_not_start_is_an_error_with_its_log(self):
        ran = os.path.join(self.tmp, "ran")
        run = subprocess.run([OWN_DISPLAY, "--screen", "1x1x3", "touch", ran],
                             capture_output=True, text=True, env=self.env, timeout=BOUND)
        self.assertEqual(run.returncode, 125)
        self.assertIn("own-display.sh: Xvfb did not start on display :", run.stderr)
        self.assertIn("Couldn't add screen", run.stderr)
        self.assertEqual(os.listdir(self.tmp), [])

    def test_server_that_never_answers_is_stopped_after_the_bound(self):
        bin_dir = os.path.join(self.tmp, "bin")
        os.mkdir(bin_dir)
        pid_file = os.path.join(self.tmp, "server.pid")
        with open(os.path.join(bin_dir, "Xvfb"), "w") as f:
            f.write("#!/bin/sh\necho \"starting $1\"\necho $$ > %s\nexec sleep 600\n" % pid_file)
        os.chmod(os.path.join(bin_dir, "Xvfb"), 0o755)
        env = dict(self.env, PATH=bin_dir + os.pathsep + os.environ["PATH"], QELTO_XVFB_START_SECONDS="1")
        run = subprocess.run([OWN_DISPLAY, "true"], capture_output=True, text=True, env=env, timeout=BOUND)
        self.assertEqual(run.returncode, 125)
        self.assertIn("Xvfb gave no sign of being ready within 1 s", run.stderr)
        self.assertIn("starting :", run.stderr)
        with open(pid_file) as f:
            self.assertFalse(alive(int(f.read())))
        self.assertEqual(sorted(os.listdir(self.tmp)), ["bin", "server.pid"])

    def test_server_ends_with_a_killed_script(self):
        script = subprocess.Popen([OWN_DISPLAY, "sh", "-c", "echo $$ ${DISPLAY#:}; exec sleep 600"],
                                  stdout=subprocess.PIPE, text=True, env=self.env)
        self.addCleanup(script.wait)
        program, number = read_line(script, time.monotonic() + BOUND).split()
        self.addCleanup(os.kill, int(program), signal.SIGKILL)
        # The lock of a killed script stays (another run passes over it).
        self.addCleanup(os.remove, "/tmp/.X%s-lock" % number)
        servers = children(script.pid, "Xvfb")
        self.assertEqual(len(servers), 1)
        script.kill()
        deadline = time.monotonic() + BOUND
        while alive(servers[0]) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(alive(servers[0]), "the server outlived the script")


if __name__ == "__main__":
    unittest.main()
