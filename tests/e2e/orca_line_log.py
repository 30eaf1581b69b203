#!/usr/bin/env python3
"""Runs Orca with its debug log (--debug-file) written line by line instead of in blocks, so a
test can follow what Orca says while it runs. Every argument goes to Orca unchanged."""
import builtins
import runpy
import sys

ORCA = "/usr/bin/orca"
log = sys.argv[sys.argv.index("--debug-file") + 1]
_open = builtins.open


def _open_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if file == log and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_line_buffered
sys.argv[0] = ORCA
runpy.run_path(ORCA, run_name="__main__")
