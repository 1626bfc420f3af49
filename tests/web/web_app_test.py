#!/usr/bin/env python3
"""The page's site folder as an app, in headless Chromium: Chromium's installability check finds no
error, the page starts with the server gone after a first visit, a new version served later takes
over (its cache replaces the old one), recipe links give brinemere-cli run's pool byte for byte
(the link the CLI prints and the one Share makes are the same), a paddlet link adds that genome,
and a recorded clip is a WebM that ffprobe reads.

    web_app_test.py SITE_FOLDER BRINEMERE_CLI OUTPUT_FOLDER
"""

import base64
import functools
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import devtools  # noqa: E402
from web_page_test import (check, click_element, choose_files, failures, first_difference,  # noqa: E402
                           save_screenshot, status_text, wait_downloads)

RECIPES = [  # (seed, scheme or None, criterion or None, frames)
    (12, None, None, 600),
    (4, "froggies", "big", 300),
    (7, "neighborhoods", "crooked", 200),
]


class ReusableServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True  # the same port (the same origin) serves the site again
    daemon_threads = True


def serve_on(folder, port):
    handler = functools.partial(devtools.QuietHandler, directory=folder)
    server = ReusableServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def stop_serving(server):
    server.shutdown()
    server.server_close()


def open_running(browser, url, frames=10):
    browser.open(url)
    browser.wait_for("window.brinemere && brinemere.drawnFrames() >= %d" % frames, 120, "the running page at " + url)


def worker_cache_names(browser):
    return browser.evaluate("caches.keys()", await_promise=True)


def wait_controlled(browser):
    browser.evaluate("navigator.serviceWorker.ready.then(function () { return true; })", await_promise=True)
    browser.wait_for("navigator.serviceWorker.controller !== null", 60, "the service worker controlling the page")


def test_installable_and_offline(browser, site, out, work):
    """The copy of the site is served, visited once, then served no more; then served again
    with a new version."""
    folder = os.path.join(work, "site")
    shutil.copytree(site, folder)
    server, base = serve_on(folder, 0)
    port = server.server_address[1]
    try:
        open_running(browser, base)
        wait_controlled(browser)
        errors = browser.call("Page.getInstallabilityErrors")["installabilityErrors"]
        check(errors == [], "Chromium's installability check finds no error: %s" % errors)
        manifest = browser.call("Page.getAppManifest")
        data = json.loads(manifest.get("data") or "{}")
        check(manifest.get("errors") == [] and data.get("display") == "standalone" and
              data.get("background_color") == "rgb(50,80,100)" and data.get("name") == "Brinemere",
              "the manifest reads without error: Brinemere, standalone, the water's colour (%s)" %
              manifest.get("errors"))
        first_caches = worker_cache_names(browser)
        check(len(first_caches) == 1 and first_caches[0].startswith("brinemere-"),
              "the service worker keeps the page in one cache (%s)" % first_caches)
    finally:
        stop_serving(server)

    browser.reload()
    browser.wait_for("window.brinemere && brinemere.drawnFrames() >= 10", 120, "the page started offline")
    reached = browser.evaluate("fetch('not_kept.txt').then(function () { return 'reached'; }, "
                               "function () { return 'offline'; })", await_promise=True)
    check(reached == "offline", "with the server gone the page starts and runs from its kept files "
          "(a file it does not keep cannot be fetched: %s)" % reached)
    save_screenshot(browser, out, "web_app_offline.png")

    # A new version: another index.html and the worker that names its cache after it.
    with open(os.path.join(folder, "index.html")) as f:
        page = f.read()
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(page.replace("</body>", "<!-- a newer version -->\n</body>"))
    with open(os.path.join(folder, "sw.js")) as f:
        worker = f.read()
    newer = "brinemere-0123456789abcdef"
    with open(os.path.join(folder, "sw.js"), "w") as f:
        f.write(worker.replace(first_caches[0], newer))
    server, _ = serve_on(folder, port)
    try:
        browser.reload()
        browser.wait_for("window.brinemere && brinemere.drawnFrames() >= 5", 120, "the page with the server back")
        browser.wait_for("caches.keys().then(function (k) { window.cachesNow = k; }), "
                         "window.cachesNow && window.cachesNow.length === 1 && window.cachesNow[0] === '%s'" % newer,
                         60, "the new version's cache alone")
        browser.reload()
        browser.wait_for("window.brinemere && brinemere.drawnFrames() >= 5", 120, "the new version's page")
        newer_page = browser.evaluate("document.documentElement.outerHTML.includes('a newer version')")
        check(newer_page, "a new version served takes over: its cache replaces the old one (%s) and the next load "
              "shows the new page" % worker_cache_names(browser))
    finally:
        stop_serving(server)


