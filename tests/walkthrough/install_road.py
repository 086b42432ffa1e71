"""The suite installed below a prefix, started from its desktop entry by a
user who never ran it: the user's program folder is made and the dressed room
shows; nothing is written below the prefix."""
import configparser
import os
import shlex
import subprocess

from walk import StepFailed


def _tree(folder):
    listing = {}
    for base, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(base, f)
            st = os.lstat(path)
            listing[path] = (st.st_size, st.st_mtime_ns)
    return listing


def walk_install(w):
    prefix = os.path.join(w.scratch, "prefix")
    with w.step("install into a temporary prefix"):
        subprocess.run(["cmake", "--install", w.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL, env=w.env({"QT_QPA_PLATFORM": "offscreen"}))
    entries = os.path.join(prefix, "share", "applications")
    with w.step("the desktop entries pass the checker"):
        names = sorted(f for f in os.listdir(entries) if f.endswith(".desktop"))
        if not names:
            raise StepFailed("no desktop entry installed")
        result = subprocess.run(["desktop-file-validate", *[os.path.join(entries, n) for n in names]],
                                capture_output=True, text=True)
        if result.returncode != 0 or result.stdout.strip():
            raise StepFailed(result.stdout + result.stderr)
    with w.step("the shipped data holds the local pages"):
        # Shown in place of the web service's pages when it cannot be reached.
        say = os.path.join(prefix, "share", "tav", "say")
        missing = [p for p in ("ssno.htm", "veld2010.html") if not os.path.isfile(os.path.join(say, p))]
        if missing:
            raise StepFailed(f"not shipped: {missing}")
    program = "tavdesk" if os.path.exists(os.path.join(entries, "tavdesk.desktop")) and \
        os.path.exists(os.path.join(prefix, "lib", "tav", "tavdesk")) else "tavforge"
    before = _tree(prefix)
    user_folder = os.path.join(w.home, ".local", "share", "tav")
    with w.step(f"start {program} from its entry as a new user"):
        entry = configparser.ConfigParser(interpolation=None)
        entry.read(os.path.join(entries, f"{program}.desktop"), encoding="utf-8")
        command = [a for a in shlex.split(entry["Desktop Entry"]["Exec"]) if not a.startswith("%")]
        w.folder = user_folder
        w.launch(command[0], command[1:], extra={"TAV_HOME": None})
        main = w.widget(name="FormMain")
        if not os.path.isfile(os.path.join(user_folder, "start", "start.tav")):
            raise StepFailed("no program folder made for the user")
    with w.step("the dressed room shows"):
        # The template library's browser has views named as the room's.
        view = w.widget(name="Image1", window=main.window)
        # The dressed room's back wall carries the blue mosaic.
        point = (view.x + 512, view.y + 300)

        def blue_wall():
            return (lambda c: c[2] > c[0] + 40)(w.pixels([point])[0])
        # A second after the room, the library is offered over it; on a busy
        # machine that may come before the wall is seen: closed, as a person
        # would, it shows the room again.
        seen = w.wait("the blue back wall or the template offer",
                      lambda: "wall" if blue_wall() else "offer" if w.find(name="FormSample") else None)
        if seen == "offer":
            w.press("关闭", window="装修模板")
            w.wait("the blue back wall", blue_wall)
    with w.step("nothing was written below the prefix"):
        after = _tree(prefix)
        if after != before:
            changed = sorted(set(after.items()) ^ set(before.items()))
            raise StepFailed(f"changed below the prefix: {changed[:5]}")
