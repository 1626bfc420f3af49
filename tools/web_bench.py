#!/usr/bin/env python3
"""The page against the native program, measured the same way and by turns: the busy pool of
COUNT paddlets at 800 x 600, made anew for every measurement and warmed up by the same 5 frames,
then FRAMES frames of each kind, natively (brinemere_drawn_frame_bench COUNT serve) and in
headless Chromium (the page's ?bench=COUNT measurements), one kind after the other, for ROUNDS
rounds. The kinds: the drawn frame (one simulation step and the drawing), a simulation step and a
drawing apart, and the pool paced at 1x and at max (natively by the driver's clock and sleep, in
the page by its own vsync pacing). Also the size of the .wasm and the time from navigation to the
page's first drawn frame.

The machine's load only ever adds time, and it changes from second to second, so each round's
ratio is printed, and the summary takes each side's best over the rounds (the least time, the
most frames a second) and their ratio.

    tools/web_bench.py PAGE_FOLDER NATIVE_BENCH [COUNT [FRAMES [ROUNDS]]]

NATIVE_BENCH is a build's bench/brinemere_drawn_frame_bench (BRINEMERE_BENCH=ON), preferably
of the Release build, as the page is built.
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402

# What each kind of measurement answers, the way it is printed, and whether more is better.
KINDS = [
    ("frame", "drawn frame ms", lambda r: r, False),
    ("step", "simulation step ms", lambda r: r["stepMs"], False),
    ("drawing", "drawing ms", lambda r: r["drawingMs"], False),
    # The page's drawing with its canvas upload, against the native drawing, which has none.
    ("canvas drawing", "drawing on the canvas ms", lambda r: r.get("canvasDrawingMs", r["drawingMs"]), False),
    ("1x drawn", "1x drawn frames/s", lambda r: r["drawnPerSecond"], True),
    ("max drawn", "max drawn frames/s", lambda r: r["drawnPerSecond"], True),
    ("max simulation", "max simulation frames/s", lambda r: r["simulationPerSecond"], True),
]


class Native:
    """The native benchmark program, one process for every round."""

    def __init__(self, program, count):
        self.process = subprocess.Popen([program, str(count), "serve"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)

    def measure(self, what, frames):
        self.process.stdin.write("%s %d\n" % (what, frames))
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the native benchmark ended")
        return json.loads(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait(60)


class Page:
    """The page's measurements in a browser tab, the pool's long run made once at loading."""

    def __init__(self, browser, base, count):
        self.browser = browser
        browser.open(base + "?bench=%d&frames=1" % count)
        state = browser.wait_for("document.getElementById('result').dataset.state", 600, "the benchmark")
        if state != "done":
            raise RuntimeError("the page's benchmark: " + browser.evaluate(
                "document.getElementById('result').textContent"))

    def measure(self, what, frames):
        if what in ("1x", "max"):
            return self.browser.evaluate("brinemereBench.paced(%d, %s)" % (frames, "true" if what == "max" else "false"),
                                         await_promise=True)
        return self.browser.evaluate("brinemereBench.%s(%d)" % (what, frames))


def first_frame_ms(browser, base):
    browser.open(base)
    return browser.wait_for("window.brinemere && brinemere.firstFrameMs() > 0 && brinemere.firstFrameMs()", 60,
                            "the first drawn frame")


def one_round(native, page, frames):
    """Each kind's figure for both sides, native then page for each kind."""
    figures = ({}, {})
    for what, kinds in (("frame", ["frame"]), ("parts", ["step", "drawing", "canvas drawing"]), ("1x", ["1x drawn"]),
                        ("max", ["max drawn", "max simulation"])):
        for side, figure in zip((native, page), figures):
            answer = side.measure(what, frames)
            figure.update({kind: answer for kind in kinds})
    return figures


def print_round(number, native, page):
    print("round %d:" % number)
    for kind, label, value, _ in KINDS:
        n, p = value(native[kind]), value(page[kind])
        print("  %-24s native %8.2f  page %8.2f  page/native %.2f" % (label, n, p, p / n))
    sys.stdout.flush()


def print_summary(rounds):
    print("best of %d rounds:" % len(rounds))
    for kind, label, value, more_is_better in KINDS:
        pick = max if more_is_better else min
        n = pick(value(native[kind]) for native, _ in rounds)
        p = pick(value(page[kind]) for _, page in rounds)
        each = ", ".join("%.2f" % (value(page[kind]) / value(native[kind])) for native, page in rounds)
        print("  %-24s native %8.2f  page %8.2f  page/native %.2f (rounds: %s)" % (label, n, p, p / n, each))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    page_folder, native_program = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    frames = int(sys.argv[4]) if len(sys.argv) > 4 else 60
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    native = Native(native_program, count)
    server, base = devtools.serve(page_folder)
    browser = devtools.Browser()
    results = []
    try:
        # A fresh profile: the page starts from a fresh pool, as on a first visit.
        first = first_frame_ms(browser, base)
        print(".wasm size: %d bytes" % os.path.getsize(os.path.join(page_folder, "brinemere.wasm")))
        print("first drawn frame: %.0f ms after navigation start" % first)
        print("%d paddlets, 800 x 600, %d frames of each kind, native then page for each kind" % (count, frames))
        page = Page(browser, base, count)
        for number in range(1, rounds + 1):
            results.append(one_round(native, page, frames))
            print_round(number, *results[-1])
    finally:
        browser.close()
        server.shutdown()
        native.close()
    print_summary(results)
    return 0


if __name__ == "__main__":
    sys.exit(main())
