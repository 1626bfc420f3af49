#!/usr/bin/env python3
"""The web page in headless Chromium: frames, canvas colours, clicks and keys, the pool kept over
a reload, an uploaded CLI pool, seeded runs equal to the CLI's pools byte for byte, and a session
recorded in the Linux window replayed in the page to the CLI replay's pool.

    web_page_test.py PAGE_FOLDER BRINEMERE BRINEMERE_CLI OUTPUT_FOLDER
"""

import base64
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import linux_window  # noqa: E402

# Panel coordinates (the window as the unit square, y upwards), as the window tests click them.
POOL_MENU = (0.085, 0.964)
FROGGIES = (0.304, 0.633)
WATER = (50, 80, 100)  # palette entry 27
PART_COLOURS = [(200, 60, 60), (200, 140, 60), (200, 200, 60), (60, 200, 60), (100, 140, 255), (140, 100, 240)]
SEED_CASES = [  # (seed, scheme or None, frames)
    (1, None, 300),
    (12, None, 600),
    (4, "primordial", 300),
    (5, "neighborhoods", 300),
    (6, "froggies", 300),
]

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)


def canvas_point(browser, fx, fy):
    width, height = browser.evaluate("[canvas.width, canvas.height]")
    box = browser.evaluate("(() => { const b = canvas.getBoundingClientRect(); return [b.left, b.top]; })()")
    return box[0] + fx * width, box[1] + (1 - fy) * height


def click(browser, fx, fy, button="left"):
    x, y = canvas_point(browser, fx, fy)
    for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button if kind != "mouseMoved" else "none",
                     clickCount=1 if kind != "mouseMoved" else 0)


def press_key(browser, key, code, key_code):
    for kind in ("keyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code)


def wait_frames(browser, count):
    start = browser.evaluate("brinemere.drawnFrames()")
    browser.wait_for("brinemere.drawnFrames() >= %d" % (start + count), 30, "%d drawn frames" % count)


def canvas_colours(browser):
    """The set of distinct RGB colours on the canvas, as 0xRRGGBB numbers."""
    return set(browser.evaluate("""(() => {
        const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const seen = new Set();
        for (let i = 0; i < d.length; i += 4) seen.add(d[i] << 16 | d[i + 1] << 8 | d[i + 2]);
        return Array.from(seen);
    })()"""))


def rgb555_on_canvas(r, g, b):
    """A palette colour as the canvas shows it: five bits a channel, widened back to eight."""
    five = [c >> 3 for c in (r, g, b)]
    eight = [c << 3 | c >> 2 for c in five]
    return eight[0] << 16 | eight[1] << 8 | eight[2]


def open_page(browser, base, query=""):
    browser.open(base + query)


def hook_bytes(browser, what, seconds=300):
    state = browser.wait_for("document.getElementById('result').dataset.state", seconds, what)
    text = browser.evaluate("document.getElementById('result').textContent")
    if state != "done":
        raise AssertionError("%s: %s" % (what, text))
    return base64.b64decode(text)


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b)) if len(a) != len(b) else -1


