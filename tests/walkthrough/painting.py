"""What a main window under walk must keep showing on the screen: after a
dialog it opened has closed, the picture area shows no trace of it and a
click on a region draws that region's outline; the window has no native
child windows (inside a window composed through OpenGL, as the web banner
makes it, they are never drawn again); the program's error output names no
OpenGL context fault. And a dialog opens centred over its calling window,
the same each time it opens.

Every check reads the screen (screenshots of the X server) and the X
server's windows, never what the program believes it shows."""
import contextlib
import os
import subprocess
import threading
import time

from PIL import ImageChops, ImageGrab

from walk import MAPS_AFTER_ACTION, StepFailed

# What the toolkit writes when a native child window of a window composed
# through OpenGL is drawn.
GL_FAULTS = ("QOpenGLContext::makeCurrent() called with non-opengl surface",
             "Failed to make context current")
# A colour channel differing by more than this is a changed pixel.
CHANGED = 48
# An outline drawn or taken away changes at least this many pixels; a
# picture area "as it was" differs from it by fewer.
OUTLINE_PIXELS = 60
SAME_PIXELS = 12
# How far from centred a dialog may open (sizes odd by a pixel round either
# way).
CENTRED_WITHIN = 3


def _run(w, *args):
    return subprocess.run(args, env=w.env(), capture_output=True, text=True).stdout


def client_rect(w, title):
    """Where the X server has the inside of the shown window of that title
    (its largest, should there be several): (x, y, width, height)."""
    best = None
    for window_id in _run(w, "xdotool", "search", "--onlyvisible", "--name", title).split():
        fields = {}
        for line in _run(w, "xwininfo", "-id", window_id).splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        try:
            rect = (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                    int(fields["Width"]), int(fields["Height"]))
        except (KeyError, ValueError):
            continue
        if best is None or rect[2] * rect[3] > best[0][2] * best[0][3]:
            best = (rect, window_id)
    return best


def native_children(w, title):
    """How many child windows the X server has inside the main window of
    that title."""
    found = client_rect(w, title)
    if not found:
        return 0
    for line in _run(w, "xwininfo", "-children", "-id", found[1]).splitlines():
        words = line.split()
        if len(words) >= 2 and words[1].startswith("child"):
            return 0 if words[0] == "no" else int(words[0])
    return 0


def changed_pixels(a, b, box):
    """How many pixels of the box differ between two screenshots."""
    difference = ImageChops.difference(a.crop(box), b.crop(box)).convert("L")
    return difference.point(lambda v: 255 if v > CHANGED else 0).histogram()[255]


