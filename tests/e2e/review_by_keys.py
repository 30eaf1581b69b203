#!/usr/bin/env python3
"""Plays a short match on the running game by keys, opens its review with R and steps through
the review's move list by keys, reading each line as a screen reader hears it: the moves in
order, each with Master's judgement once the background analysis has reached it.

usage: review_by_keys.py WINDOW_ID WAIT_S   (the game must already run on the AT-SPI bus; WAIT_S:
the seconds each wait for the game may take)
"""
import re
import subprocess
import sys

import pyatspi

from read_with_atspi import by_role, fail, find_app, ok, wait_for

LINE = re.compile(r"^R\d+ · (You|Computer) · Pit (\d+) — .+")
JUDGED = re.compile(r"\. (Best|Good|Inaccuracy|Mistake|Blunder)( — Pit \d+ was stronger: \+\d+)?$")


def key(window_id, name):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=False, timeout=5)
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=5)


def main():
    window_id = sys.argv[1]
    wait_s = int(sys.argv[2]) if len(sys.argv) > 2 else 120
    app = find_app(wait_s)
    status = wait_for("a status bar", lambda: by_role(app, pyatspi.ROLE_STATUS_BAR), wait_s)[0]

    # Two moves of player 1, each the first of its pits 3, 5, 1, 2, ... that can be sown, and
    # the computer's answers.
    for _ in range(2):
        for digit in ("3", "5", "1", "2", "4", "6", "7"):
            before = status.name
            key(window_id, digit)
            wait_for("an answer to key %s" % digit, lambda: status.name != before, wait_s)
            if not status.name.startswith(("Cannot select", "Pit ")):
                break
        wait_for("the computer's answer", lambda: status.name.startswith("Player 1's turn"), wait_s)
    ok("two moves played by keys, each answered: %r" % status.name)

    key(window_id, "r")

    def moves_list():
        lists = [n for n in by_role(app, pyatspi.ROLE_LIST) if n.name == "Moves"]
        return lists[0] if lists else None

    moves = wait_for("the review's move list", moves_list, wait_s)

    def lines():
        return [moves.getChildAtIndex(i).name for i in range(moves.childCount)]

    first = wait_for("the review's lines", lines, wait_s)
    if len(first) < 4 or not all(LINE.match(n) for n in first[:4]):
        fail("the review lists %r" % first)
    ok("the review lists %d lines, e.g. %r" % (len(first), first[0]))
    judged = wait_for("Master's judgement of every move",
                      lambda: (lambda names: names if all(JUDGED.search(n) for n in names) else None)(lines()),
                      wait_s)
    ok("every move is judged, e.g. %r" % judged[0])

    # Qt's list offers no selection interface over AT-SPI; its items carry the selected state.
    def selected():
        for i in range(moves.childCount):
            item = moves.getChildAtIndex(i)
            if item is not None and item.getState().contains(pyatspi.STATE_SELECTED):
                return item.name
        return None

    for name, expected in (("Home", 0), ("Down", 1), ("Right", 2), ("Up", 1), ("End", len(judged) - 1)):
        key(window_id, name)
        wait_for("line %d selected after %s" % (expected, name), lambda: selected() == judged[expected], wait_s)
        ok("%s selects %r" % (name, judged[expected]))

    key(window_id, "Escape")
    wait_for("the review to close", lambda: moves_list() is None, wait_s)
    ok("Escape closes the review")
    print("PASS")


if __name__ == "__main__":
    main()
