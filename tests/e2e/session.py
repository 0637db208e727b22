# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop session of its own for a test: a virtual X display, a D-Bus session bus, the
accessibility bus beside it, optionally a window manager, and the program under test.

Every process is started in a process group of its own, so whatever it starts in turn (the bus
daemons, services the buses activate) ends with it. Nothing outlives the session, even when a test
fails or the program hangs.
"""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

START_TIMEOUT = 20.0
STOP_TIMEOUT = 5.0


class SessionError(Exception):
    pass


def read_line(stream, timeout, what):
    """The first line a process writes to the pipe, within the timeout."""
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise SessionError("%s did not start within %.0f s" % (what, timeout))
        chunk = os.read(stream.fileno() if hasattr(stream, "fileno") else stream, 4096)
        if not chunk:
            raise SessionError("%s ended before it started" % what)
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


def wait_until(condition, timeout, interval=0.1):
    """Polls the condition until it returns something true; that value, or None at the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class Session:
    def __init__(self, window_manager=False):
        self.window_manager = window_manager
        self.processes = []
        self.programs = 0
        self.dir = tempfile.mkdtemp(prefix="tellamo-e2e-")
        self.env = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def spawn(self, argv, env=None, **kwargs):
        """Starts a process of the session in a process group of its own."""
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=env or self.env, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def _start(self):
        home = self.path("home")
        runtime = self.path("runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            # Settings kept in memory: nothing reaches the user's dconf database.
            "GSETTINGS_BACKEND": "memory",
        }

        # Xvfb picks a free display and writes its number to the descriptor given. Without
        # -noreset it would drop the root window's properties whenever its last client left.
        reader, writer = os.pipe()
        try:
            self.spawn(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x800x24",
                        "-nolisten", "tcp", "-noreset"], env=env, pass_fds=(writer,),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(writer)
            writer = None
            env["DISPLAY"] = ":" + read_line(reader, START_TIMEOUT, "Xvfb")
        finally:
            os.close(reader)
            if writer is not None:
                os.close(writer)

        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, START_TIMEOUT, "dbus-daemon")
        self.env = env

        # The launcher owns org.a11y.Bus on the session bus and names its bus on the X root
        # window, where both the program's bridge and the client look for it.
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_until(self._accessibility_bus_named, START_TIMEOUT):
            raise SessionError("the accessibility bus did not start")

        if self.window_manager:
            self.spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
            if not wait_until(self._window_manager_running, START_TIMEOUT):
                raise SessionError("openbox did not start")

    def press(self, *keys):
        """Presses the keys in turn, as a hand does: a modifier goes down before its key and comes up
        after it. A chord sent at once can lose its modifier while the program's accessibility
        bridge hands each key to the screen readers first."""
        args = []
        for key in keys:
            *modifiers, last = key.split("+")
            for modifier in modifiers:
                args += ["keydown", modifier, "sleep", "0.05"]
            args += ["key", last]
            for modifier in reversed(modifiers):
                args += ["sleep", "0.05", "keyup", modifier]
            args += ["sleep", "0.15"]
        self.xdotool(*args)

    def focus(self, window):
        """Gives the window the keyboard: through the window manager when there is one."""
        if self.window_manager:
            self.xdotool("windowactivate", "--sync", window)
        else:
            self.xdotool("windowfocus", "--sync", window)

    def _accessibility_bus_named(self):
        result = subprocess.run(["xprop", "-root", "AT_SPI_BUS"], env=self.env,
                                capture_output=True, text=True, timeout=STOP_TIMEOUT)
        return "unix:" in result.stdout

    def _window_manager_running(self):
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True, timeout=STOP_TIMEOUT)
        return "window id" in result.stdout

    def xdotool(self, *args, timeout=STOP_TIMEOUT * 4):
        """Runs xdotool on the session's display; its output."""
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if result.returncode != 0:
            raise SessionError("xdotool %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout.strip()

    def start_program(self, argv, extra_env=None):
        """The program under test, with its accessibility bridge on and a home of its own, where
        no earlier run left settings or phrases to recover."""
        self.programs += 1
        home = self.path("program%d" % self.programs)
        env = dict(self.env)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        env.update(extra_env or {})
        return self.spawn(argv, env=env)

    def end(self, process):
        """Ends one process of the session and everything it started."""
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                pass
        # The group may outlive its leader: the bus launcher's daemons, a service activated.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        if process.poll() is None:
            process.wait(STOP_TIMEOUT)
        if process.stdout:
            process.stdout.close()
        if process in self.processes:
            self.processes.remove(process)

    def stop(self):
        for process in reversed(list(self.processes)):
            self.end(process)
        shutil.rmtree(self.dir, ignore_errors=True)
