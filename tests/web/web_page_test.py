#!/usr/bin/env python3
"""The web page in headless Chromium: frames, canvas colours, clicks, keys and the bar's controls,
an uploaded and a dropped CLI pool with its families, a phone (touch and pen drags, pinch, the
bar by touch, downloads that the CLI reads with their families), a sharp screen's unsmoothed
pixels, 30 reloads that keep the pool, the pool's zip (equal to the storage's files, opened
chosen and dropped), the status after families that do not fit and after a full storage, two
tabs on one storage, a storage held at an older version and opened at a newer one, the message
of a page without its program, seeded runs equal to the CLI's pools byte for byte, and a session
recorded in the Linux window replayed in the page to the CLI replay's pool.

    web_page_test.py PAGE_FOLDER BRINEMERE BRINEMERE_CLI OUTPUT_FOLDER
"""

import base64
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import devtools  # noqa: E402
import linux_window  # noqa: E402
from png_region_differs import read_rgb_png  # noqa: E402

# Panel coordinates (the window as the unit square, y upwards), as the window tests click them.
POOL_MENU = (0.085, 0.964)
FROGGIES = (0.304, 0.633)
SAVE_SLOT_2 = (0.421, 0.435)
POOL_OK = (0.290, 0.265)
GRAB_HALF_SIZE = 20  # pool units: a press selects a paddlet whose centre of mass is this close on both axes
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


MINIMUM_BUFFER = (484, 461)  # the desktop window's minimum client area
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
SHARP_SCREEN = {"width": 900, "height": 600, "deviceScaleFactor": 2, "mobile": False}
RELOADS = 30
FAR_CLOCK = 6000  # a pool this old is the second tab's own, well past what the first tab reaches


def canvas_box(browser):
    """The canvas's place on the page (CSS pixels) and its back buffer's size."""
    return browser.evaluate("""(() => { const b = canvas.getBoundingClientRect();
        return {left: b.left, top: b.top, width: b.width, height: b.height,
                buffer: [canvas.width, canvas.height]}; })()""")


def canvas_point(browser, fx, fy):
    box = canvas_box(browser)
    return box["left"] + fx * box["width"], box["top"] + (1 - fy) * box["height"]


def buffer_pixel_on_page(box, x, y):
    """The page point (CSS pixels) at the centre of back-buffer pixel (x, y)."""
    per_css = box["buffer"][0] / box["width"]
    return box["left"] + (x + 0.5) / per_css, box["top"] + (y + 0.5) / per_css


def element_centre(browser, element_id):
    return browser.evaluate("""(() => { const b = document.getElementById('%s').getBoundingClientRect();
        return [b.left + b.width / 2, b.top + b.height / 2]; })()""" % element_id)


def click_element(browser, element_id):
    x, y = element_centre(browser, element_id)
    for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left" if kind != "mouseMoved" else "none",
                     clickCount=1 if kind != "mouseMoved" else 0)


def touch(browser, kind, points):
    browser.call("Input.dispatchTouchEvent", type=kind,
                 touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])


def tap(browser, element_id):
    x, y = element_centre(browser, element_id)
    touch(browser, "touchStart", [(x, y)])
    touch(browser, "touchEnd", [])


def choose_files(browser, paths):
    document = browser.call("DOM.getDocument")
    chooser = browser.call("DOM.querySelector", nodeId=document["root"]["nodeId"], selector="#open")
    browser.call("DOM.setFileInputFiles", nodeId=chooser["nodeId"], files=paths)


def drop_files(browser, paths):
    """Drags the files from outside the page and drops them on the canvas's middle."""
    box = canvas_box(browser)
    x, y = box["left"] + box["width"] / 2, box["top"] + box["height"] / 2
    data = {"items": [], "files": paths, "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        browser.call("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)


def emulate(browser, metrics, touch_screen):
    browser.call("Emulation.setDeviceMetricsOverride", **metrics)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=touch_screen, maxTouchPoints=5)


def stop_emulating(browser):
    browser.call("Emulation.clearDeviceMetricsOverride")
    browser.call("Emulation.setTouchEmulationEnabled", enabled=False)


def save_screenshot(browser, out, name):
    shot = browser.call("Page.captureScreenshot", format="png")
    with open(os.path.join(out, name), "wb") as f:
        f.write(base64.b64decode(shot["data"]))


def status_text(browser):
    return browser.evaluate("document.getElementById('status').textContent")


def wait_downloads(browser, count):
    """Waits until `count` downloads have ended; returns their files, or raises if one failed."""
    paths = []
    while len(paths) < count:
        event = browser.wait_event("Browser.downloadProgress", 60)["params"]
        if event["state"] == "canceled":
            raise AssertionError("a download was cancelled")
        if event["state"] == "completed":
            paths.append(event["filePath"])
    return paths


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


