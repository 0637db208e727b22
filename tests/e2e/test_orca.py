# SPDX-License-Identifier: GPL-3.0-or-later
"""The program walked by keyboard under Debian's screen reader, Orca, checking what it says: the
phrase field's name, a row's phrase when arrowing in the list, a column in "where am I", the
status text when it reads the status bar, the find bar's field and its closing, and a phrase
corrected in place: the editor's name on F2 and the corrected row on Return.

Usage: test_orca.py PROGRAM CLI
"""

import os
import re
import subprocess
import sys
import time
import unittest

import client
from program import PHRASES, Program
from session import Session, wait_until

EXECUTABLE = CLI = None
HERE = os.path.dirname(os.path.abspath(__file__))
START_TIMEOUT = 40.0
SPEECH_TIMEOUT = 10.0

PHRASE = "|".join(phrase for phrase, _date, _time in PHRASES)
COLUMN = r"(?<!\w)(\?|Time|Date|Phrase|Backwards)(?!\w)"

# Keys pressed in turn, and what Orca must say after them. Orca's modifier in its desktop layout
# is Insert; pressed twice, Insert+KP_Enter reads the status bar.
WALK = [
    ("the phrase field's name as the window opens", [], r"^Phrase text"),
    ("the list's name on Shift+Tab", ["shift+Tab"], r"^Phrases\b"),
    ("a row's phrase on Down", ["Down"], r"\b(%s)\b" % PHRASE),
    ("another row's phrase on Down", ["Down"], r"\b(%s)\b" % PHRASE),
    ("a column in where am I", ["KP_Enter"], r"%s.*\bcolumn \d+ of 5\b" % COLUMN),
    ("the status text", ["Insert+KP_Enter", "Insert+KP_Enter"], r"^Ready\b"),
    ("the find field's name and role on Ctrl+F", ["ctrl+f"], r"^Find text\b"),
    ("a row's phrase when Escape closes the find bar", ["Escape"], r"\b(%s)\b" % PHRASE),
    ("the phrase field's name on Tab", ["Tab"], r"^Phrase text"),
    ("the list's name on Shift+Tab again", ["shift+Tab"], r"^Phrases\b"),
    ("the in-place editor's name on F2", ["F2"], r"^Edit Phrase text"),
    ("the corrected row on Return", ["b", "e", "t", "a", "Return"], r"^beta\b"),
]


class Speech:
    """What Orca said, from its debug log."""

    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'(?=[ {]|$)")

    def __init__(self, path):
        self.path = path
        self.heard = 0

    def utterances(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="utf-8", errors="replace") as log:
            return [match.group(1) for match in map(self.LINE.search, log) if match]

    def wait_for(self, pattern, timeout=SPEECH_TIMEOUT):
        """What was said since the last match, once it matches the pattern (Orca may say one
        thing in several utterances); None after the timeout."""
        def said():
            fresh = self.utterances()[self.heard:]
            for end in range(1, len(fresh) + 1):
                spoken = "\n".join(fresh[:end])
                if re.search(pattern, spoken, re.M | re.S):
                    self.heard += end
                    return spoken
            return None
        return wait_until(said, timeout)

    def since(self):
        return self.utterances()[self.heard:]


class OrcaTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(window_manager=True)
        self.session.__enter__()
        self.addCleanup(self.session.stop)
        client.connect(self.session.env)
        self.program = Program(self.session, EXECUTABLE, CLI)
        self.program.focus_window()

        log = self.session.path("orca-debug.log")
        self.orca = self.session.spawn(
            [sys.executable, "-B", os.path.join(HERE, "screenreader.py"),
             self.session.path("orca-prefs"), log],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.speech = Speech(log)
        started = wait_until(lambda: self.orca.poll() is not None or self.speech.wait_for(
            r"^Screen reader on", timeout=0), START_TIMEOUT)
        self.assertIsNotNone(started, "Orca did not start")
        self.assertIsNone(self.orca.poll(), "Orca ended at start")

    def test_keyboard_walk_is_spoken(self):
        # The walk goes on past a step Orca got wrong, so one run tells every step that fails.
        unsaid = []
        for what, keys, pattern in WALK:
            if keys:
                # Keys in turn within Orca's double-press time make its double press.
                self.session.press(*keys)
            said = self.speech.wait_for(pattern)
            if said is None:
                unsaid.append("%s (%r); it said %r" % (what, pattern, self.speech.since()))
                self.speech.heard = len(self.speech.utterances())
            else:
                print("%-22s -> %r" % (" ".join(keys) or "(start)", said.split("\n")), flush=True)
            time.sleep(0.3)
        self.assertEqual(unsaid, [], "Orca did not say:\n" + "\n".join(unsaid))


def main():
    global EXECUTABLE, CLI
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    EXECUTABLE, CLI = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[3:]])


if __name__ == "__main__":
    main()
