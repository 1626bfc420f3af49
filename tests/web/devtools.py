"""Headless Chromium driven through its DevTools protocol, with the standard library only: a
static file server for the page's folder, the browser and its tabs, and a minimal websocket
client."""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import socketserver
import struct
import subprocess
import tempfile
import threading
import time
import urllib.request

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-port=0", "--window-size=900,700",
]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def serve(folder):
    """Serves `folder` on a free local port in a thread; returns (server, base URL)."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


class WebSocket:
    """Text frames over one client connection (masked, as clients must)."""

    def __init__(self, url):
        rest = url[len("ws://"):]
        host_port, path = rest.split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        request = ("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, host_port, key))
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection")
            head += chunk
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError("no websocket: %r" % head[:80])

    def _read(self, n):
        data = bytearray()
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection")
            data += chunk
        return bytes(data)

    def send(self, text):
        payload = text.encode()
        head = bytearray([0x81])
        if len(payload) < 126:
            head.append(0x80 | len(payload))
        elif len(payload) < 65536:
            head.append(0x80 | 126)
            head += struct.pack(">H", len(payload))
        else:
            head.append(0x80 | 127)
            head += struct.pack(">Q", len(payload))
        mask = os.urandom(4)
        self.sock.sendall(bytes(head) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 8:
                raise ConnectionError("the browser closed the DevTools connection")
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return message.decode()


class Tab:
    """One page target of the browser, driven over its own DevTools connection."""

    def __init__(self, port, target):
        self.port = port
        self.target_id = target["id"]
        self.socket = WebSocket(target["webSocketDebuggerUrl"])
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.receive())
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, seconds, what):
        """Polls `expression` until it is truthy; returns its value."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError("timed out after %d s waiting for %s" % (seconds, what))

    def wait_event(self, method, seconds):
        """Waits for the protocol event `method` that came after the last call of this."""
        deadline = time.monotonic() + seconds
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[i]
                    return event
            if time.monotonic() > deadline:
                raise AssertionError("timed out after %d s waiting for %s" % (seconds, method))
            self.socket.sock.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                self.events.append(json.loads(self.socket.receive()))
            except socket.timeout:
                pass
            finally:
                self.socket.sock.settimeout(None)

    def forget_events(self, method):
        self.events = [e for e in self.events if e.get("method") != method]

    def open(self, url):
        """Navigates and waits for the new page's load event."""
        self.forget_events("Page.loadEventFired")
        self.call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired", 60)

    def reload(self):
        self.forget_events("Page.loadEventFired")
        self.call("Page.reload")
        self.wait_event("Page.loadEventFired", 60)

    def console_messages(self):
        lines = []
        for event in self.events:
            if event.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in
                                      event["params"]["args"]))
            if event.get("method") == "Runtime.exceptionThrown":
                lines.append("exception: %s" % event["params"]["exceptionDetails"])
        return lines

    def close_tab(self):
        """Closes this tab as a user does (its page unloads) and waits until the browser says it is gone."""
        urllib.request.urlopen("http://127.0.0.1:%s/json/close/%s" % (self.port, self.target_id)).read()
        try:
            while True:
                self.socket.receive()
        except (ConnectionError, OSError):
            pass


class Browser(Tab):
    """One headless Chromium with a fresh profile; it is its first tab, and opens others."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="brinemere-chromium-")
        chromium = shutil.which("chromium") or "/usr/bin/chromium"
        self.process = subprocess.Popen([chromium, *CHROMIUM_FLAGS, "--user-data-dir=" + self.profile,
                                         "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(300):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            if self.process.poll() is not None:
                raise RuntimeError("chromium ended at start-up")
            time.sleep(0.1)
        else:
            raise RuntimeError("chromium did not open its DevTools port")
        port = open(port_file).read().split("\n")[0]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json" % port))
        super().__init__(port, next(t for t in targets if t["type"] == "page"))

    def new_tab(self):
        """Another tab of the same profile (so the same storage), at about:blank, in a window of its
        own: each window's tab stays visible, so every tab runs its frames."""
        target_id = self.call("Target.createTarget", url="about:blank", newWindow=True)["targetId"]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json" % self.port))
        return Tab(self.port, next(t for t in targets if t["id"] == target_id))

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
