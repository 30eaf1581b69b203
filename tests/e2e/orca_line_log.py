#!/usr/bin/env python3
"""Runs Orca with its debug log (--debug-file) written line by line instead of in blocks, so a
test can follow what Orca says while it runs. Every argument goes to Orca unchanged.

Orca's launcher refuses to start beside any other Orca of the same user, and with --replace kills
every one of them (it finds them by the process name "orca"), though each test's Orca reads its
own private bus. This one neither looks for other Orcas nor goes by that name, so a test's Orca
never stops, nor is stopped by, another run's (a plain and a sanitized build side by side) or the
user's own screen reader."""
import builtins
import os
import sys

import gi

ORCA = "/usr/bin/orca"
log = sys.argv[sys.argv.index("--debug-file") + 1]
_open = builtins.open


def _open_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if file == log and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_line_buffered
# A call into the application that gets no answer within this time fails, and Orca then takes its
# objects for gone and drops their events. A slow (sanitized) build is given longer.
_timeout = os.environ.get("ORVANTI_ORCA_ATSPI_TIMEOUT_MS")
if _timeout:
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    Atspi.set_timeout(int(_timeout), 15000)
sys.argv[0] = ORCA
launcher = {"__name__": "orca_launcher", "__file__": ORCA}
with _open(ORCA, encoding="utf-8") as source:
    exec(compile(source.read(), ORCA, "exec"), launcher)
_name_process = launcher["setProcessName"]
launcher["setProcessName"] = lambda name: _name_process("orca-under-test")
launcher["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
