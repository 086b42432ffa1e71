"""Walk-through support: the real programs under Xvfb with a small window
manager, driven only through the X server (xdotool), watched through the
widget map the programs write (libtav_widget_map.so, preloaded) and through
screenshots. Every wait waits for what it expects to see, never for a fixed
time, so a walk passes on a loaded machine as on a quiet one: a step acts
again only when the screen shows that its action was lost, and the patience
of a wait grows with how busy the machine is.
"""
import contextlib
import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image

# How long a wait lasts on a quiet machine; on a busy one it lasts longer
# (busy_factor).
WAIT_SECONDS = float(os.environ.get("TAV_WALK_WAIT", "120"))
# A busy machine stretches a wait at most this many times.
MOST_STRETCH = 8.0
# Maps a program writes after an action before the walk reads what it shows
# as the action's outcome: by then the program has taken in the input the X
# server had already handed it when the action ended.
MAPS_AFTER_ACTION = 3


def busy_factor():
    """How many times slower than on a quiet machine the programs under walk
    may run: the processes ready to run per processor the walk may use (the
    load average over its processors), at least 1."""
    try:
        load = os.getloadavg()[0]
        processors = len(os.sched_getaffinity(0))
    except (OSError, AttributeError):
        return 1.0
    return min(MOST_STRETCH, max(1.0, load / max(1, processors)))


class StepFailed(Exception):
    pass


