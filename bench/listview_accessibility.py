# SPDX-License-Identifier: GPL-3.0-or-later
"""Select All through Qt's real accessibility bridge: bench_listview twice on a virtual X display
with an accessibility bus of its own, once with no assistive technology on the bus and once with a
client registered for every object event, as a screen reader is. Prints both runs' Select All
figures and their ratio (target: at most 2).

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

SELECT_ALL = re.compile(r"^Select All, accessibility client\s+([\d.]+) ms\s+baseline "
                        r"Select All, no client\s+([\d.]+) ms", re.M)


def run_bench(session, bench, rows):
    env = dict(session.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    output = subprocess.run([bench, str(rows)], env=env, capture_output=True, text=True,
                            timeout=3600, check=True).stdout
    match = SELECT_ALL.search(output)
    if not match:
        sys.exit("no Select All figure in the benchmark's output:\n" + output)
    # The figure without the benchmark's own in-process listener: only the bridge and the bus.
    return float(match.group(2))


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
    print("%d rows, Select All through the accessibility bridge (best of the benchmark's runs):"
          % rows)
    print("  no client on the bus          %10.3f ms" % alone)
    print("  a client registered for events %9.3f ms   ratio %.2f  (target <= 2)"
          % (watched, watched / alone))


if __name__ == "__main__":
    main()