def cli_link_and_pool(cli, work, base, case):
    seed, scheme, criterion, frames = case
    saved = os.path.join(work, "recipe_%d.brm" % seed)
    command = [cli, "run", "--seed", str(seed), "--frames", str(frames), "--save", saved, "--link",
               "--link-base", base]
    if scheme:
        command += ["--scheme", scheme]
    if criterion:
        command += ["--criterion", criterion]
    link = subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout.strip()
    with open(saved, "rb") as f:
        return link, f.read()


def shared_recipe_link(browser, case, out):
    """The link the Share dialog makes for the case (the dialog's screenshot in `out`)."""
    seed, scheme, criterion, frames = case
    click_element(browser, "share")
    browser.wait_for("document.getElementById('share-dialog').open", 10, "the Share dialog")
    browser.evaluate("""(() => { const f = document.getElementById('share-form').elements;
        f.seed.value = '%d'; f.scheme.value = '%s'; f.criterion.value = '%s'; f.frames.value = '%d'; })()""" %
                     (seed, scheme or "", criterion or "", frames))
    save_screenshot(browser, out, "web_app_share_dialog.png")
    click_element(browser, "share-make")
    browser.wait_for("!document.getElementById('share-link-line').hidden", 10, "the shared link")
    return browser.evaluate("document.getElementById('share-link').value")


def test_recipe_links(browser, base, cli, out, work):
    for case in RECIPES:
        link, expected = cli_link_and_pool(cli, work, base, case)
        browser.open("about:blank")
        browser.open(link)
        pool = browser.wait_for("window.brinemere && brinemere.linkedPool()", 300, "the linked pool of " + link)
        got = base64.b64decode(pool)
        at = first_difference(got, expected)
        check(at < 0, "the link %s gives brinemere-cli run's pool (%d bytes%s)" %
              (link[len(base):], len(expected), "" if at < 0 else ", first difference at byte %d" % at))
        opened = status_text(browser)
        check(opened.startswith("Opened the linked pool") and browser.evaluate("location.hash") == "",
              "the page opened it and took the recipe off its address: " + opened)
        shared = shared_recipe_link(browser, case, out)
        check(shared == link, "Share makes the same link as brinemere-cli run --link: " + shared)
    # A link set over a running page: the page starts again from it, showing its progress line.
    open_running(browser, base)
    browser.forget_events("Page.loadEventFired")
    browser.evaluate("location.hash = '%s'" % link[len(base):].lstrip("#"))
    browser.wait_event("Page.loadEventFired", 60)
    browser.wait_for("window.brinemere && brinemere.linkedPool()", 300, "the linked pool")
    line = browser.evaluate("BrinemereLinks.lastProgress()")
    check(line == "Computing the linked pool (seed 7, fresh start neighborhoods, criterion crooked, 200 frames): "
          "frame 200 of 200.", "a link opened over the running page computes it with a progress line: " + line)