def open_running_page(browser, base, frames=10):
    browser.open(base)
    browser.wait_for("window.brinemere && brinemere.drawnFrames() >= %d" % frames, 60, "%d drawn frames" % frames)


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
    open_running_page(browser, base)
    check(browser.evaluate("document.title") == "Brinemere version 4.1", "the title is Brinemere version 4.1")
    version = subprocess.run([cli, "--version"], check=True, capture_output=True, text=True).stdout.strip()
    shown = browser.evaluate("document.getElementById('version').textContent")
    check(version == "brinemere-cli " + shown and shown.startswith("Brinemere 4.1 (source "),
          "the page shows its version and source revision (%s) as brinemere-cli --version gives them (%s)" %
          (shown, version))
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

    save_screenshot(browser, out, "web_page_screenshot.png")

    # The Pool menu, then Froggies: a fresh start, so the clock starts over.
    wait_frames(browser, 5)
    before = browser.evaluate("brinemere.time()")
    click(browser, *POOL_MENU)
    wait_frames(browser, 12)
    click(browser, *FROGGIES)
    wait_frames(browser, 3)
    after = browser.evaluate("brinemere.time()")
    check(before > 5 and after < before, "Pool and Froggies start a fresh pool (clock %d then %d)" % (before, after))

    # The bar's Faster, then ] twice: 8x (keys still reach the pool after a click on the bar);
    # the bar's Slower, then [ twice: back to 1x. P opens the Pool panel, which pauses.
    click_element(browser, "faster")
    for _ in range(2):
        press_key(browser, "]", "BracketRight", 221)
    wait_frames(browser, 2)
    check(browser.evaluate("[brinemere.speed(), speed.textContent]") == [8, "8x"],
          "the bar's Faster and ] twice run at 8x, and the bar shows 8x")
    click_element(browser, "slower")
    for _ in range(2):
        press_key(browser, "[", "BracketLeft", 219)
    wait_frames(browser, 2)
    check(browser.evaluate("[brinemere.speed(), speed.textContent]") == [1, "1x"],
          "the bar's Slower and [ twice go back to 1x")
    press_key(browser, "p", "KeyP", 80)
    wait_frames(browser, 3)
    paused = browser.evaluate("brinemere.time()")
    wait_frames(browser, 10)
    check(browser.evaluate("brinemere.time()") == paused, "P opens the Pool panel and the pool pauses")
    click(browser, *FROGGIES)
    wait_frames(browser, 10)
    check(browser.evaluate("brinemere.time()") > 3, "Froggies in the panel the key opened runs the pool again")

    # A save to slot 2 through the Pool panel: the status line says what it wrote.
    press_key(browser, "p", "KeyP", 80)
    wait_frames(browser, 8)
    click(browser, *SAVE_SLOT_2)
    wait_frames(browser, 2)
    click(browser, *POOL_OK)
    wait_frames(browser, 2)
    said = status_text(browser)
    check(re.fullmatch(r"Saved slot 2: clock \d+, \d+ paddlets\.", said) is not None and
          browser.evaluate("brinemere.running()") == 1,
          "a save to slot 2 says what it wrote in the status line (%s) and runs the pool again" % said)

    # Space pauses and runs, and so does the bar's Pause/Run, which says what it will do.
    press_key(browser, " ", "Space", 32)
    wait_frames(browser, 3)
    paused = [browser.evaluate("brinemere.time()"), browser.evaluate("document.getElementById('run').textContent")]
    wait_frames(browser, 5)
    still = browser.evaluate("brinemere.time()")
    click_element(browser, "run")
    wait_frames(browser, 5)
    check(paused[1] == "Run" and still == paused[0] and browser.evaluate("brinemere.time()") > still and
          browser.evaluate("document.getElementById('run').textContent") == "Pause",
          "Space pauses the pool (the bar then offers Run) and the bar's Run runs it again")

    # The colours control steps through the families', the species' and the parts' colours, as F does.
    shown = []
    for _ in range(3):
        click_element(browser, "families")
        wait_frames(browser, 2)
        shown.append(browser.evaluate("document.getElementById('families').textContent"))
    check(shown == ["Colours: families", "Colours: species", "Colours: parts"],
          "the bar's colours control steps through families, species and parts (%s)" % shown)

    # A pool saved by the Linux CLI, opened from the computer with its families file.
    uploaded = os.path.join(work, "from_cli.brm")
    subprocess.run([cli, "run", "--seed", "7", "--frames", "2000", "--save", uploaded], check=True,
                   stderr=subprocess.DEVNULL)
    saved_species = json.loads(subprocess.run([cli, "inspect", uploaded], check=True, capture_output=True,
                                              text=True).stdout)["species"]
    choose_files(browser, [uploaded, uploaded + ".families"])
    browser.wait_for("document.getElementById('status').textContent.startsWith('Opened')", 30, "the opened pool")
    # Species a load made of founders would number no more than those alive.
    arisen = browser.evaluate("brinemere.speciesArisen()")
    check(saved_species["kept_with_the_pool"] and saved_species["arisen"] > saved_species["alive"] and
          saved_species["arisen"] <= arisen <= saved_species["arisen"] + 2,
          "the CLI's pool opens in the page with the species its families file keeps (%d arisen in the page, "
          "%d saved, %d of them alive)" % (arisen, saved_species["arisen"], saved_species["alive"]))
    wait_frames(browser, 3)
    loaded_time = browser.evaluate("brinemere.time()")
    check(2000 <= loaded_time < 2000 + 200 and "with its families" in status_text(browser),
          "the CLI's pool runs in the page with its families (clock %d; %s)" % (loaded_time, status_text(browser)))

    # A damaged file is refused and the running pool kept.
    damaged = os.path.join(work, "damaged.brm")
    with open(uploaded, "rb") as f:
        data = f.read()
    with open(damaged, "wb") as f:
        f.write(data[: len(data) // 2])
    choose_files(browser, [damaged])
    browser.wait_for("document.getElementById('status').textContent.includes('not loaded')", 30, "the refusal")
    wait_frames(browser, 3)
    check(browser.evaluate("brinemere.time()") >= loaded_time, "a damaged file leaves the running pool")
    wait_frames(browser, 10)  # the panel shows its message once its opening is over (seventh frame)
    save_screenshot(browser, out, "web_page_refused_file.png")

    # A pool file given as a paddlet file is refused in the paddlet-file panel, under its loading
    # title (mode 1), however the panel was last used.
    not_a_paddlet = os.path.join(work, "pool.dna")
    shutil.copyfile(uploaded, not_a_paddlet)
    choose_files(browser, [not_a_paddlet])
    browser.wait_for("document.getElementById('status').textContent.includes('pool.dna was not loaded')", 30,
                     "the paddlet file's refusal")
    wait_frames(browser, 10)
    check(browser.evaluate("brinemere.paddletFilePanel()") == 1,
          "a refused paddlet file is reported under the loading title (panel mode %s)" %
          browser.evaluate("brinemere.paddletFilePanel()"))
    save_screenshot(browser, out, "web_page_refused_paddlet_file.png")

    # The CLI's pool and its families dropped on the page open as the chooser opens them.
    drop_files(browser, [uploaded, uploaded + ".families"])
    browser.wait_for("document.getElementById('status').textContent.startsWith('Opened from_cli.brm')", 30,
                     "the dropped pool")
    wait_frames(browser, 3)
    dropped_time = browser.evaluate("brinemere.time()")
    check(2000 <= dropped_time < 2000 + 200 and "with its families" in status_text(browser) and
          not browser.evaluate("document.body.classList.contains('dropping')"),
          "the CLI's pool dropped on the page runs with its families (clock %d; %s)" %
          (dropped_time, status_text(browser)))


def view_height(browser):
    left, right, bottom, top = browser.evaluate("brinemere.view()")
    return top - bottom


def pinch(browser, spread_per_step):
    """Two fingers round the canvas's middle, moved apart (or together) in ten steps."""
    box = canvas_box(browser)
    x, y = box["left"] + box["width"] / 2, box["top"] + box["height"] / 2
    a, b = (x - 20, y - 20), (x + 20, y + 20)
    touch(browser, "touchStart", [a, b])
    wait_frames(browser, 1)
    for i in range(1, 11):
        d = spread_per_step * i
        touch(browser, "touchMove", [(a[0] - d, a[1] - d), (b[0] + d, b[1] + d)])
        wait_frames(browser, 1)
    touch(browser, "touchEnd", [])
    wait_frames(browser, 25)  # the view glides to its new size


def pen(browser, kind, point):
    """A pen on the screen: "down", "move" (held down) or "up" at a point."""
    types = {"down": "mousePressed", "move": "mouseMoved", "up": "mouseReleased"}
    browser.call("Input.dispatchMouseEvent", type=types[kind], x=point[0], y=point[1], button="left",
                 buttons=0 if kind == "up" else 1, clickCount=0 if kind == "move" else 1, pointerType="pen")


FINGER = {"down": lambda b, p: touch(b, "touchStart", [p]), "move": lambda b, p: touch(b, "touchMove", [p]),
          "up": lambda b, p: touch(b, "touchEnd", [])}
PEN = {kind: (lambda b, p, kind=kind: pen(b, kind, p)) for kind in ("down", "move", "up")}


def drag_paddlet(browser, slot, pointer):
    """Drags a paddlet with a finger or a pen by (100, -80) CSS pixels; returns how far it moved in
    the pool while the pointer held it (each held frame puts it under the pointer) and how far the
    drag reached in pool units."""
    box = canvas_box(browser)
    _, _, _, across, down = browser.evaluate("brinemere.paddlet(%d)" % slot)
    start = buffer_pixel_on_page(box, across, down)
    pointer["down"](browser, start)
    wait_frames(browser, 2)
    _, x0, y0, _, _ = browser.evaluate("brinemere.paddlet(%d)" % slot)
    end = start
    for i in range(1, 11):
        end = (start[0] + 10 * i, start[1] - 8 * i)
        pointer["move"](browser, end)
        wait_frames(browser, 1)
    wait_frames(browser, 2)
    _, x1, y1, _, _ = browser.evaluate("brinemere.paddlet(%d)" % slot)
    pointer["up"](browser, end)
    units_per_css_pixel = view_height(browser) / box["buffer"][1] * box["buffer"][0] / box["width"]
    return (x1 - x0, y1 - y0), (100 * units_per_css_pixel, 80 * units_per_css_pixel)


def css_per_pool_unit(browser):
    box = canvas_box(browser)
    return 1 / (view_height(browser) / box["buffer"][1] * box["buffer"][0] / box["width"])


def bodies(browser):
    """Every living paddlet: slot, its centre on the page (CSS pixels) and how far its body reaches
    from there (CSS pixels)."""
    box = canvas_box(browser)
    per_unit = css_per_pool_unit(browser)
    return [(slot, buffer_pixel_on_page(box, across, down), browser.evaluate("brinemere.extent(%d)" % slot) * per_unit)
            for slot, _, _, across, down in browser.evaluate("brinemere.paddlets()")]


def clear_of(point, others, room):
    """Whether every body of `others` stays more than `room` CSS pixels from the point."""
    return all(math.dist(point, centre) - extent > room for _, centre, extent in others)


def lone_taps(browser, skip):
    """A paddlet (not `skip`) in the canvas's middle with two taps by it: one 15 CSS pixels off its
    centre that no other body comes within 24 + 6 CSS pixels of, and one 24 + 6 pixels beyond its own
    body that no body at all comes that near. (slot, near tap, far tap), or Nones."""
    box = canvas_box(browser)
    everyone = bodies(browser)
    for slot, (x, y), extent in everyone:
        if slot == skip or not (0.15 < (x - box["left"]) / box["width"] < 0.65 and
                                0.2 < (y - box["top"]) / box["height"] < 0.75):
            continue
        others = [b for b in everyone if b[0] != slot]
        for k in range(8):
            direction = (math.cos(k * math.pi / 4), math.sin(k * math.pi / 4))
            near = (x + 15 * direction[0], y + 15 * direction[1])
            far_off = max(extent + 30, 40)
            far = (x + far_off * direction[0], y + far_off * direction[1])
            if clear_of(near, others, 30) and clear_of(far, everyone, 30):
                return slot, near, far
    return None, None, None


def test_finger_reach(browser):
    """A tap 15 CSS pixels off a paddlet's centre of mass selects it, where the grab alone (20 pool
    units round the centre) would not reach; a tap farther than 24 CSS pixels from every body
    selects nothing."""
    for _ in range(60):  # zoomed out until 15 CSS pixels are well over the grab's 20 units
        if 15 / css_per_pool_unit(browser) > 2 * GRAB_HALF_SIZE:
            break
        press_key(browser, "-", "Minus", 189)
        wait_frames(browser, 2)
    wait_frames(browser, 25)
    reach_units = 15 / css_per_pool_unit(browser)
    press_key(browser, " ", "Space", 32)  # paused, the pool stands still while the taps are chosen
    wait_frames(browser, 2)
    selected = browser.evaluate("brinemere.selected()")
    slot, near, far = lone_taps(browser, selected)
    press_key(browser, " ", "Space", 32)  # a paused pool is not drawn, and taps on it select nothing
    check(slot is not None, "a paddlet with a tap 15 CSS pixels off that only its body is near")
    if slot is None:
        return
    for point, selects in ((far, False), (near, True)):
        touch(browser, "touchStart", [point])
        wait_frames(browser, 1)
        touch(browser, "touchEnd", [])
        wait_frames(browser, 2)
        now = browser.evaluate("brinemere.selected()")
        if selects:
            check(now == slot, "a tap 15 CSS pixels (%.0f pool units) off a paddlet's centre of mass selects it "
                  "(slot %d, selected %d)" % (reach_units, slot, now))
        else:
            check(now == selected, "a tap beyond a finger's reach of every body selects nothing (selected %d, "
                  "was %d)" % (now, selected))


def test_bigger_and_smaller(browser, out):
    """The bar's Smaller shows each buffer pixel on one device pixel (a larger buffer), Bigger on two
    again; a third device pixel would make the buffer narrower than the minimum, so Bigger stops."""
    start = [browser.evaluate("brinemere.scale()"), browser.evaluate("brinemere.bufferSize()")]
    tap(browser, "smaller")
    wait_frames(browser, 2)
    smaller = [browser.evaluate("brinemere.scale()"), browser.evaluate("brinemere.bufferSize()")]
    tap(browser, "bigger")
    wait_frames(browser, 2)
    bigger = [browser.evaluate("brinemere.scale()"), browser.evaluate("brinemere.bufferSize()")]
    tap(browser, "bigger")
    wait_frames(browser, 2)
    biggest = [browser.evaluate("brinemere.scale()"), browser.evaluate("brinemere.bufferSize()")]
    # (The heights follow the bar, whose status line wraps with what it says.)
    check(start[0] == 2 and smaller[0] == 1 and smaller[1][0] == 2 * start[1][0] and bigger[0] == 2 and
          bigger[1][0] == start[1][0] and biggest[0] == 2 and biggest[1][0] == start[1][0] and
          biggest[1][0] >= MINIMUM_BUFFER[0],
          "on the phone Smaller and Bigger step the device pixels a buffer pixel covers (%s, %s, %s, %s)" %
          (start, smaller, bigger, biggest))
    tap(browser, "run")
    wait_frames(browser, 3)
    check(browser.evaluate("[brinemere.running(), document.getElementById('run').textContent]") == [0, "Run"], "the bar's Pause pauses by touch")
    save_screenshot(browser, out, "web_page_phone_paused.png")
    tap(browser, "run")
    wait_frames(browser, 2)
    check(browser.evaluate("brinemere.running()") == 1, "the bar's Run runs the pool again by touch")


def test_phone(browser, base, cli, out, work):
    """A phone of 390 x 844 CSS pixels at scale factor 3 with touch. The paddlet dragged and
    downloaded is one opened from a file, born at the view's centre."""
    genome_file = os.path.join(work, "opened.dna")
    subprocess.run([cli, "extract", os.path.join(work, "from_cli.brm"), "--slot", "0", "--out", genome_file],
                   check=True, stdout=subprocess.DEVNULL)
    with open(genome_file, "rb") as f:
        opened_genome = f.read()
    emulate(browser, PHONE, True)
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads, eventsEnabled=True)
    open_running_page(browser, base)
    box = canvas_box(browser)
    page = browser.evaluate("""[innerWidth, bar.getBoundingClientRect().top,
        bar.scrollWidth <= bar.clientWidth,
        document.getElementById('status').scrollWidth <= document.getElementById('status').clientWidth]""")
    check(box["buffer"][0] >= MINIMUM_BUFFER[0] and box["buffer"][1] >= MINIMUM_BUFFER[1] and box["left"] == 0 and
          abs(box["width"] - page[0]) < 1 and box["top"] + box["height"] <= page[1] + 0.5 and page[2] and page[3],
          "on the phone the canvas (%dx%d pixels in %.1fx%.1f CSS) fills the width above the bar, and the bar's "
          "text is not cut" % (box["buffer"][0], box["buffer"][1], box["width"], box["height"]))

    # Fingers apart zoom in (a smaller view), together zoom out.
    before = view_height(browser)
    pinch(browser, 8)
    closer = view_height(browser)
    pinch(browser, -1.5)
    farther = view_height(browser)
    check(closer < 0.8 * before and farther > 1.25 * closer,
          "a pinch zooms in and out (view height %.0f, %.0f, %.0f)" % (before, closer, farther))

    # The pinch stopped the view's tracking, so the view stands still and the paddlet's move in
    # the pool is the drag's.
    choose_files(browser, [genome_file])
    browser.wait_for("document.getElementById('status').textContent.startsWith('Opened')", 30, "the opened paddlet")
    slot = browser.evaluate("brinemere.selected()")
    for name, pointer in (("touch", FINGER), ("pen", PEN)):
        moved, dragged = drag_paddlet(browser, slot, pointer)
        check(abs(moved[0] - dragged[0]) < 0.05 * dragged[0] and abs(moved[1] - dragged[1]) < 0.05 * dragged[1],
              "a %s drag moves a paddlet by the drag (%.1f, %.1f pool units for %.1f, %.1f)" %
              (name, *moved, *dragged))

    tap(browser, "faster")
    wait_frames(browser, 2)
    faster = browser.evaluate("[brinemere.speed(), speed.textContent]")
    tap(browser, "slower")
    wait_frames(browser, 2)
    check(faster == [2, "2x"] and browser.evaluate("brinemere.speed()") == 1,
          "the bar's Faster and Slower work by touch (%s, then %dx)" % (faster, browser.evaluate("brinemere.speed()")))
    save_screenshot(browser, out, "web_page_phone.png")

    # The opened paddlet is the selected one: its genome, then the pool with its families.
    tap(browser, "download-paddlet")
    [paddlet] = wait_downloads(browser, 1)
    clock = browser.evaluate("brinemere.time()")
    tap(browser, "download")
    [zipped] = wait_downloads(browser, 1)
    names, pool = unzip_pool(zipped, os.path.join(work, "phone_unzipped"))
    with open(paddlet, "rb") as f:
        genome = f.read()
    with open(pool, "rb") as f:
        pool_bytes = f.read()
    check(os.path.basename(paddlet) == "brinemere_paddlet.dna" and genome == opened_genome and genome in pool_bytes,
          "Download paddlet gives the selected paddlet's genome (the file it was opened from)")
    inspected = json.loads(subprocess.run([cli, "inspect", pool], check=True, capture_output=True, text=True).stdout)
    check(os.path.basename(zipped) == "brinemere_pool.zip" and names == POOL_ZIP_NAMES and
          inspected["families"] is not None and inspected["species"]["kept_with_the_pool"] and
          clock <= inspected["time"] <= clock + 100,
          "Download pool gives one zip (%s, holding %s) whose pool (clock %d) loads in brinemere-cli inspect with "
          "its families and species (%s, %s)" % (os.path.basename(zipped), names, inspected["time"],
                                                 inspected["families"], inspected["species"]))
    browser.call("Browser.setDownloadBehavior", behavior="default")
    test_finger_reach(browser)
    test_bigger_and_smaller(browser, out)
    stop_emulating(browser)


POOL_ZIP_NAMES = ["brinemere_pool.brm", "brinemere_pool.brm.families"]


def unzip_pool(path, folder):
    """The sorted names in a downloaded zip, and the path of its pool once unzipped into `folder`."""
    with zipfile.ZipFile(path) as archive:
        names = sorted(archive.namelist())
        archive.extractall(folder)
    return names, os.path.join(folder, "brinemere_pool.brm")


def edge_pixels_match(canvas_row, picture_row, factor):
    """Where two neighbours of a canvas row differ (an edge), the picture's pixels are each the
    canvas pixel's own colour, `factor` to a side, with no colour between them. Returns the
    edges compared and the edges that matched."""
    compared = matched = 0
    for x in range(1, len(canvas_row) - 2):
        if canvas_row[x] == canvas_row[x + 1]:
            continue
        compared += 1
        expected = [canvas_row[x - 1 + i // factor] for i in range(4 * factor)]
        shown = [tuple(picture_row[3 * p:3 * p + 3]) for p in range((x - 1) * factor, (x + 3) * factor)]
        matched += shown == expected
    return compared, matched


def test_sharp_screen(browser, base, out, work):
    """A desktop screen at scale factor 2: each back-buffer pixel is a 2 x 2 block of one colour."""
    emulate(browser, SHARP_SCREEN, False)
    open_running_page(browser, base)
    press_key(browser, "p", "KeyP", 80)  # the Pool panel, whose edges stand still
    wait_frames(browser, 12)
    box = canvas_box(browser)
    row = box["buffer"][1] * 3 // 4  # through the Pool panel's buttons
    read_row = """(() => { const d = canvas.getContext('2d').getImageData(0, %d, canvas.width, 1).data;
        const row = []; for (let i = 0; i < d.length; i += 4) row.push([d[i], d[i + 1], d[i + 2]]); return row; })()"""
    before = [tuple(p) for p in browser.evaluate(read_row % row)]
    shot = browser.call("Page.captureScreenshot", format="png",
                        clip={"x": box["left"], "y": box["top"] + row, "width": box["width"], "height": 1, "scale": 1})
    after = [tuple(p) for p in browser.evaluate(read_row % row)]
    picture = os.path.join(work, "sharp_row.png")
    with open(picture, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    _, _, rows = read_rgb_png(picture)
    steady = [p if p == q else None for p, q in zip(before, after)]  # pixels that did not change meanwhile
    compared, matched = edge_pixels_match(steady, rows[0], 2)
    check(box["buffer"] == [int(box["width"]), int(box["height"])] and compared >= 10 and matched == compared,
          "at scale factor 2 the canvas (%dx%d pixels in %gx%g CSS) is not smoothed: %d of %d panel edges are "
          "sharp 2 x 2 blocks" % (*box["buffer"], box["width"], box["height"], matched, compared))
    save_screenshot(browser, out, "web_page_sharp_screen.png")
    stop_emulating(browser)


# The saves in the page's storage, as [number, clock] of each of its two generations (or null).
STORED_SAVES = """new Promise(function (resolve, reject) {
    const request = indexedDB.open('brinemere');
    request.onerror = function () { reject(request.error); };
    request.onsuccess = function () {
        const transaction = request.result.transaction('generations', 'readonly');
        const store = transaction.objectStore('generations');
        const reads = [store.get(0), store.get(1)];
        transaction.oncomplete = function () {
            request.result.close();
            resolve(reads.map(function (r) { return r.result ? [r.result.number, r.result.clock] : null; }));
        };
    };
})"""


def newest_stored_clock(browser):
    saves = [save for save in browser.evaluate(STORED_SAVES, await_promise=True) if save]
    return max(saves)[1] if saves else None


def test_reloads(browser, base):
    """Reloads at random moments of a running pool, some with a save under way: each continues from
    the newest save in storage (read there by the test), no older than the last save the page saw
    completed."""
    open_running_page(browser, base)
    browser.wait_for("brinemere.keepsPool()", 30, "the page keeping the pool")
    restored = browser.evaluate("brinemere.lastSave() ? brinemere.lastSave().number : 0")
    browser.evaluate("brinemere.keepPool()")
    [saved] = browser.wait_for("brinemere.lastSave() && brinemere.lastSave().number > %d && [brinemere.lastSave().clock]"
                               % restored, 30, "a completed save")
    saved_text = browser.evaluate("document.getElementById('saved').textContent")
    check(saved_text.startswith("Last saved at") and ("clock %d" % saved) in saved_text,
          "the status line says when the last save completed (%s)" % saved_text)
    moments = random.Random(32)
    problems = []
    for i in range(RELOADS):
        wait_frames(browser, moments.randint(0, 40))
        if moments.random() < 0.5:
            browser.evaluate("brinemere.keepPool()")
        completed = browser.evaluate("brinemere.lastSave().clock")
        browser.reload()
        browser.wait_for("window.brinemere && brinemere.drawnFrames() >= 1", 60, "a frame after reload %d" % i)
        start = browser.evaluate("brinemere.startClock")
        stored = newest_stored_clock(browser)
        if stored is None or start != stored or start < completed:
            problems.append("reload %d: last completed save at clock %d, newest stored at %s, came back at clock %d" %
                            (i, completed, stored, start))
    check(not problems, "%d reloads each continue from the newest save, never older than the last completed "
          "one%s" % (RELOADS, "".join("\n      " + p for p in problems)))


# The files of the newest generation in the page's storage, as {name: base64}.
STORED_FILES = """new Promise(function (resolve, reject) {
    const request = indexedDB.open('brinemere');
    request.onerror = function () { reject(request.error); };
    request.onsuccess = function () {
        const transaction = request.result.transaction('generations', 'readonly');
        const store = transaction.objectStore('generations');
        const reads = [store.get(0), store.get(1)];
        transaction.oncomplete = function () {
            request.result.close();
            const records = reads.map(function (r) { return r.result; }).filter(Boolean);
            records.sort(function (a, b) { return b.number - a.number; });
            const files = {};
            for (const name of Object.keys(records[0].files)) {
                let text = '';
                for (const byte of records[0].files[name]) text += String.fromCharCode(byte);
                files[name] = btoa(text);
            }
            resolve(files);
        };
    };
})"""


def stored_files(browser):
    return {name: base64.b64decode(data) for name, data in browser.evaluate(STORED_FILES, await_promise=True).items()}


def save_now(tab):
    """Asks the page to save once it keeps the pool (a reloaded page may wait a moment for its
    previous page's lock) and the saves under way are over, and waits until that save has
    completed; returns its [number, clock]."""
    tab.wait_for("brinemere.keepsPool() && brinemere.savesUnderWay() === 0", 30, "the saves under way")
    before = tab.evaluate("brinemere.lastSave() ? brinemere.lastSave().number : 0")
    tab.evaluate("brinemere.keepPool()")
    return tab.wait_for("brinemere.savesUnderWay() === 0 && brinemere.lastSave() && "
                        "brinemere.lastSave().number > %d && [brinemere.lastSave().number, brinemere.lastSave().clock]"
                        % before, 30, "a completed save")


def test_pool_zip(browser, base, work):
    """Download pool gives one zip holding the pool and its families byte for byte as the storage
    keeps them (the pool paused, so both saves are of one state); that zip, chosen or dropped,
    opens the pool with its families; a damaged zip is refused."""
    downloads = os.path.join(work, "zip_downloads")
    os.makedirs(downloads)
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads, eventsEnabled=True)
    open_running_page(browser, base)
    press_key(browser, "p", "KeyP", 80)  # the Pool panel pauses the pool
    wait_frames(browser, 3)
    paused = browser.evaluate("brinemere.time()")
    save_now(browser)
    stored = stored_files(browser)
    click_element(browser, "download")
    [zipped] = wait_downloads(browser, 1)
    browser.call("Browser.setDownloadBehavior", behavior="default")
    with zipfile.ZipFile(zipped) as archive:
        inside = {name: archive.read(name) for name in archive.namelist()}
    check(sorted(inside) == POOL_ZIP_NAMES and
          inside["brinemere_pool.brm"] == stored["recent_pool_version_4.brm"] and
          inside["brinemere_pool.brm.families"] == stored["recent_pool_version_4.brm.families"] and
          "brinemere_pool.zip" in status_text(browser) and "Unzip it" in status_text(browser),
          "Download pool is one zip holding the pool and its families, equal byte for byte to the storage's "
          "(%s; %s)" % (sorted(inside), status_text(browser)))

    press_key(browser, "p", "KeyP", 80)
    wait_frames(browser, 12)
    click(browser, *FROGGIES)  # a fresh pool, so that the zip's pool is seen to come back
    browser.wait_for("brinemere.time() < %d" % min(paused, 100), 30, "a fresh pool")
    for how, give in (("chosen", choose_files), ("dropped", drop_files)):
        give(browser, [zipped])
        text = browser.wait_for("document.getElementById('status').textContent.startsWith('Opened') && "
                                "document.getElementById('status').textContent", 30, "the zip " + how)
        clock = browser.evaluate("brinemere.time()")
        check(text == "Opened brinemere_pool.brm (from brinemere_pool.zip) with its families." and
              paused <= clock < paused + 100,
              "the zip %s opens its pool with its families (clock %d of %d; %s)" % (how, clock, paused, text))
        say_something_else(browser)

    damaged = os.path.join(work, "damaged.zip")
    with open(zipped, "rb") as f:
        data = f.read()
    with open(damaged, "wb") as f:
        f.write(data[: len(data) // 3])
    choose_files(browser, [damaged])
    text = browser.wait_for("document.getElementById('status').textContent.startsWith('damaged.zip') && "
                            "document.getElementById('status').textContent", 30, "the damaged zip's refusal")
    check("could not be unzipped" in text, "a damaged zip is refused: " + text)


def say_something_else(browser):
    """Clears the status line so that the next message is seen to arrive."""
    browser.evaluate("document.getElementById('status').textContent = ''")


def test_messages(browser, base, page_folder, cli, work):
    """What the status line says of a pool whose families file does not fit it, and of a save
    that the storage refused for want of room."""
    good = os.path.join(work, "messages.brm")
    subprocess.run([cli, "run", "--seed", "9", "--frames", "300", "--save", good], check=True,
                   stderr=subprocess.DEVNULL)
    with open(good, "rb") as f:
        pool = f.read()
    with open(good + ".families", "rb") as f:
        families = f.read()
    changed = bytearray(pool)
    changed[16 + 48] ^= 1  # the first paddlet's energy, in its last bit: a pool that still loads
    cases = [  # (what, pool bytes, families bytes, words the status must hold, words it must not)
        ("a changed pool with its own families", bytes(changed), families,
         "was written with other pool bytes", "not its families file"),
        ("a pool with a damaged families file", pool, families[: len(families) // 2],
         "ignoring the damaged families file", "not its families file"),
    ]
    open_running_page(browser, base)
    for i, (what, pool_bytes, families_bytes, said, unsaid) in enumerate(cases):
        path = os.path.join(work, "message_%d.brm" % i)
        with open(path, "wb") as f:
            f.write(pool_bytes)
        with open(path + ".families", "wb") as f:
            f.write(families_bytes)
        say_something_else(browser)
        choose_files(browser, [path, path + ".families"])
        text = browser.wait_for("document.getElementById('status').textContent", 30, what)
        check(text.startswith("Opened") and said in text and unsaid not in text, "%s: %s" % (what, text))

    # The storage's room for this site below what it holds: the next save is aborted. (A page
    # of its own origin, whose storage has had no write yet: the browser checks the room left
    # afresh at the first one.)
    server, other_base = devtools.serve(page_folder)
    origin = other_base.rstrip("/")
    try:
        open_running_page(browser, other_base)
        browser.call("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=1)
        clock = browser.evaluate("brinemere.keepPool(), brinemere.time()")
        text = browser.wait_for("document.getElementById('status').textContent.includes('full') && "
                                "document.getElementById('status').textContent", 30, "the refused save")
        check("did not fit" in text and "is kept in this browser" not in text and
              "A save did not reach" in browser.evaluate("document.getElementById('saved').textContent"),
              "a save refused for want of room says so (save at clock %d): %s" % (clock, text))
        browser.call("Storage.overrideQuotaForOrigin", origin=origin)
        refused = status_text(browser)
        browser.evaluate("brinemere.keepPool()")
        text = browser.wait_for("document.getElementById('status').textContent !== %s && "
                                "document.getElementById('status').textContent" % json.dumps(refused), 30,
                                "the status after a save with room again")
        check(text.startswith("Saved in this browser again"), "with room again, the next save says so: " + text)
    finally:
        browser.open("about:blank")
        server.shutdown()


def stored_saves(tab):
    return [save for save in tab.evaluate(STORED_SAVES, await_promise=True) if save]


def open_pool_in(tab, path):
    say_something_else(tab)
    choose_files(tab, [path, path + ".families"])
    tab.wait_for("document.getElementById('status').textContent.startsWith('Opened')", 30, "the opened pool")


def test_two_tabs(browser, base, cli, work):
    """Two tabs of one browser on one storage: the first keeps the pool, the second says that it
    does not and its saves never reach the storage; a reload of the first comes back at its last
    save, and each tab takes over when the one keeping the pool goes."""
    near, far = os.path.join(work, "tab_a.brm"), os.path.join(work, "tab_b.brm")
    for path, frames in ((near, 0), (far, FAR_CLOCK)):
        subprocess.run([cli, "run", "--seed", "3", "--frames", str(frames), "--save", path], check=True,
                       stderr=subprocess.DEVNULL)
    browser.open("about:blank")  # the first tab's page lets go of the storage
    a = browser.new_tab()
    open_running_page(a, base)
    a.wait_for("brinemere.keepsPool()", 30, "tab A keeping the pool")
    open_pool_in(a, near)  # tab A runs from clock 0, tab B beyond FAR_CLOCK
    b = browser.new_tab()
    open_running_page(b, base)
    text = status_text(b)
    check(not b.evaluate("brinemere.keepsPool()") and text.startswith("Another tab of this page keeps the pool"),
          "a second tab says that it does not keep the pool: " + text)
    open_pool_in(b, far)
    check("This tab does not save it" in status_text(b), "a pool opened there is said not to be kept: " +
          status_text(b))

    first = save_now(a)
    b.evaluate("brinemere.keepPool()")
    wait_frames(b, 3)
    b.evaluate("brinemere.keepPool()")
    last = save_now(a)  # after B's asks: any save of B's would be in the storage by now
    saves = stored_saves(a)
    told = b.wait_for("document.getElementById('saved').textContent.includes('clock %d') && "
                      "document.getElementById('saved').textContent" % last[1], 30, "tab B told of A's save")
    check(sorted(saves) == sorted([first, last]) and last[0] == first[0] + 1 and last[1] < FAR_CLOCK,
          "the storage keeps tab A's saves, numbered one after the other, and none of tab B's (%s; A saved %s "
          "and %s; B: %s)" % (saves, first, last, told))

    a.reload()
    a.wait_for("window.brinemere && brinemere.drawnFrames() >= 1", 60, "tab A after its reload")
    start = a.evaluate("brinemere.startClock")
    newest = max(stored_saves(a))
    check(start == newest[1] and last[1] <= start < FAR_CLOCK,
          "a reload of tab A comes back at its last save (clock %d; its last save seen at %d, the newest stored "
          "%s)" % (start, last[1], newest))

    # The reload's old page went away: tab B took the pool over from its last save.
    b.wait_for("brinemere.keepsPool()", 30, "tab B taking over")
    text = status_text(b)
    clock = b.evaluate("brinemere.time()")
    check(text.startswith("This tab now keeps the pool") and ("clock %d" % newest[1]) in text and
          newest[1] <= clock < FAR_CLOCK,
          "when tab A's page goes, tab B takes over from A's last save (clock %d): %s" % (clock, text))
    check(not a.evaluate("brinemere.keepsPool()") and status_text(a).startswith("Another tab"),
          "the reloaded tab A now says that it does not keep the pool: " + status_text(a))
    taken = save_now(b)
    check(max(stored_saves(b)) == taken and taken[0] == newest[0] + 1,
          "tab B's saves now reach the storage, numbered after A's (%s after %s)" % (taken, newest))

    b.close_tab()
    a.wait_for("brinemere.keepsPool()", 30, "tab A taking over")
    text = status_text(a)
    newest = max(stored_saves(a))  # B's last save, at its closing or the one above
    check(text.startswith("This tab now keeps the pool") and ("clock %d" % newest[1]) in text and
          newest[0] >= taken[0],
          "closing tab B lets tab A take over from B's last save (%s): %s" % (newest, text))
    a.close_tab()


def test_saves_without_locks(browser, base, cli, work):
    """In a browser without the lock every tab saves: each save still takes the number after the
    newest stored one and writes over the other generation, whichever tab saves."""
    far = os.path.join(work, "tab_b.brm")  # made by the two-tab test, at FAR_CLOCK
    tabs = []
    for _ in range(2):
        tab = browser.new_tab()
        tab.call("Page.addScriptToEvaluateOnNewDocument", source="delete Navigator.prototype.locks;")
        open_running_page(tab, base)
        tabs.append(tab)
    a, b = tabs
    open_pool_in(b, far)
    first = save_now(a)
    second = save_now(b)
    third = save_now(a)
    saves = stored_saves(a)
    check(second[0] == first[0] + 1 and third[0] == second[0] + 1 and second[1] >= FAR_CLOCK > third[1] and
          sorted(saves) == sorted([second, third]),
          "without the lock, saves of two tabs are numbered one after the other and never share a generation "
          "(A %s, B %s, A %s; stored %s)" % (first, second, third, saves))
    for tab in tabs:
        tab.close_tab()


OLD_STORAGE = """new Promise(function (resolve, reject) {
    const deleting = indexedDB.deleteDatabase('brinemere');
    deleting.onerror = function () { reject(deleting.error); };
    deleting.onsuccess = function () {
        const request = indexedDB.open('brinemere', 1);
        request.onupgradeneeded = function () {
            const store = request.result.createObjectStore('files');
            for (const [name, data] of Object.entries(%s))
                store.put(Uint8Array.from(atob(data), function (c) { return c.charCodeAt(0); }), name);
        };
        request.onerror = function () { reject(request.error); };
        request.onsuccess = function () { window.held = request.result; resolve(request.result.version); };
    };
})"""

NEWER_STORAGE = """new Promise(function (resolve, reject) {
    const request = indexedDB.open('brinemere', 3);
    request.onblocked = function () { window.newerBlocked = true; };
    request.onerror = function () { reject(request.error); };
    request.onsuccess = function () {
        window.held = request.result;
        const transaction = request.result.transaction('generations', 'readonly');
        const reads = [transaction.objectStore('generations').get(0), transaction.objectStore('generations').get(1)];
        transaction.oncomplete = function () {
            resolve(reads.map(function (r) { return r.result ? r.result.number : 0; }));
        };
    };
})"""


def test_storage_versions(browser, base, cli, work):
    """A tab that holds the storage open at the first page's version keeps the page from upgrading
    it: the page runs meanwhile without saving and says why, and when that tab lets go the page
    goes on from the pool kept there. A newer version's opening makes the page save and let go."""
    kept = os.path.join(work, "first_store.brm")
    subprocess.run([cli, "run", "--seed", "11", "--frames", "1500", "--save", kept], check=True,
                   stderr=subprocess.DEVNULL)
    files = {}
    for name in ("recent_pool_version_4.brm", "recent_pool_version_4.brm.families"):
        with open(kept + name[len("recent_pool_version_4.brm"):], "rb") as f:
            files[name] = base64.b64encode(f.read()).decode()
    browser.open("about:blank")
    old = browser.new_tab()
    old.open(base + "favicon.svg")  # the page's origin, without the page
    check(old.evaluate(OLD_STORAGE % json.dumps(files), await_promise=True) == 1,
          "a tab holds the storage open at version 1, with a pool kept one file a key")
    page = browser.new_tab()
    open_running_page(page, base)
    text = status_text(page)
    check(page.evaluate("notice.hidden") and "older version of this page" in text,
          "the page runs while the older connection blocks its storage, and says so: " + text)

    old.evaluate("held.close()")
    text = page.wait_for("document.getElementById('status').textContent.startsWith('This tab now keeps') && "
                         "document.getElementById('status').textContent", 30, "the page taking its storage")
    clock = page.evaluate("brinemere.time()")
    check(1500 <= clock < 1500 + 300 and "clock 1500" in text,
          "once the older connection closed, the page goes on from the pool kept there (clock %d): %s" % (clock, text))
    before = save_now(page)

    numbers = old.evaluate(NEWER_STORAGE, await_promise=True)
    text = page.wait_for("document.getElementById('status').textContent.startsWith('A newer version') && "
                         "document.getElementById('status').textContent", 30, "the page letting go")
    last = page.wait_for("brinemere.savesUnderWay() === 0 && brinemere.lastSave().number", 30, "the last save")
    check(not old.evaluate("window.newerBlocked === true") and max(numbers) == last and last == before[0] + 1,
          "a newer version's opening is not kept waiting: the page saved (save %d after %d), let go and says "
          "so: %s" % (last, before[0], text))
    old.evaluate("held.close()")
    page.close_tab()
    old.evaluate("""new Promise(function (resolve) {
        const deleting = indexedDB.deleteDatabase('brinemere');
        deleting.onsuccess = deleting.onerror = function () { resolve(true); };
    })""", await_promise=True)
    old.close_tab()


def test_failures(browser, page, out, work):
    """The page without its .wasm, and a browser without WebAssembly, say so in the page."""
    folder = os.path.join(work, "without_wasm")
    os.makedirs(folder)
    for name in os.listdir(page):
        if name != "brinemere.wasm" and os.path.isfile(os.path.join(page, name)):
            shutil.copy(os.path.join(page, name), folder)
    server, base = devtools.serve(folder)
    try:
        browser.open(base)
        text = browser.wait_for("notice.className === 'failure' && !notice.hidden && notice.textContent", 60,
                                "the message of a page without its .wasm")
        check("brinemere.wasm" in text and "reload" in text, "a page without its .wasm says so: " + text)
        check(browser.evaluate("Array.from(document.querySelectorAll('#bar button, #bar input'))"
                               ".every(function (c) { return c.disabled; }) && "
                               "document.querySelector('#bar label.button').classList.contains('disabled')"),
              "a page without its .wasm disables every control of the bar, Open... among them")
        save_screenshot(browser, out, "web_page_without_wasm.png")
        hide = browser.call("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")
        try:
            browser.open(base)
            text = browser.wait_for("notice.className === 'failure' && notice.textContent", 60,
                                    "the message of a browser without WebAssembly")
        finally:
            browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=hide["identifier"])
        check("WebAssembly" in text, "a browser without WebAssembly is told so: " + text)
    finally:
        server.shutdown()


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
        test_phone(browser, base, cli, out, work)
        test_sharp_screen(browser, base, out, work)
        test_reloads(browser, base)
        test_pool_zip(browser, base, work)
        test_messages(browser, base, page, cli, work)
        test_two_tabs(browser, base, cli, work)
        test_saves_without_locks(browser, base, cli, work)
        test_storage_versions(browser, base, cli, work)
        test_failures(browser, page, out, work)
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
