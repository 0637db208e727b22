# SPDX-License-Identifier: GPL-3.0-or-later
"""Two real Syncthing instances keep one folder in step over 127.0.0.1. While they are paused,
each side changes the phrase file with tellamo-cli; resumed, Syncthing keeps one version and parks
the other as a conflict copy; tellamo-cli merge --conflicts leaves, on both sides once they have
synced again, one file with every phrase and no copy.
Usage: test_syncthing.py TELLAMO_CLI"""

import glob
import json
import os
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

WAIT_S = 90
FOLDER_ID = "notes"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(what, condition, timeout=WAIT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.25)
    raise TimeoutError(f"gave up after {timeout} s waiting for {what}")


class Instance:
    def __init__(self, root, name, env):
        self.name = name
        self.home = os.path.join(root, name + "-home")
        self.folder = os.path.join(root, name)
        self.env = env
        self.api_key = secrets.token_urlsafe(24)
        self.gui_port = free_port()
        self.sync_port = free_port()
        self.process = None
        os.makedirs(os.path.join(self.folder, ".stfolder"))
        subprocess.run(["syncthing", "generate", "--no-default-folder", "--home", self.home], env=env,
                       check=True, capture_output=True, timeout=60)
        self.device_id = subprocess.run(["syncthing", "serve", "--home", self.home, "--device-id"], env=env,
                                        check=True, capture_output=True, text=True, timeout=60).stdout.strip()

    def write_config(self, peer):
        devices = "".join(f"""
    <device id="{d.device_id}" name="{d.name}" compression="metadata">
        <address>tcp://127.0.0.1:{d.sync_port}</address>
        <autoAcceptFolders>false</autoAcceptFolders>
    </device>""" for d in (self, peer))
        # Nothing leaves 127.0.0.1: no discovery, relays, NAT traversal, usage or crash reports.
        config = f"""<configuration version="36">
    <folder id="{FOLDER_ID}" label="{FOLDER_ID}" path="{self.folder}" type="sendreceive"
            rescanIntervalS="2" fsWatcherEnabled="true" fsWatcherDelayS="1">
        <device id="{self.device_id}"></device>
        <device id="{peer.device_id}"></device>
        <maxConflicts>10</maxConflicts>
    </folder>{devices}
    <gui enabled="true" tls="false">
        <address>127.0.0.1:{self.gui_port}</address>
        <apikey>{self.api_key}</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:{self.sync_port}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <startBrowser>false</startBrowser>
        <urAccepted>-1</urAccepted>
        <crashReportingEnabled>false</crashReportingEnabled>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <reconnectionIntervalS>1</reconnectionIntervalS>
    </options>
</configuration>
"""
        with open(os.path.join(self.home, "config.xml"), "w") as out:
            out.write(config)

    def start(self):
        self.log = open(os.path.join(self.home, "log.txt"), "w")
        self.process = subprocess.Popen(
            ["syncthing", "serve", "--home", self.home, "--no-browser", "--no-restart", "--no-upgrade",
             "--no-default-folder", "--skip-port-probing"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)

    def api(self, method, path, timeout=30):
        request = urllib.request.Request(f"http://127.0.0.1:{self.gui_port}{path}", method=method,
                                         headers={"X-API-Key": self.api_key})
        with urllib.request.urlopen(request, timeout=timeout) as response:
            body = response.read()
        return json.loads(body) if body.strip() else None

    def try_api(self, method, path):
        try:
            return self.api(method, path)
        except OSError:
            return None

    def connected(self, peer):
        connections = self.try_api("GET", "/rest/system/connections")
        return bool(connections) and connections["connections"].get(peer.device_id, {}).get("connected")

    def stop(self):
        if not self.process:
            return
        if self.process.poll() is None:
            self.try_api("POST", "/rest/system/shutdown")
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(timeout=20)
        self.log.close()

    def path(self, name):
        return os.path.join(self.folder, name)

    def conflict_copies(self):
        return sorted(os.path.basename(p) for p in glob.glob(self.path("notes.sync-conflict-*.tlq")))


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def cli_run(cli, env, *args):
    result = subprocess.run([cli, *args], env=env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError(f"tellamo-cli {' '.join(args)} failed:\n{result.stderr}")
    return result.stdout


def texts(cli, env, path):
    """The texts of the file's phrases, with [x] or [ ]."""
    return [line.split(" ", 1)[1][:4] + line.split(" ", 1)[1][4:].split(" ", 2)[2]
            for line in cli_run(cli, env, "list", path).splitlines()]


def same_files(a, b):
    """Both folders hold the same phrase files with the same bytes."""
    names = sorted(os.path.basename(p) for p in glob.glob(a.path("*.tlq")))
    if names != sorted(os.path.basename(p) for p in glob.glob(b.path("*.tlq"))):
        return False
    return all(read(a.path(n)) == read(b.path(n)) for n in names) and names


def main():
    cli = os.path.abspath(sys.argv[1])
    if not shutil.which("syncthing"):
        sys.exit("syncthing is not installed (scripts/deps.sh installs it)")
    with tempfile.TemporaryDirectory() as root:
        env = dict(os.environ)
        env.update(HOME=root, STNOUPGRADE="1", STNODEFAULTFOLDER="1", LC_ALL="C.UTF-8")
        env.pop("TELLAMO_FILE", None)
        laptop, desktop = Instance(root, "laptop", env), Instance(root, "desktop", env)
        try:
            laptop.write_config(desktop)
            desktop.write_config(laptop)
            laptop.start()
            desktop.start()
            wait_for("the instances to connect", lambda: laptop.connected(desktop) and desktop.connected(laptop))

            notes = laptop.path("notes.tlq")
            for i, text in enumerate(["shared one", "shared two"]):
                cli_run(cli, env, "add", notes, text, "--date", "2026-12-1%d" % i, "--time", "09:00")
            wait_for("the file to reach the desktop", lambda: read(desktop.path("notes.tlq")) == read(notes))

            for side, peer in ((laptop, desktop), (desktop, laptop)):
                side.api("POST", f"/rest/system/pause?device={peer.device_id}")
            wait_for("the instances to part",
                     lambda: not laptop.connected(desktop) and not desktop.connected(laptop))

            cli_run(cli, env, "add", notes, "from laptop", "--date", "2026-12-20", "--time", "10:00")
            desktop_notes = desktop.path("notes.tlq")
            cli_run(cli, env, "add", desktop_notes, "from desktop", "--date", "2026-12-21", "--time", "11:00")
            cli_run(cli, env, "check", desktop_notes, "1")
            for side in (laptop, desktop):
                side.api("POST", f"/rest/db/scan?folder={FOLDER_ID}", timeout=60)

            for side, peer in ((laptop, desktop), (desktop, laptop)):
                side.api("POST", f"/rest/system/resume?device={peer.device_id}")
            wait_for("a conflict copy on both sides, in step",
                     lambda: laptop.conflict_copies() and same_files(laptop, desktop))
            copies = laptop.conflict_copies()
            print("syncthing left:", ", ".join(same_files(laptop, desktop)))
            print("  notes.tlq:", texts(cli, env, notes))
            for copy in copies:
                print(f"  {copy}:", texts(cli, env, laptop.path(copy)))

            merged = cli_run(cli, env, "merge", notes, "--conflicts")
            print("tellamo-cli merge --conflicts:\n  " + merged.strip().replace("\n", "\n  "))
            wait_for("the merged file alone on both sides, in step",
                     lambda: not laptop.conflict_copies() and not desktop.conflict_copies() and
                     same_files(laptop, desktop) == ["notes.tlq"])
            result = sorted(texts(cli, env, desktop_notes))
            expected = sorted(["[x] shared one", "[ ] shared two", "[ ] from laptop", "[ ] from desktop"])
            if result != expected:
                sys.exit(f"after the merge the desktop holds {result}, expected {expected}")
            print("after the merge both sides hold:", texts(cli, env, desktop_notes))
        except (TimeoutError, RuntimeError, OSError) as error:
            for side in (laptop, desktop):
                print(f"--- {side.name}: {os.listdir(side.folder)}")
            sys.exit(str(error))
        finally:
            laptop.stop()
            desktop.stop()


if __name__ == "__main__":
    main()
