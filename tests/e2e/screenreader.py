# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts Debian's screen reader in this session with a silent speech server, its debug log at the
given path and its preferences in the given folder.

Usage: screenreader.py PREFERENCES_FOLDER DEBUG_LOG

The screen reader's own command is not used: it refuses to start beside another instance on the
machine, and its replace option kills every process of that name, whoever started it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orca import debug, settings  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    prefs, log = sys.argv[1], sys.argv[2]
    os.makedirs(prefs, exist_ok=True)

    # Each utterance is written here, as "SPEECH OUTPUT: '...'", before it reaches the server.
    debug.debugLevel = debug.LEVEL_INFO
    debug.debugFile = open(log, "w", buffering=1)

    silent = {
        "speechServerFactory": "nullspeech",
        "speechFactoryModules": ["nullspeech"],
        "enableBraille": False,
        "enableSound": False,
        "keyboardLayout": settings.GENERAL_KEYBOARD_LAYOUT_DESKTOP,
    }
    for key, value in silent.items():
        setattr(settings, key, value)

    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(prefs, silent)
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