class Entry:
    """One line of the widget map."""

    def __init__(self, fields):
        self.kind = fields[0]
        if self.kind == "W":
            self.name, self.cls, self.window = fields[1], fields[2], fields[3]
            x, y, w, h = (int(v) for v in fields[4:8])
            self.enabled = fields[8] == "1"
            self.text = fields[9] if len(fields) > 9 else ""
        elif self.kind in ("I", "T", "A"):
            self.name, self.index, self.text = fields[1], int(fields[2]), fields[3]
            x, y, w, h = (int(v) for v in fields[4:8])
            self.flag = fields[8] == "1"
            self.enabled = self.flag if self.kind == "A" else True
            self.cls = self.window = ""
        else:
            self.name = fields[1] if len(fields) > 1 else ""
            self.text = fields[2] if len(fields) > 2 else ""
            x = y = w = h = 0
            self.enabled = True
            self.cls = self.window = ""
        self.x, self.y, self.w, self.h = x, y, w, h

    @property
    def centre(self):
        return (self.x + self.w // 2, self.y + self.h // 2)

    def __repr__(self):
        return f"{self.kind}:{self.name}:{self.text}@{self.x},{self.y},{self.w}x{self.h}"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class LocalWebService:
    """The maker's web service stand-in on 127.0.0.1: files of a folder."""

    def __init__(self, folder):
        handler = lambda *a, **k: QuietHandler(*a, directory=folder, **k)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Walk:
    """One walk: its own X display, window manager, program folder copy and
    failure folder."""

    def __init__(self, name, build, root, failures):
        self.name = name
        self.build = build
        self.root = root
        self.failures = failures
        self.scratch = tempfile.mkdtemp(prefix=f"walk-{name}-")
        self.home = os.path.join(self.scratch, "home")
        os.makedirs(self.home)
        self.folder = os.path.join(self.scratch, "tav")
        self.map_path = os.path.join(self.scratch, "widgets.txt")
        self.processes = []
        self.step_name = "start"
        self.steps = 0
        self._start_display()
        web = os.path.join(self.scratch, "web")
        os.makedirs(web)
        self.web = LocalWebService(web)

    # --- the display -----------------------------------------------------
    def _start_display(self):
        read_fd, write_fd = os.pipe()
        # Without key repeat: on a busy machine the release of a key the
        # walk pressed can come late, and a held key would repeat (alt+F4
        # closing the question it brought up as well).
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-r"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as r:
            while not number.endswith(b"\n"):
                chunk = r.read(1)
                if not chunk:
                    raise StepFailed("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def env(self, extra=None):
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_RUNTIME_DIR": self.scratch,
        })
        env.pop("QT_QPA_PLATFORM", None)
        env["QT_QPA_PLATFORM"] = "xcb"
        if extra:
            env.update(extra)
        return env

    # --- programs --------------------------------------------------------
    def make_folder(self):
        """A fresh demo program folder for this walk."""
        subprocess.run(["bash", os.path.join(self.root, "scripts", "demo-folder.sh"), self.build, self.folder],
                       check=True, env=self.env({"QT_QPA_PLATFORM": "offscreen"}),
                       stdout=subprocess.DEVNULL)
        return self.folder

    def program_env(self, extra=None):
        asan = os.environ.get("ASAN_OPTIONS", "detect_leaks=0")
        values = {
            "TAV_HOME": self.folder,
            "TAV_REGISTRY": os.path.join(self.scratch, "registry.json"),
            "TAV_WEB_SERVICE": self.web.address,
            "TAV_WIDGET_MAP": self.map_path,
            "LD_PRELOAD": os.path.join(self.build, "libtav_widget_map.so"),
            "QTWEBENGINE_DISABLE_SANDBOX": "1",
            # The widget map is not instrumented and comes first; the web
            # engine's own allocator pairs trip the type check.
            "ASAN_OPTIONS": asan + ":verify_asan_link_order=0:new_delete_type_mismatch=0",
        }
        if extra:
            values.update(extra)
        env = self.env(values)
        for key in [k for k, v in env.items() if v is None]:
            del env[key]
        return env

    def launch(self, program, args=(), extra=None, log=None):
        log = log or os.path.join(self.scratch, os.path.basename(program) + ".log")
        out = open(log, "ab")
        p = subprocess.Popen([program, *args], env=self.program_env(extra), stdout=out, stderr=subprocess.STDOUT,
                             cwd=self.scratch)
        self.processes.append(p)
        return p

    def close(self):
        for p in self.processes:
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
        self.web.close()
        if not os.environ.get("TAV_WALK_KEEP"):
            shutil.rmtree(self.scratch, ignore_errors=True)

    # --- watching --------------------------------------------------------
    def entries(self):
        try:
            with open(self.map_path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        return [Entry(line.split("\t")) for line in lines if line]

    def generation(self):
        """How many maps the program had written before the one now on disk
        (-1: none yet)."""
        for e in self.entries():
            if e.kind == "S":
                return int(e.name)
        return -1

    def wait(self, what, probe, seconds=None):
        """Polls probe() until it gives something true; names `what` when it
        never does. The patience is `seconds` of a quiet machine: time passes
        for it the slower, the busier the machine is."""
        patience = seconds or WAIT_SECONDS
        spent = 0.0
        last = time.monotonic()
        while True:
            for p in self.processes:
                if p.poll() is not None and p.returncode not in (0, None) and getattr(p, "must_live", True):
                    raise StepFailed(f"{what}: {p.args[0]} ended with {p.returncode}")
            value = probe()
            if value:
                return value
            now = time.monotonic()
            spent += (now - last) / busy_factor()
            last = now
            if spent > patience:
                raise StepFailed(f"never saw {what}")
            time.sleep(0.1)

    def window_manager_caught_up(self):
        """Returns once the window manager has dealt with all input so far: a
        click on a window waits in the window manager's grab until it lets
        it through, and it handles requests in order, so a request made now
        and carried out says it has. The request changes only the number of
        desktops, which nothing under walk looks at."""
        def desktops():
            out = subprocess.run(["xdotool", "get_num_desktops"], env=self.env(), capture_output=True, text=True)
            return int(out.stdout.strip()) if out.stdout.strip().isdigit() else None
        now = desktops()
        if now is None:
            return
        wanted = now + 1 if now < 8 else now - 1
        self.xdo("set_num_desktops", wanted)
        self.wait("the window manager to catch up", lambda: desktops() == wanted)

    def act_until(self, what, act, done, lost, attempts=3):
        """Acts (act(attempt)), then waits until done() holds. Acts again only
        when the window manager has let the action through, the program has
        gone on running since (written its map a few times over) and lost()
        says the screen shows the action did not reach it: a slow program is
        waited for, never acted on twice."""
        for attempt in range(attempts):
            if attempt and done():
                return
            act(attempt)
            self.window_manager_caught_up()
            mark = self.generation()

            def probe():
                if done():
                    return "done"
                if self.generation() >= mark + MAPS_AFTER_ACTION and lost():
                    return "lost"
                return None
            if self.wait(what, probe) == "done":
                return
            print(f"  {self.name}: {what}: the action was lost; acting again", flush=True)
        raise StepFailed(f"{what}: the action was lost {attempts} times")

    def find(self, kind="W", name=None, text=None, window=None, cls=None, enabled=True):
        for e in self.entries():
            if e.kind != kind:
                continue
            if name is not None and e.name != name:
                continue
            if text is not None and (e.text not in text if isinstance(text, (list, tuple)) else e.text != text):
                continue
            if window is not None and window not in e.window:
                continue
            if cls is not None and e.cls != cls:
                continue
            if enabled and not e.enabled:
                continue
            if e.w <= 0 or e.h <= 0:
                continue
            return e
        return None

    def widget(self, what=None, **criteria):
        """A shown widget, once it has stayed in place over two maps the
        program wrote one after the other: a window that has just appeared
        may still be moved by the window manager."""
        last = [None, None]

        def probe():
            generation, e = self.generation(), self.find(**criteria)
            place = (e.x, e.y, e.w, e.h) if e else None
            if generation == last[0]:
                return None
            settled = e is not None and place == last[1]
            last[0], last[1] = generation, place
            return e if settled else None
        return self.wait(what or f"{criteria}", probe)

    def press(self, *labels, window=None):
        """Clicks a dialog button and waits until it is gone; clicks again
        only while the program, running on, still shows it where it was (the
        click landed while the dialog was still being placed)."""
        target = [None]

        def act(attempt):
            target[0] = self.button(*labels, window=window)
            self.click(target[0], offset=self.placement_offset(target[0].window))

        def shown():
            t = target[0]
            return any(e.kind == "W" and e.cls == "QPushButton" and e.window == t.window and
                       (e.x, e.y) == (t.x, t.y) for e in self.entries())
        self.act_until(f"the button {labels[0]} to go", act, lambda: not shown(), shown)

    def placement_offset(self, title):
        """How far the window manager put a window from where the program
        believes it is (a frameless one is placed again after it was
        shown): the program's own map then lies by that much."""
        def run(*args):
            return subprocess.run(args, env=self.env(), capture_output=True, text=True).stdout
        believed = self.find(kind="W", window=title, enabled=False, cls=None)
        if not believed:
            return (0, 0)
        for window_id in run("xdotool", "search", "--onlyvisible", "--name", title).split():
            # Where the X server has the window's inside, on the screen.
            fields = {}
            for line in run("xwininfo", "-id", window_id).splitlines():
                key, _, value = line.strip().partition(":")
                fields[key] = value.strip()
            try:
                x, y = int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])
                w, h = int(fields["Width"]), int(fields["Height"])
            except (KeyError, ValueError):
                continue
            if (w, h) == (believed.w, believed.h):
                return (x - believed.x, y - believed.y)
        return (0, 0)

    @staticmethod
    def plain_label(text):
        """A button's text as a person reads it: "&Yes" and "是(&Y)" read as
        "Yes" and "是"."""
        import re
        return re.sub(r"\(&.\)$", "", text).replace("&", "")

    def button(self, *labels, window=None):
        """A push button of a message box or dialog by what it reads."""
        wanted = set(labels)

        def probe():
            for e in self.entries():
                if e.kind == "W" and e.cls == "QPushButton" and e.enabled and e.w > 0 and \
                        self.plain_label(e.text) in wanted and (window is None or window in e.window):
                    return e
            return None
        self.wait(f"a button reading {' or '.join(labels)}", probe)
        found = self.widget(f"a button reading {' or '.join(labels)}", cls="QPushButton", window=window,
                            text=[t for t in self._labels_shown(wanted)] or None)
        self.wait_active(found.window)
        return found

    def _labels_shown(self, wanted):
        return [e.text for e in self.entries()
                if e.kind == "W" and e.cls == "QPushButton" and self.plain_label(e.text) in wanted]

    def wait_active(self, title):
        """Waits until the window manager has given the window of that title
        the focus, so that a click reaches it."""
        def probe():
            return any(e.kind == "X" and title in e.text for e in self.entries())
        self.wait(f"the window {title!r} to be active", probe)

    def stands_over(self, title, owner):
        """True when a window of that title is the transient of a window
        named `owner` on the X server, which a window manager keeps it above."""
        def run(*args):
            return subprocess.run(args, env=self.env(), capture_output=True, text=True).stdout
        owners = {int(i) for i in run("xdotool", "search", "--name", owner).split()}
        for window_id in run("xdotool", "search", "--onlyvisible", "--name", title).split():
            over = run("xprop", "-id", window_id, "WM_TRANSIENT_FOR").rpartition("#")[2].strip()
            if over.startswith("0x") and int(over, 16) in owners:
                return True
        return False

    def gone(self, what, **criteria):
        self.wait(f"{what} to close", lambda: self.find(enabled=False, **criteria) is None)

    def active_window(self):
        for e in self.entries():
            if e.kind == "X":
                return e.name
        return None

    def focus(self):
        for e in self.entries():
            if e.kind == "F":
                return e.name
        return None

    # --- input, through the X server only --------------------------------
    def xdo(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env(), check=True)

    def move(self, x, y):
        self.xdo("mousemove", "--sync", x, y)

    def click(self, target, button=1, offset=None):
        x, y = self._point(target, offset)
        self.move(x, y)
        self.xdo("click", button)

    def double_click(self, target):
        x, y = self._point(target)
        self.move(x, y)
        self.xdo("click", "--repeat", 2, "--delay", 80, 1)

    def drag(self, start, end, steps=8, button=1, keys=()):
        x0, y0 = self._point(start)
        x1, y1 = self._point(end)
        self.move(x0, y0)
        for k in keys:
            self.xdo("keydown", k)
        self.xdo("mousedown", button)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        self.xdo("mouseup", button)
        for k in keys:
            self.xdo("keyup", k)

    def key(self, *keys):
        self.xdo("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.xdo("type", "--clearmodifiers", "--delay", 30, text)

    def replace_text(self, entry, text):
        """Clicks into a line edit, selects what it holds and types over it;
        types again when, all typed keys taken in, what it shows differs (a
        key can be lost while the X server's keyboard map changes under
        xdotool)."""
        focused = lambda: self.focus() == entry.name
        self.act_until(f"{entry.name} to take the focus", lambda _: self.click(entry), focused,
                       lambda: not focused())

        def reads():
            e = self.find(name=entry.name, window=entry.window)
            return e is not None and e.text == text

        def act(attempt):
            self.key("ctrl+a")
            self.type(text)
        self.act_until(f"{entry.name} to read {text!r}", act, reads, lambda: not reads())

    @staticmethod
    def _point(target, offset=None):
        if isinstance(target, Entry):
            x, y = target.centre
        else:
            x, y = target
        if offset:
            x, y = x + offset[0], y + offset[1]
        return int(x), int(y)

    # --- seeing ----------------------------------------------------------
    def screenshot(self, path):
        subprocess.run(["import", "-silent", "-window", "root", path], env=self.env(), check=True)
        return path

    def pixels(self, points):
        path = os.path.join(self.scratch, "probe.png")
        self.screenshot(path)
        with Image.open(path) as im:
            rgb = im.convert("RGB")
            return [rgb.getpixel(p) for p in points]

    # --- steps -----------------------------------------------------------
    @contextlib.contextmanager
    def step(self, name):
        self.steps += 1
        self.step_name = f"{self.steps:02d} {name}"
        print(f"  {self.name}: {self.step_name}", flush=True)
        try:
            yield
        except Exception as error:
            os.makedirs(self.failures, exist_ok=True)
            shot = os.path.join(self.failures, f"{self.name}-{self.steps:02d}.png")
            with contextlib.suppress(Exception):
                self.screenshot(shot)
            raise StepFailed(f"{self.name}: step {self.step_name} failed: {error} (screenshot {shot})") from error


def check_document(build, path, reader="document"):
    """The regions of a template document, read back by the project's reader
    ("scheme": the design program's reading of a scheme)."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([os.path.join(build, "walk_check"), reader, path], env=env, capture_output=True,
                         check=True).stdout.decode("utf-8")
    regions = []
    for line in out.splitlines():
        fields = line.split("\t")
        if fields[0] != "region":
            continue
        regions.append({
            "index": int(fields[1]), "name": fields[2], "kind": int(fields[3]),
            "real": (int(fields[4]), int(fields[5])),
            "quad": [(int(fields[6 + 2 * i]), int(fields[7 + 2 * i])) for i in range(4)],
            "offset": (int(fields[14]), int(fields[15])), "scale": (int(fields[16]), int(fields[17])),
            "box": tuple(int(v) for v in fields[18:22]), "texture": (int(fields[22]), int(fields[23])),
            "textureMean": tuple(int(v) for v in fields[24:27]),
            "partsInfo": fields[27] if len(fields) > 27 else "",
        })
    return regions


def check_picture(build, path, points=()):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    args = [os.path.join(build, "walk_check"), "picture", path]
    for x, y in points:
        args += [str(x), str(y)]
    out = subprocess.run(args, env=env, capture_output=True, check=True).stdout.decode().splitlines()
    w, h = (int(v) for v in out[0].split())
    colours = {(int(a), int(b)): (int(r), int(g), int(bl)) for a, b, r, g, bl in (l.split() for l in out[1:])}
    return (w, h), colours


def run_one(name, body, build, root, failures):
    """Runs one walk in this process; True when it passed."""
    print(f"walk {name}", flush=True)
    walk = Walk(name, build, root, failures)
    try:
        body(walk)
        print(f"walk {name}: passed", flush=True)
        return True
    except Exception as error:  # the failing step names itself
        print(f"walk {name}: FAILED: {error}", flush=True)
        log_dir = os.path.join(failures, name + "-logs")
        os.makedirs(log_dir, exist_ok=True)
        for f in os.listdir(walk.scratch):
            if f.endswith(".log"):
                shutil.copy(os.path.join(walk.scratch, f), log_dir)
        return False
    finally:
        walk.close()


def run(walks, build, root, failures, script):
    """Runs the named walks; prints the plain closing line.

    Each walk has its own display, folder and web service, and spends most
    of its time waiting for the programs it drives, so the walks run side by
    side, each in a process of its own (`script` run with the walk's name);
    a walk's lines are printed together when it ends. TAV_WALK_SERIAL=1 runs
    them one after another in this process."""
    if len(walks) == 1 or os.environ.get("TAV_WALK_SERIAL") == "1":
        passed = sum(run_one(name, body, build, root, failures) for name, body in walks)
    else:
        children = {}
        for name, _ in walks:
            out = tempfile.TemporaryFile()
            env = dict(os.environ, TAV_WALK_SERIAL="1")
            children[name] = (subprocess.Popen([sys.executable, script, build, name], stdout=out,
                                               stderr=subprocess.STDOUT, env=env), out)
        passed = 0
        pending = dict(children)
        while pending:
            for name, (child, out) in list(pending.items()):
                if child.poll() is None:
                    continue
                del pending[name]
                out.seek(0)
                lines = out.read().decode(errors="replace").splitlines()
                out.close()
                # The child's own closing line is replaced by the one below.
                print("\n".join(l for l in lines if not l.startswith("walkthroughs:")), flush=True)
                passed += child.returncode == 0
            time.sleep(0.2)
    failed = len(walks) - passed
    print(f"walkthroughs: {passed} passed, {failed} failed", flush=True)
    return 1 if failed else 0
