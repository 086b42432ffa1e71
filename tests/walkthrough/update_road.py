"""The updater's road: the maker packs one new template with the package
builder and lists it on the update page; the user starts Update from the
program folder, which fetches and unpacks the package, records its version
and starts tavdesk, which merges the package and offers the new template in
its library. The page and the package are served on 127.0.0.1 only."""
import http.server
import os
import shutil
import subprocess
import threading

from walk import StepFailed, check_document

UPDATE_PAGE = "/tavline/2d/home/update.asp"
TEMPLATE_NAME = "在线更新模板"
VERSION = "7"
PACKAGE_PATH = f"/pkg/update{VERSION}.zip"


def encode_list(items):
    """The update list as the page's function hands it over: GBK bytes as
    hexadecimal digits, in reverse order."""
    return "!".join(items).encode("gbk").hex().upper()[::-1]


class UpdateService:
    """The maker's web service: the update page (posted to, as the updater
    does) and the package; every request is kept."""

    def __init__(self):
        self.requests = []
        self.package = b""
        self.page = b""
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def _answer(self, body):
                path = self.path.split("?")[0]
                service.requests.append((self.command, path, body))
                if path == UPDATE_PAGE:
                    self._send(200, "text/html; charset=utf-8", service.page)
                elif path == PACKAGE_PATH:
                    self._send(200, "application/zip", service.package)
                else:
                    self._send(404, "text/plain", b"not here")

            def _send(self, status, kind, data):
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(data)

            def do_GET(self):
                self._answer(b"")

            def do_HEAD(self):
                self._answer(b"")

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                self._answer(self.rfile.read(length))

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}"

    def offer(self, package, memo):
        self.package = package
        item = f"pack={self.address}{PACKAGE_PATH}&path=\\&memo={memo}&version={VERSION}"
        self.page = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>"
                     f"function getUpdateData() {{ return \"{encode_list([item])}\"; }}"
                     "</script></head><body>在线升级</body></html>").encode("utf-8")

    def seen(self, method, path):
        return [r for r in self.requests if r[0] == method and r[1] == path]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def catalogue_state(w, folder, registry):
    """The typed store's UPDATE and the library's templates, read by the
    catalogue's own code."""
    env = w.env({"QT_QPA_PLATFORM": "offscreen", "TAV_REGISTRY": registry})
    env.pop("TAV_HOME", None)
    out = subprocess.run([os.path.join(w.build, "walk_package"), "state", folder], env=env, capture_output=True,
                         check=True).stdout.decode("utf-8")
    update, templates = None, []
    for line in out.splitlines():
        fields = line.split("\t")
        if fields[0] == "update":
            update = fields[1] if len(fields) > 1 else ""
        elif fields[0] == "template":
            templates.append({"id": fields[1], "name": fields[2], "document": fields[3], "exists": fields[4] == "1"})
    return update, templates


def running_programs(path):
    """Process ids of live processes running the program file."""
    real = os.path.realpath(path)
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{pid}/exe") != real:
                continue
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if state not in ("Z", "X"):
            found.append(int(pid))
    return found


def message_box(w):
    for e in w.entries():
        if e.kind == "W" and e.cls == "QMessageBox":
            texts = [x.text for x in w.entries() if x.kind == "W" and x.window == e.window and x.cls == "QLabel"]
            return f"{e.window}: {' '.join(t for t in texts if t)}"
    return None


def walk_update(w):
    service = UpdateService()
    w.web.close()
    w.web = service
    desks = []
    try:
        _walk(w, service, desks)
    finally:
        # tavdesk was started by Update, not by the walk: it goes by its id.
        for pid in desks + running_programs(os.path.join(w.folder, "tavdesk")):
            try:
                os.kill(pid, 15)
            except ProcessLookupError:
                pass


def _walk(w, service, desks):
    registry = os.path.join(w.scratch, "registry.json")
    with w.step("a fresh program folder"):
        w.make_folder()
        update, before = catalogue_state(w, w.folder, registry)
        if any(t["name"] == TEMPLATE_NAME for t in before):
            raise StepFailed(f"{TEMPLATE_NAME} is in the library before the update")

    with w.step("the maker packs one new template"):
        maker = os.path.join(w.scratch, "maker")
        shutil.copytree(w.folder, maker, symlinks=True)
        archive = os.path.join(w.scratch, f"update{VERSION}.zip")
        env = w.env({"QT_QPA_PLATFORM": "offscreen", "TAV_REGISTRY": os.path.join(w.scratch, "maker.json")})
        subprocess.run([os.path.join(w.build, "walk_package"), "build", maker, TEMPLATE_NAME, VERSION, archive],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        with open(archive, "rb") as f:
            service.offer(f.read(), "新模板：" + TEMPLATE_NAME)

    with w.step("Update fetches the package and hands over to tavdesk"):
        update_program = w.launch(os.path.join(w.folder, "Update"))

        def ended():
            box = message_box(w)
            if box:
                raise StepFailed(f"a message: {box}")
            return update_program.poll() is not None
        w.wait("Update to end", ended)
        if update_program.returncode != 0:
            raise StepFailed(f"Update ended with {update_program.returncode}")
        posts = service.seen("POST", UPDATE_PAGE)
        if [body for _, _, body in posts] != [b"version=0"]:
            raise StepFailed(f"the update page was asked {posts}")
        if len(service.seen("GET", PACKAGE_PATH)) != 1:
            raise StepFailed(f"the package was fetched {len(service.seen('GET', PACKAGE_PATH))} times")

    with w.step("tavdesk offers the new template in its library"):
        slot = w.widget("the library's first template", name="SpeedButton1", window="装修模板")
        if slot.text != TEMPLATE_NAME:
            raise StepFailed(f"the library's newest template reads {slot.text!r}")
        desks.extend(running_programs(os.path.join(w.folder, "tavdesk")))
        if len(desks) != 1:
            raise StepFailed(f"{len(desks)} tavdesk processes run")

    with w.step("the template is merged and the version recorded"):
        update, after = catalogue_state(w, w.folder, registry)
        if update != VERSION:
            raise StepFailed(f"UPDATE is {update!r}")
        added = [t for t in after if t["id"] not in {b["id"] for b in before}]
        if len(after) != len(before) + 1 or len(added) != 1 or added[0]["name"] != TEMPLATE_NAME:
            raise StepFailed(f"templates before {before}, after {after}")
        if not added[0]["exists"]:
            raise StepFailed(f"no document {added[0]['document']}")
        merged = check_document(w.build, added[0]["document"])
        sent = check_document(w.build, os.path.join(maker, "start", "start.tav"))
        if not merged or merged != sent:
            raise StepFailed(f"the merged document reads {merged}, the sent one {sent}")
        left = [f for f in os.listdir(os.path.join(w.folder, "updatedb")) if f.endswith(".cdb")]
        if left:
            raise StepFailed(f"packages left unmerged: {left}")
        if running_programs(os.path.join(w.folder, "tavdesk")) != desks:
            raise StepFailed("another tavdesk started")
