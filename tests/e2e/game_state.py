#!/usr/bin/env python3
"""What the running game says about itself, read over AT-SPI for the real-window scripts.

usage: game_state.py STATE_FILE [DEADLINE_S [events|sync-only]]   (commands on stdin, one a line)

Finds the game on the AT-SPI bus (within DEADLINE_S, default 120), then appends a line to
STATE_FILE whenever what it reads differs from the last line, reading again on every event the
game sends. The command "sync TOKEN" reads afresh and then appends "sync TOKEN", so a script that
waits for that line knows the state above it is at least as new as its command. A state line:

  state SEQ SECONDS busy=0|1 turn=1|2|- focus=CHILD|- counts=C1,...,C16 status=TEXT

SECONDS: when it was read, from the reader's start; busy: the board says a move is playing;
turn: the player whose panel says "to move" (player 1's panel is the one further down the
window); focus: the board child (0-13 pits, 14-15 stores) that has the keyboard focus; counts:
the seeds each pit and store reads, in board order (x for a blocked pit, ? for a name without a
count); status: the status line. A read that fails (the game is gone or still building its tree)
is reported as "error TEXT" and tried again on the next event or command. With "sync-only" it
reads only when asked, so a flood of events (random input) costs the game nothing more.
"""
import os
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi
from gi.repository import Atspi, GLib

APP_NAME = "orvanti"
# Tolerant on purpose: the wording around the count may change; the count itself is "N seed(s)".
COUNT = re.compile(r"(\d+)\s+seeds?\b", re.IGNORECASE)


class Watcher:
    def __init__(self, path):
        self.out = open(path, "a", buffering=1, encoding="utf-8")
        self.app = None
        self.board = None
        self.status = None
        self.panels = []
        self.last = None
        self.seq = 0
        self.read_pending = False
        self.stdin_buf = b""
        self.started = time.monotonic()

    def emit(self, line):
        self.out.write(line.replace("\n", " ") + "\n")

    # ---- finding the parts once ------------------------------------------------------------------
    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and (app.name or "").lower().startswith(APP_NAME):
                return app
        return None

    def find_parts(self):
        board = status = None
        panels = []
        stack = [(self.app, 0)]
        while stack:
            node, depth = stack.pop()
            role = node.getRole()
            if role == pyatspi.ROLE_LIST and node.name == "Board":
                board = node
                continue  # its children are the pits, read one by one below
            if role == pyatspi.ROLE_STATUS_BAR:
                status = node
            elif role in (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL) and "stashed" in (node.name or ""):
                panels.append(node)
            if depth < 30:
                for child in node:
                    if child is not None:
                        stack.append((child, depth + 1))
        if board is None or status is None:
            return False
        self.board, self.status = board, status
        self.panels = panels
        return True

    # ---- one reading of the state -------------------------------------------------------------------
    def counts(self):
        out = []
        for i in range(self.board.childCount):
            name = self.board.getChildAtIndex(i).name or ""
            m = COUNT.search(name)
            out.append(m.group(1) if m else ("x" if "blocked" in name.lower() else "?"))
        return out

    def busy(self):
        return "1" if self.board.getState().contains(pyatspi.STATE_BUSY) else "0"

    def focus(self):
        for i in range(self.board.childCount):
            if self.board.getChildAtIndex(i).getState().contains(pyatspi.STATE_FOCUSED):
                return str(i)
        return "-"

    def turn(self):
        # Player 1's panel sits lower in the window than player 2's.
        movers = []
        for panel in self.panels:
            name = panel.name or ""
            y = panel.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
            movers.append((y, "to move" in name.lower()))
        movers.sort()
        on_move = [i for i, (_, moving) in enumerate(reversed(movers)) if moving]
        return str(on_move[0] + 1) if len(movers) == 2 and len(on_move) == 1 else "-"

    def read(self):
        self.read_pending = False
        try:
            if self.board is None and not self.find_parts():
                self.emit("error the board or the status line is not in the tree yet")
                return False
            # The parts are read one after another; a move that starts or ends meanwhile would
            # mix two states, so the reading counts only when the board was busy, or at rest,
            # before and after it.
            for _ in range(10):
                busy = self.busy()
                text = "busy=%s turn=%s focus=%s counts=%s status=%s" % (
                    busy, self.turn(), self.focus(), ",".join(self.counts()), self.status.name or "")
                if self.busy() == busy:
                    break
            else:
                self.emit("error the board never read the same busy state twice in a row")
                return False
        except Exception as e:  # the game went away or rebuilt its tree: find the parts again
            self.board = None
            self.emit("error %s" % str(e).splitlines()[0] if str(e) else "error %r" % e)
            return False
        if text != self.last:
            self.last = text
            self.seq += 1
            self.emit("state %d %.3fs %s" % (self.seq, time.monotonic() - self.started, text))
        return True

    # ---- events and commands --------------------------------------------------------------------------
    def on_event(self, event):
        if os.environ.get("ORVANTI_STATE_DEBUG"):
            self.emit("event %s %s %s" % (event.type, event.source.getRoleName() if event.source else "", event.detail1))
        # Many events come in bursts (a playback step renames the status line and repaints the
        # pits); one reading after the burst is enough.
        if not self.read_pending:
            self.read_pending = True
            GLib.idle_add(self.read_once)

    def read_once(self):
        self.read()
        return False  # an idle callback that returns True would run again and again

    def on_stdin(self, fd, condition):
        data = os.read(fd, 4096)
        if not data:
            self.loop.quit()
            return False
        self.stdin_buf += data
        while b"\n" in self.stdin_buf:
            line, self.stdin_buf = self.stdin_buf.split(b"\n", 1)
            words = line.decode("utf-8", "replace").split()
            if len(words) == 2 and words[0] == "sync":
                self.read()
                self.emit("sync %s" % words[1])
        return True

    def run(self, deadline_s, listen):
        deadline = time.monotonic() + deadline_s
        while self.app is None:
            self.app = self.find_app()
            if self.app is None:
                if time.monotonic() > deadline:
                    self.emit("error no application named %r on the AT-SPI bus within %d s" %
                              (APP_NAME, deadline_s))
                    return 1
                time.sleep(0.2)
        # Names change without events while a move plays; a cached name would be stale.
        try:
            self.app.set_cache_mask(Atspi.Cache.NONE)
        except (AttributeError, TypeError):
            pass
        if listen:
            for kind in ("object:property-change:accessible-name", "object:state-changed",
                         "object:children-changed"):
                pyatspi.Registry.registerEventListener(self.on_event, kind)
        self.emit("app %s" % self.app.name)
        self.read()
        self.loop = GLib.MainLoop()
        GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, self.on_stdin)
        self.loop.run()
        return 0


def main():
    deadline = float(sys.argv[2]) if len(sys.argv) > 2 else 120
    listen = len(sys.argv) <= 3 or sys.argv[3] != "sync-only"
    sys.exit(Watcher(sys.argv[1]).run(deadline, listen))


if __name__ == "__main__":
    main()
