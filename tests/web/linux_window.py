"""The Linux window in an X server of the test's own: Xvfb started without a race, and a session
recorded in the window (Pool, Froggies, a few keys) at a start-up clock reading of the test's
choice. Used by the page's test and by the Wine test of a Linux session."""

import os
import random
import signal
import subprocess
import time

POOL_MENU = (0.085, 0.964)
FROGGIES = (0.304, 0.633)
OPENING = 7  # a panel answers clicks from its seventh frame on
TITLE = "Brinemere version 4.1"


class XServer:
    """Xvfb on a display of its own. X's abstract sockets are shared by every server on the
    machine, even across chroots, so a number free by the lock files can still be taken: a random
    one far from 0, tried again when Xvfb gives up on it. Xvfb writes the number and then a
    newline to -displayfd once it listens, in two writes: the pipe is read up to the newline and
    kept open while the server runs, or its second write would fail and end it. -noreset keeps
    it from resetting between clients."""

    def __init__(self):
        for _ in range(20):
            number = str(random.randint(200, 899))
            display_read, display_write = os.pipe()
            self.process = subprocess.Popen(["Xvfb", ":" + number, "-displayfd", str(display_write), "-noreset",
                                             "-screen", "0", "800x640x24", "-nolisten", "tcp"],
                                            pass_fds=(display_write,), stderr=subprocess.DEVNULL)
            os.close(display_write)
            written = b""
            while not written.endswith(b"\n"):
                more = os.read(display_read, 16)
                if not more:
                    break  # Xvfb ended without listening
                written += more
            if written.endswith(b"\n"):
                self.pipe = display_read
                self.display = ":" + written.decode().strip()
                return
            os.close(display_read)
            self.process.wait()
        raise AssertionError("Xvfb did not start")

    def environment(self):
        environment = dict(os.environ, DISPLAY=self.display)
        environment.pop("WAYLAND_DISPLAY", None)
        return environment

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        os.close(self.pipe)


class Window:
    """The running Linux window: its X window, screenshots on SIGUSR1, and waits counted in
    drawn frames (the screenshot line on stderr says how many were drawn), never in seconds."""

    def __init__(self, app, arguments, folder, server, log_path, clock=None):
        self.folder = folder
        self.server = server
        self.log_path = log_path
        environment = server.environment()
        if clock is not None:
            environment["BRINEMERE_TEST_CLOCK"] = str(clock)
        self.log = open(log_path, "w")
        self.process = subprocess.Popen([os.path.abspath(app), *arguments], cwd=folder, env=environment,
                                        stderr=self.log)
        self.id = self._wait_for_window()
        geometry = self.xdotool("getwindowgeometry", "--shell", self.id, capture=True)
        size = dict(line.split("=") for line in geometry.split())
        self.width, self.height = int(size["WIDTH"]), int(size["HEIGHT"])

    def _log_text(self):
        with open(self.log_path) as f:
            return f.read()

    def _wait_for_window(self):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % TITLE, capture=True, check=False)
            if found.split():
                return found.split()[0]
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        raise AssertionError("the Linux window did not open: " + self._log_text())

    def xdotool(self, *arguments, capture=False, check=True):
        done = subprocess.run(["xdotool", *arguments], env=self.server.environment(), check=check,
                              capture_output=capture, text=True)
        return done.stdout if capture else None

    def drawn_frames(self):
        """Asks for a screenshot and returns the drawn frames its line reports."""
        shot = os.path.join(self.folder, "brinemere_screenshot.png")
        before = self._log_text().count("screenshot at time")
        self.process.send_signal(signal.SIGUSR1)
        deadline = time.monotonic() + 30
        while self._log_text().count("screenshot at time") <= before:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError("the Linux window wrote no screenshot: " + self._log_text())
            time.sleep(0.05)
        if os.path.exists(shot):
            os.remove(shot)
        last = [line for line in self._log_text().splitlines() if "screenshot at time" in line][-1]
        return int(last.split(" after ")[1].split()[0])

    def wait_frames(self, count):
        target = self.drawn_frames() + count
        while self.drawn_frames() < target:
            time.sleep(0.05)

    def click(self, fx, fy):
        self.xdotool("mousemove", "--window", self.id, str(int(fx * self.width)), str(int((1 - fy) * self.height)),
                     "click", "1")
        self.wait_frames(2)

    def keys(self, *names):
        self.xdotool("windowfocus", self.id, check=False)
        self.xdotool("key", "--delay", "100", *names)
        self.wait_frames(2)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(30)
        self.log.close()
        return status


def record_linux_session(app, cli, work, clock, name="linux"):
    """A session recorded in the Linux window under Xvfb at start-up clock reading `clock`: Pool,
    Froggies, a few keys. Returns the session file's path."""
    work = os.path.abspath(work)
    folder = os.path.join(work, name)
    os.makedirs(folder)
    subprocess.run([cli, "run", "--seed", "3", "--frames", "40", "--save",
                    os.path.join(folder, "recent_pool_version_4.brm")], check=True, stderr=subprocess.DEVNULL)
    server = XServer()
    session = os.path.join(work, name + ".session")
    try:
        window = Window(app, ["--record", session], folder, server, os.path.join(work, name + "_window.log"), clock)
        try:
            window.wait_frames(3)
            window.click(*POOL_MENU)
            window.wait_frames(OPENING)
            window.click(*FROGGIES)
            window.wait_frames(20)
            window.keys("bracketright", "bracketright", "plus", "Right", "f")
            window.wait_frames(30)
        finally:
            status = window.stop()
        if status != 0:
            raise AssertionError("the Linux window exited with %d" % status)
    finally:
        server.stop()
    return session
