#!/usr/bin/env python3
"""The page against the native program in one run: milliseconds per drawn frame (compute and draw
at 800 x 600) of the busy pool of COUNT paddlets natively and in headless Chromium, their ratio,
the size of the .wasm and the time from navigation to the page's first drawn frame; then the same
pool paced at 1x and at max, natively by the driver's clock and sleep and in the page by its own
vsync pacing: drawn frames a second and simulation frames a second, and the page's share of the
native simulation frames a second at max.

    tools/web_bench.py PAGE_FOLDER NATIVE_BENCH [COUNT [FRAMES]]

NATIVE_BENCH is build/bench/brinemere_drawn_frame_bench (a build with BRINEMERE_BENCH=ON).
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402


def first_frame_ms(browser, base):
    browser.open(base)
    return browser.wait_for("window.brinemere && brinemere.firstFrameMs() > 0 && brinemere.firstFrameMs()", 60,
                            "the first drawn frame")


def browser_frame_ms(browser, base, count, frames):
    browser.open(base + "?bench=%d&frames=%d" % (count, frames))
    state = browser.wait_for("document.getElementById('result').dataset.state", 600, "the benchmark")
    text = browser.evaluate("document.getElementById('result').textContent")
    if state != "done":
        raise RuntimeError("the page's benchmark: " + text)
    return float(text)


def browser_paced(browser, base, count, frames, speed):
    browser.open(base + "?bench=%d&frames=%d&speed=%s" % (count, frames, speed))
    state = browser.wait_for("document.getElementById('result').dataset.state", 600, "the paced benchmark")
    text = browser.evaluate("document.getElementById('result').textContent")
    if state != "done":
        raise RuntimeError("the page's paced benchmark: " + text)
    return json.loads(text)


def native_paced(native, count, frames, speed):
    return json.loads(subprocess.run([native, str(count), str(frames), speed], check=True, capture_output=True,
                                     text=True).stdout)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    page, native = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    frames = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    native_ms = float(subprocess.run([native, str(count), str(frames)], check=True, capture_output=True,
                                     text=True).stdout)
    server, base = devtools.serve(page)
    browser = devtools.Browser()
    try:
        # A fresh profile: the page starts from a fresh pool, as on a first visit.
        first = first_frame_ms(browser, base)
        web_ms = browser_frame_ms(browser, base, count, frames)
        paced = {}
        for speed, native_speed in (("1", "1x"), ("max", "max")):
            paced[speed] = (native_paced(native, count, 60, native_speed),
                            browser_paced(browser, base, count, 60, speed))
    finally:
        browser.close()
        server.shutdown()
    print(".wasm size: %d bytes" % os.path.getsize(os.path.join(page, "brinemere.wasm")))
    print("first drawn frame: %.0f ms after navigation start" % first)
    print("drawn frame, %d paddlets, 800 x 600: native %.2f ms, browser %.2f ms, ratio %.2f" %
          (count, native_ms, web_ms, web_ms / native_ms))
    for speed, (native_run, web_run) in paced.items():
        print("%s, %d paddlets, 60 drawn frames: native %.1f drawn and %.0f simulation frames a second, "
              "browser %.1f drawn and %.0f simulation frames a second (%.2f of native's)" %
              ("1x" if speed == "1" else "max", count, native_run["drawnPerSecond"], native_run["simulationPerSecond"],
               web_run["drawnPerSecond"], web_run["simulationPerSecond"],
               web_run["simulationPerSecond"] / native_run["simulationPerSecond"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
