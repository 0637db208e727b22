# SPDX-License-Identifier: GPL-3.0-or-later
"""Select All and Select None through Qt's real accessibility bridge: bench_listview twice on a
virtual X display with an accessibility bus of its own, once with no assistive technology on the
bus and once with a client registered for every object event, as a screen reader is. Prints each
command's figure from both runs beside the benchmark's baseline of the same run (a byte per row set
or cleared in a plain loop, one viewport update and one selection event), whether it is within
50 ms on the user-interface thread, and the ratio of the two runs (target: at most 2).

Usage: /usr/bin/python3 bench/listview_accessibility.py build/bench/bench_listview [ROWS]
(Debian's Python, for its AT-SPI bindings; scripts/deps.sh installs them.)
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from session import Session, START_TIMEOUT, read_line  # noqa: E402

# A client on the bus: it registers for object events and takes each one off the bus.
CLIENT = """
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
Atspi.init()
listener = Atspi.EventListener.new(lambda event: None)
for kind in ("object:", "focus:", "window:"):
    listener.register(kind)
print("listening", flush=True)
Atspi.event_main()
"""

COMMANDS = ("Select All", "Select None")
LIMIT_MS = 50.0


def figure_line(command):
    # The benchmark's figure without its own in-process listener: only the bridge and the bus.
    return re.compile(r"^%s, no client\s+([\d.]+) ms\s+baseline (.+?)\s+([\d.]+) ms" % command, re.M)


def run_bench(session, bench, rows):
    """Each command's figure, and the baseline's name and figure, from one run of the benchmark."""
    env = dict(session.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    output = subprocess.run([bench, str(rows)], env=env, capture_output=True, text=True,
                            timeout=3600, check=True).stdout
    figures = {}
    for command in COMMANDS:
        match = figure_line(command).search(output)
        if not match:
            sys.exit("no %s figure in the benchmark's output:\n%s" % (command, output))
        figures[command] = (float(match.group(1)), match.group(2), float(match.group(3)))
    return figures


def within(value):
    return "target <= %g ms: %s" % (LIMIT_MS, "met" if value <= LIMIT_MS else "MISSED")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bench = os.path.abspath(sys.argv[1])
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    with Session() as session:
        alone = run_bench(session, bench, rows)
        client = session.spawn([sys.executable, "-c", CLIENT], stdout=subprocess.PIPE)
        read_line(client.stdout, START_TIMEOUT, "the accessibility client")
        watched = run_bench(session, bench, rows)
    print("%d rows through the accessibility bridge (best of the benchmark's runs):" % rows)
    for command in COMMANDS:
        value, baseline_name, baseline = alone[command]
        for run, figures in (("no client on the bus", alone),
                             ("a client registered for events", watched)):
            value, baseline_name, baseline = figures[command]
            print("  %-11s %-30s %10.3f ms   baseline %s %9.3f ms   (%s)"
                  % (command, run, value, baseline_name, baseline, within(value)))
        print("  %-11s %-30s %10.2f      (target <= 2)"
              % (command, "ratio of the two runs", watched[command][0] / alone[command][0]))


if __name__ == "__main__":
    main()
