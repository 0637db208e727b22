# SPDX-License-Identifier: GPL-3.0-or-later
"""An assistive technology's view of a program: AT-SPI calls through the accessibility bus, each
bounded by a timeout, as a screen reader makes them.

A call the program does not answer in time raises CallTimedOut; so does a search that finds
nothing in time. A program that stops answering is a failure, never a hang.
"""

import os
import threading
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# One call to the program; the whole of a wait for something to appear.
CALL_TIMEOUT_MS = 5000
WAIT_TIMEOUT = 15.0


class CallTimedOut(Exception):
    pass


def connect(env):
    """Joins the session's accessibility bus; once per process, before any other call."""
    for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
        os.environ[key] = env[key]
    Atspi.init()
    # The second value lets a program that has just started take longer; here none may.
    Atspi.set_timeout(CALL_TIMEOUT_MS, -1)


def call(function, *args):
    """One AT-SPI call; CallTimedOut when the program does not answer."""
    started = time.monotonic()
    try:
        return function(*args)
    except GLib.Error as error:
        raise CallTimedOut("%s failed after %.1f s: %s"
                           % (getattr(function, "__name__", function),
                              time.monotonic() - started, error.message)) from None


def until(condition, what, timeout=WAIT_TIMEOUT):
    """Polls the condition, whose AT-SPI calls may fail while the program changes; its first true
    value. What is awaited may be told by a function, called only when nothing came."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except CallTimedOut as error:
            last = error
        if time.monotonic() >= deadline:
            raise CallTimedOut("%s: nothing within %.0f s%s"
                               % (what() if callable(what) else what, timeout,
                                  " (%s)" % last if last else ""))
        time.sleep(0.1)


def name(node):
    return call(node.get_name) or ""


def role(node):
    return call(node.get_role)


def children(node):
    return [call(node.get_child_at_index, i) for i in range(call(node.get_child_count))]


def find(node, predicate, depth=12):
    """The first node under this one, depth first, for which the predicate holds."""
    if depth < 0:
        return None
    for child in children(node):
        if child is None:
            continue
        if predicate(child):
            return child
        # A table's cells are not searched: a list of many rows would be walked whole.
        if role(child) not in (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE):
            found = find(child, predicate, depth - 1)
            if found:
                return found
    return None


def by(role_=None, name_=None):
    return lambda node: ((role_ is None or role(node) == role_)
                         and (name_ is None or name(node) == name_))


def application(pid, timeout=WAIT_TIMEOUT):
    """The program's application object on the bus, once it shows a window."""
    def registered():
        desktop = call(Atspi.get_desktop, 0)
        for app in children(desktop):
            if app is not None and call(app.get_process_id) == pid and call(app.get_child_count):
                return app
        return None
    return until(registered, "the program on the accessibility bus", timeout)


def states(node):
    return call(node.get_state_set)


def has_state(node, state):
    return states(node).contains(state)


def do_action(node, action_name):
    """Runs the node's action of that name; the names it has when there is none."""
    # Its replacement, get_name, is hidden behind the accessible's own get_name in these bindings.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        names = [call(Atspi.Action.get_action_name, node, i)
                 for i in range(call(Atspi.Action.get_n_actions, node))]
    if action_name not in names:
        raise AssertionError("no %r action among %r" % (action_name, names))
    return call(Atspi.Action.do_action, node, names.index(action_name))


class Events:
    """Records events of the given types from the bus, as a screen reader listens for them. The
    listener is what makes the program's bridge send them at all."""

    def __init__(self, *event_types):
        self.received = []
        self._lock = threading.Lock()
        self._listener = Atspi.EventListener.new(self._on_event)
        self._types = event_types
        for event_type in event_types:
            self._listener.register(event_type)

    def _on_event(self, event):
        # A name change carries the new name, which the bindings keep on the source as it arrives.
        value = None
        if event.type == "object:property-change:accessible-name" and event.source:
            value = event.source.get_name()
        with self._lock:
            self.received.append((event.type, event.detail1, event.detail2, value))

    def pump(self, seconds=0.2):
        """Lets the bus deliver what is pending."""
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            context.iteration(False) or time.sleep(0.01)

    def names(self):
        """The names objects took, in order."""
        with self._lock:
            return [event[3] for event in self.received
                    if event[0] == "object:property-change:accessible-name"]

    def close(self):
        for event_type in self._types:
            self._listener.deregister(event_type)