def test_running_page(browser, base, cli, out, work):
    open_page(browser, base)
    browser.wait_for("window.brinemere && brinemere.drawnFrames() >= 10", 60, "ten drawn frames")
    check(browser.evaluate("document.title") == "Brinemere version 4.1", "the title is Brinemere version 4.1")
    first = browser.evaluate("brinemere.firstFrameMs()")
    print("      first drawn frame %.0f ms after navigation start" % first)
    size = browser.evaluate("[canvas.width, canvas.height]")
    holder = browser.evaluate("(() => { const b = pool.getBoundingClientRect(); return [b.width, b.height]; })()")
    check(size == [max(484, int(holder[0])), max(461, int(holder[1]))],
          "the canvas fills its place (%s for %s)" % (size, holder))

    colours = canvas_colours(browser)
    check(rgb555_on_canvas(*WATER) in colours, "the water colour is on the canvas")
    paddlet = [c for c in PART_COLOURS if rgb555_on_canvas(*c) in colours]
    check(len(paddlet) >= 1, "paddlet colours are on the canvas (%d of the six part colours)" % len(paddlet))

    shot = browser.call("Page.captureScreenshot", format="png")
    with open(os.path.join(out, "web_page_screenshot.png"), "wb") as f:
        f.write(base64.b64decode(shot["data"]))

    # The Pool menu, then Froggies: a fresh start, so the clock starts over.
    wait_frames(browser, 5)
    before = browser.evaluate("brinemere.time()")
    click(browser, *POOL_MENU)
    wait_frames(browser, 12)
    click(browser, *FROGGIES)
    wait_frames(browser, 3)
    after = browser.evaluate("brinemere.time()")
    check(before > 5 and after < before, "Pool and Froggies start a fresh pool (clock %d then %d)" % (before, after))

    # ] three times: 8x; [ three times back to 1x. P opens the Pool panel, which pauses.
    for _ in range(3):
        press_key(browser, "]", "BracketRight", 221)
    wait_frames(browser, 2)
    check(browser.evaluate("brinemere.speed()") == 8, "] three times runs at 8x")
    for _ in range(3):
        press_key(browser, "[", "BracketLeft", 219)
    wait_frames(browser, 2)
    check(browser.evaluate("brinemere.speed()") == 1, "[ three times goes back to 1x")
    press_key(browser, "p", "KeyP", 80)
    wait_frames(browser, 3)
    paused = browser.evaluate("brinemere.time()")
    wait_frames(browser, 10)
    check(browser.evaluate("brinemere.time()") == paused, "P opens the Pool panel and the pool pauses")
    click(browser, *FROGGIES)
    wait_frames(browser, 10)
    check(browser.evaluate("brinemere.time()") > 3, "Froggies in the panel the key opened runs the pool again")

    # Reload: the page's autosave on leaving brings the pool back.
    wait_frames(browser, 30)
    left_at = browser.evaluate("brinemere.time()")
    browser.reload()
    browser.wait_for("window.brinemere && brinemere.drawnFrames() >= 3", 60, "frames after the reload")
    back_at = browser.evaluate("brinemere.time()")
    check(back_at >= left_at, "after a reload the clock goes on (%d before, %d after)" % (left_at, back_at))

    # A pool saved by the Linux CLI, opened from the computer.
    uploaded = os.path.join(work, "from_cli.brm")
    subprocess.run([cli, "run", "--seed", "7", "--frames", "2000", "--save", uploaded], check=True,
                   stderr=subprocess.DEVNULL)
    document = browser.call("DOM.getDocument")
    chooser = browser.call("DOM.querySelector", nodeId=document["root"]["nodeId"], selector="#open")
    browser.call("DOM.setFileInputFiles", nodeId=chooser["nodeId"], files=[uploaded])
    browser.wait_for("document.getElementById('status').textContent.startsWith('Opened')", 30, "the opened pool")
    wait_frames(browser, 3)
    loaded_time = browser.evaluate("brinemere.time()")
    check(2000 <= loaded_time < 2000 + 200, "the CLI's pool runs in the page (clock %d)" % loaded_time)

    # A damaged file is refused and the running pool kept.
    damaged = os.path.join(work, "damaged.brm")
    with open(uploaded, "rb") as f:
        data = f.read()
    with open(damaged, "wb") as f:
        f.write(data[: len(data) // 2])
    browser.call("DOM.setFileInputFiles", nodeId=chooser["nodeId"], files=[damaged])
    browser.wait_for("document.getElementById('status').textContent.includes('not loaded')", 30, "the refusal")
    wait_frames(browser, 3)
    check(browser.evaluate("brinemere.time()") >= loaded_time, "a damaged file leaves the running pool")
    wait_frames(browser, 10)  # the panel shows its message once its opening is over (seventh frame)
    shot = browser.call("Page.captureScreenshot", format="png")
    with open(os.path.join(out, "web_page_refused_file.png"), "wb") as f:
        f.write(base64.b64decode(shot["data"]))


def test_seeded_runs(browser, base, cli, work):
    for seed, scheme, frames in SEED_CASES:
        saved = os.path.join(work, "seed_%d.brm" % seed)
        command = [cli, "run", "--seed", str(seed), "--frames", str(frames), "--save", saved]
        query = "?seed=%d&frames=%d" % (seed, frames)
        if scheme:
            command += ["--scheme", scheme]
            query += "&scheme=" + scheme
        subprocess.run(command, check=True, stderr=subprocess.DEVNULL)
        with open(saved, "rb") as f:
            expected = f.read()
        open_page(browser, base, query)
        got = hook_bytes(browser, "the seeded run " + query)
        at = first_difference(got, expected)
        check(at < 0, "seed %d %s %d frames: the page's pool equals the CLI's (%d bytes%s)" %
              (seed, scheme or "", frames, len(expected), "" if at < 0 else ", first difference at byte %d" % at))


# Clock readings on both sides of 2^31: a 32-bit `long` once turned the second into a negative
# number in the session's head.
SESSION_CLOCKS = (1234567890, 4000000000)


def test_replay(browser, base, app, cli, page, work):
    for clock in SESSION_CLOCKS:
        session = linux_window.record_linux_session(app, cli, work, clock, "linux_%d" % clock)
        with open(session, "rb") as f:
            lines = f.read().split(b"\n")
        kinds = [line.split(b" ")[0] for line in lines if len(line) < 80]
        check(lines[1] == b"clock %d" % clock and kinds.count(b"p") >= 2 and kinds.count(b"k") >= 5 and
              kinds.count(b"f") >= 30,
              "the Linux window recorded the clock, clicks, keys and frames (%s, %d presses, %d keys, %d frames)" %
              (lines[1].decode(), kinds.count(b"p"), kinds.count(b"k"), kinds.count(b"f")))
        replayed = os.path.join(work, "replayed_%d.brm" % clock)
        subprocess.run([cli, "replay", session, "--save", replayed], check=True, stdout=subprocess.DEVNULL)
        with open(replayed, "rb") as f:
            expected = f.read()
        served = os.path.join(page, "web_test.session")
        shutil.copyfile(session, served)
        open_page(browser, base, "?replay=web_test.session")
        got = hook_bytes(browser, "the replay")
        at = first_difference(got, expected)
        check(at < 0, "the Linux window's session at clock %d replayed in the page ends with the CLI replay's pool "
              "(%d bytes%s)" % (clock, len(expected), "" if at < 0 else ", first difference at byte %d" % at))


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    page, app, cli, out = (os.path.abspath(a) for a in sys.argv[1:])
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="brinemere-web-test-")
    server, base = devtools.serve(page)
    browser = devtools.Browser()
    try:
        test_running_page(browser, base, cli, out, work)
        test_seeded_runs(browser, base, cli, work)
        test_replay(browser, base, app, cli, page, work)
    except Exception as error:  # noqa: BLE001 - any failure ends the test with its reason
        failures.append(str(error))
        print("FAIL  " + str(error))
    finally:
        messages = browser.console_messages()
        browser.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("browser console:\n  " + "\n  ".join(messages[-30:]))
        print("%d check(s) failed" % len(failures))
        return 1
    print("all web page checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