def test_paddlet_link(browser, base, cli, out, work):
    pool = os.path.join(work, "for_paddlet.brm")
    subprocess.run([cli, "run", "--seed", "3", "--frames", "50", "--save", pool], check=True,
                   stderr=subprocess.DEVNULL)
    genome_file = os.path.join(work, "shared.dna")
    subprocess.run([cli, "extract", pool, "--slot", "5", "--out", genome_file], check=True, stdout=subprocess.DEVNULL)
    with open(genome_file, "rb") as f:
        genome = f.read()
    open_running(browser, base)
    choose_files(browser, [genome_file])
    browser.wait_for("document.getElementById('status').textContent.startsWith('Opened')", 30, "the opened paddlet")
    click_element(browser, "share-paddlet")
    browser.wait_for("!document.getElementById('share-link-line').hidden", 10, "the paddlet link")
    link = browser.evaluate("document.getElementById('share-link').value")
    fragment = link.split("#", 1)[1]
    carried = base64.urlsafe_b64decode(fragment[len("paddlet="):] + "=" * (-len(fragment) % 4))
    save_screenshot(browser, out, "web_app_paddlet_link.png")
    check(link.startswith(base + "#paddlet=") and carried == genome,
          "Share paddlet's link holds the selected paddlet's genome in base64url (%d characters)" % len(link))

    downloads = os.path.join(work, "paddlet_downloads")
    os.makedirs(downloads)
    browser.open("about:blank")
    browser.open(link)
    browser.wait_for("window.brinemere && document.getElementById('status').textContent.startsWith('Opened the linked')",
                     60, "the linked paddlet")
    before = browser.evaluate("brinemere.selected()")
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads, eventsEnabled=True)
    try:
        click_element(browser, "download-paddlet")
        [downloaded] = wait_downloads(browser, 1)
    finally:
        browser.call("Browser.setDownloadBehavior", behavior="default")
    with open(downloaded, "rb") as f:
        arrived = f.read()
    check(before >= 0 and arrived == genome, "the paddlet link adds that genome to the pool, selected (slot %d)" % before)


def test_clip(browser, base, work):
    downloads = os.path.join(work, "clip_downloads")
    os.makedirs(downloads)
    open_running(browser, base)
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads, eventsEnabled=True)
    try:
        click_element(browser, "record")
        browser.wait_for("BrinemereClips.recordedPieces() >= 2", 60, "two pieces of the clip")
        click_element(browser, "record")
        [clip] = wait_downloads(browser, 1)
    finally:
        browser.call("Browser.setDownloadBehavior", behavior="default")
    probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "format=format_name:stream=codec_name,width,height,nb_read_frames", "-of", "json", clip],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    read = json.loads(probe.stdout or "{}")
    stream = (read.get("streams") or [{}])[0]
    canvas = browser.evaluate("[canvas.width, canvas.height]")
    check(probe.returncode == 0 and "webm" in read.get("format", {}).get("format_name", "") and
          stream.get("codec_name") in ("vp8", "vp9") and [stream.get("width"), stream.get("height")] == canvas and
          int(stream.get("nb_read_frames", "0")) > 0,
          "Record clip gives a WebM that ffprobe reads: %s %s %sx%s, %s frames (%s)" %
          (os.path.basename(clip), stream.get("codec_name"), stream.get("width"), stream.get("height"),
           stream.get("nb_read_frames"), probe.stderr.strip()[:200]))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    site, cli, out = (os.path.abspath(a) for a in sys.argv[1:])
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="brinemere-web-app-test-")
    browser = devtools.Browser()
    server, base = serve_on(site, 0)
    try:
        test_installable_and_offline(browser, site, out, work)
        test_recipe_links(browser, base, cli, out, work)
        test_paddlet_link(browser, base, cli, out, work)
        test_clip(browser, base, work)
    except Exception as error:  # noqa: BLE001 - any failure ends the test with its reason
        failures.append(str(error))
        print("FAIL  " + str(error))
    finally:
        messages = browser.console_messages()
        browser.close()
        stop_serving(server)
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("browser console:\n  " + "\n  ".join(messages[-30:]))
        print("%d check(s) failed" % len(failures))
        return 1
    print("all web app checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