class MainWindowPainting:
    """One main window under walk: its title, its program's log, and two
    points of the picture area (relative to the view "Image1") in two
    different regions, clicked in turn."""

    def __init__(self, w, title, log, points):
        self.w, self.title, self.log, self.points = w, title, log, points

    def grab(self):
        return ImageGrab.grab(xdisplay=self.w.display).convert("RGB")

    def picture_box(self):
        view = self.w.widget(name="Image1", window=self.title)
        main = client_rect(self.w, self.title)
        box = (view.x, view.y, view.x + view.w, view.y + view.h)
        if main:
            (x, y, width, height), _ = main
            box = (max(box[0], x), max(box[1], y), min(box[2], x + width), min(box[3], y + height))
        return box

    def dialog(self, what, open_it, close_it, calling=None, centred=True):
        """Opens a dialog (open_it() returns its title), checks it opens
        where a message box would over its calling window (the main window
        unless `calling` names another), closes it (close_it(title)) and
        checks the main window goes on painting, the picture area as it was
        before the dialog opened."""
        before = self.grab()
        title = open_it()
        if centred:
            self.centred(what, title, calling or self.title)
        found = client_rect(self.w, title) if centred else None
        close_it(title)
        self.after(what, before, found[0] if found else None)

    def centred(self, what, title, calling):
        """The dialog's inside is centred over the calling window's inside,
        unless the screen's edge held it back."""
        def offset():
            inner, outer = client_rect(self.w, title), client_rect(self.w, calling)
            if not inner or not outer:
                return None
            (x, y, width, height), _ = inner
            (cx, cy, cw, ch), _ = outer
            return (x + width // 2 - (cx + cw // 2), y + height // 2 - (cy + ch // 2), (x, y, width, height))
        dx, dy, (x, y, width, height) = self.w.wait(f"{what} shown", offset)
        at_edge = x <= 0 or y <= 0 or x + width >= 1366 or y + height >= 768
        if not at_edge and (abs(dx) > CENTRED_WITHIN or abs(dy) > CENTRED_WITHIN):
            raise StepFailed(f"{what} opens {dx}, {dy} pixels off the centre of {calling!r}")

    def after(self, what, before=None, dialog=None):
        """After a dialog closed: no native child window, no trace of it in
        the picture area, a click on a region draws its outline, no
        OpenGL context fault on the error output."""
        w = self.w
        self.no_native_children(what)
        box = self.picture_box()
        if before is not None and dialog is not None:
            x, y, width, height = dialog
            area = (max(box[0], x), max(box[1], y), min(box[2], x + width), min(box[3], y + height))
            if area[0] < area[2] and area[1] < area[3]:
                w.wait(f"the picture area without a trace of {what}",
                       lambda: changed_pixels(before, self.grab(), area) <= SAME_PIXELS, seconds=30)
        self.click_region(what)
        self.no_gl_fault(what)

    def click_region(self, what):
        """Clicks one region, then the other: the second click's outline, and
        the first's going, must show on the screen."""
        w = self.w
        box = self.picture_box()
        first, second = ((box[0] + x, box[1] + y) for x, y in self.points)
        w.click(first)
        w.window_manager_caught_up()
        mark = w.generation()
        settled = [self.grab()]

        def still():
            if w.generation() < mark + MAPS_AFTER_ACTION:
                return None
            shot = self.grab()
            same = changed_pixels(settled[0], shot, box) == 0
            settled[0] = shot
            return shot if same else None
        shot = w.wait(f"the picture area settled after a click, after {what}", still, seconds=30)
        w.click(second)
        w.wait(f"a region's outline drawn after {what}",
               lambda: changed_pixels(shot, self.grab(), box) >= OUTLINE_PIXELS, seconds=30)

    def no_native_children(self, what):
        children = native_children(self.w, self.title)
        if children:
            raise StepFailed(f"after {what} the main window has {children} native child windows")

    def composed(self, what):
        """The checks that need no click: for a road's own dialogs."""
        self.no_native_children(what)
        self.no_gl_fault(what)

    def no_gl_fault(self, what):
        if not os.path.exists(self.log):
            return
        with open(self.log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for fault in GL_FAULTS:
            if fault in text:
                raise StepFailed(f"after {what} the error output reads {fault!r}")


class StartWatch:
    """Watches the screen from a program's launch, a screenshot every 50 ms:
    once its main window is drawn it must never disappear or turn black (a
    window made again when the web banner first draws is unmapped
    meanwhile, and drawn black at first)."""

    INTERVAL = 0.05
    # A drawn window shows few pixels this dark; the bare screen or a black
    # window shows many.
    DARK = 24
    MOST_DARK = 0.3

    def __init__(self, w, map_path):
        self.w, self.map_path = w, map_path
        self.frames = 0
        self.drawn_at = None
        self.fault = None
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _main_rect(self):
        try:
            with open(self.map_path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError:
            return None
        for line in lines:
            fields = line.split("\t")
            if fields[0] == "W" and fields[1] == "FormMain":
                x, y, width, height = (int(v) for v in fields[4:8])
                box = (max(0, x), max(0, y), min(1366, x + width), min(768, y + height))
                return box if box[0] < box[2] and box[1] < box[3] else None
        return None

    def _dark_share(self, shot, box):
        part = shot.crop(box).convert("L")
        histogram = part.histogram()
        return sum(histogram[:self.DARK]) / max(1, part.width * part.height)

    def _watch(self):
        start = time.monotonic()
        while not self._stop.is_set():
            began = time.monotonic()
            box = self._main_rect()
            if box:
                try:
                    shot = ImageGrab.grab(xdisplay=self.w.display)
                except Exception:  # the display is going
                    break
                self.frames += 1
                drawn = self._dark_share(shot, box) < self.MOST_DARK
                if drawn and self.drawn_at is None:
                    self.drawn_at = began - start
                elif not drawn and self.drawn_at is not None and self.fault is None:
                    self.fault = (f"the main window, drawn at {self.drawn_at:.2f} s, was gone or black at "
                                  f"{began - start:.2f} s")
                    with contextlib.suppress(Exception):
                        os.makedirs(self.w.failures, exist_ok=True)
                        shot.save(os.path.join(self.w.failures, f"{self.w.name}-start-blink.png"))
            self._stop.wait(max(0.0, self.INTERVAL - (time.monotonic() - began)))

    def stop(self):
        """Ends the watch; fails when the window ever went once drawn."""
        self._stop.set()
        self._thread.join()
        if self.fault:
            raise StepFailed(self.fault)
        if self.drawn_at is None:
            raise StepFailed("the main window was never seen drawn")


def banner_drawn(w, title):
    """The advert banner shows its page (the program folder's own, blue, as
    the walk's web service has no advert): the main window is composed
    through OpenGL by then."""
    def probe():
        banner = w.find(name="CppWebBrowserAd", window=title, enabled=False)
        if not banner:
            return False
        red, _, blue = w.pixels([(banner.x + 4, banner.y + banner.h // 2)])[0]
        return blue > red + 40
    w.wait("the banner's page drawn", probe)


def shown(w, title):
    return bool(_run(w, "xdotool", "search", "--onlyvisible", "--name", title).split())


def escape_from(w, title):
    """Closes a dialog with Esc, as its cancel."""
    w.wait_active(title)
    w.act_until(f"{title} to close", lambda _: w.key("Escape"), lambda: not shown(w, title),
                lambda: shown(w, title))
