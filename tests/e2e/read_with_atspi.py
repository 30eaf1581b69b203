#!/usr/bin/env python3
"""Reads the running game through AT-SPI as a screen reader would and checks what it finds:
the top-bar buttons by name, the board's 14 pits and 2 stores with their seeds, the status
line, and the status line's change (heard as a name-change event) after a move played by key.

usage: read_with_atspi.py WINDOW_ID [DEADLINE_S]   (the game must already run on the AT-SPI bus;
each wait for the game ends after DEADLINE_S, default 120)
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP_NAME = "orvanti"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def ok(message):
    print("ok: " + message)


def find_app(deadline_s):
    deadline = time.time() + deadline_s
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name.lower().startswith(APP_NAME):
                return app
        time.sleep(0.3)
    fail("no application named %r on the AT-SPI bus" % APP_NAME)


def wait_for(what, probe, seconds):
    """The probe's first true answer within the deadline."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            found = probe()
        except GLib.GError as e:
            # A game whose GUI thread is starved by a busy machine answers late; the AT-SPI call
            # gives up first. The game is judged by the deadline, not by one slow answer.
            print("a query went unanswered, asking again: %s" % str(e).splitlines()[0], flush=True)
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("%s within %d s" % (what, seconds))


def walk(node, depth=0):
    yield node
    if depth > 30:
        return
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def by_role(app, role):
    return [n for n in walk(app) if n.getRole() == role]


def main():
    window_id = sys.argv[1]
    wait_s = float(sys.argv[2]) if len(sys.argv) > 2 else 120
    app = find_app(wait_s)
    ok("the game is on the AT-SPI bus as %r" % app.name)

    frames = [f.name for f in by_role(app, pyatspi.ROLE_FRAME)]
    if frames != ["Orvanti - Digital Heritage Board Game"]:
        fail("expected the window as one frame with its title, found frames %r" % frames)
    ok("the window is a frame with its title")

    buttons = {b.name for b in by_role(app, pyatspi.ROLE_PUSH_BUTTON)}
    for name in ("Rules and lore", "Settings", "Mute sound", "New match", "Sowing mode: Auto",
                 "Sowing pace: 600 ms"):
        if name not in buttons:
            fail("no button named %r (buttons: %s)" % (name, sorted(buttons)))
    ok("top-bar buttons read by name")

    boards = [n for n in by_role(app, pyatspi.ROLE_LIST) if n.name == "Board"]
    if len(boards) != 1:
        fail("expected one list named Board, found %d" % len(boards))
    board = boards[0]

    def board_names():
        return [board.getChildAtIndex(i).name for i in range(board.childCount)]

    names = board_names()
    if len(names) != 16:
        fail("the board has %d children instead of 16" % len(names))
    pit = re.compile(r"^Player [12], pit (\d+): (\d+) seeds?$")
    for i, name in enumerate(names[:14]):
        m = pit.match(name)
        if not m or int(m.group(1)) != i + 1 or int(m.group(2)) != 5:
            fail("pit %d reads %r" % (i, name))
    if names[14:] != ["Player 1's store: 0 seeds", "Player 2's store: 0 seeds"]:
        fail("the stores read %r" % names[14:])
    ok("the board's 16 children read with their counts: %r ... %r" % (names[0], names[15]))

    bars = by_role(app, pyatspi.ROLE_STATUS_BAR)
    if len(bars) != 1 or not bars[0].name:
        fail("expected one status bar with text, found %r" % [b.name for b in bars])
    status = bars[0]
    before = status.name
    ok("the status line reads %r" % before)

    heard = []

    def on_name(event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_STATUS_BAR:
            heard.append(event.source.name)

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    # Digit 3 sows player 1's third pit (pit 2), as a key press on the board.
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=False, timeout=5)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "3"], check=True, timeout=5)

    deadline = time.time() + wait_s
    loop = GLib.MainContext.default()
    while time.time() < deadline and not heard:
        loop.iteration(False)
        time.sleep(0.02)
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    if not heard:
        fail("no name-change event of the status bar within %d s of the move" % wait_s)
    ok("the status change was announced: %r" % heard[0])
    if status.name == before:
        fail("the status line still reads %r" % before)

    # The counts a player would hear once the move has played: the board says it is busy while
    # the seeds move (a state a reader asks for), and rests again.
    def board_busy():
        return board.getState().contains(pyatspi.STATE_BUSY)

    def rests_with_new_counts():
        # Busy is asked before and after the names: a move that starts between the two
        # readings would otherwise pass its seeds in flight for the counts at rest.
        if board_busy():
            return False
        changed = board_names() != names
        return changed and not board_busy()

    wait_for("the board at rest with new counts after the move", rests_with_new_counts, wait_s)
    ok("the board rests again after the move")
    after = board_names()
    changed = [a for a, b in zip(after, names) if a != b]
    if not changed:
        fail("no pit or store reads differently after the move")
    ok("after the move %d children read differently, e.g. %r" % (len(changed), changed[0]))
    print("PASS")


if __name__ == "__main__":
    main()
