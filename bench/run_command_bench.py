#!/usr/bin/python3
"""The README's run command, timed as a person meets it: ./scripts/run.sh
started twice on a display (Xvfb with a window manager, as the walk-throughs
use), each time until tavdesk shows the dressed room (its blue back wall),
then closed. Prints both times and the second's ratio to the first.

    bench/run_command_bench.py

The release build (build/release) is brought up to date first, untimed, with
TAV_BUILD_JOBS jobs (default: all processors); the timed starts then find it
built. The program folder is a fresh one of the run (TAV_DEMO), so the first
start also lays it out, as a first start on a machine does.
"""
import os
import subprocess
import sys
import time

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(root, "tests", "walkthrough"))
from walk import Walk, WAIT_SECONDS  # noqa: E402

from PIL import Image  # noqa: E402

# The room's view lies left of the product panel and below the tool bar (the
# banner there is blue too); the back wall's mosaic fills about a sixth of it,
# far more than a thumbnail of the template library or any other blue part.
VIEW = (0, 100, 1100, 740)
STEP = 8
WALL_SAMPLES = 1000
# A second after the room, the template library is offered over its middle;
# the room's left wall, whose window glass is blue too, stays in sight.
LEFT_WALL_END = 280
GLASS_SAMPLES = 150


def blue_samples(path):
    """Blue samples of the view, and those of its left strip."""
    with Image.open(path) as im:
        rgb = im.convert("RGB")
        count = left = 0
        for y in range(VIEW[1], VIEW[3], STEP):
            for x in range(VIEW[0], VIEW[2], STEP):
                r, g, b = rgb.getpixel((x, y))
                if b > r + 40:
                    count += 1
                    left += x < LEFT_WALL_END
        return count, left


def start_once(w, env, label):
    """Seconds from the run command to the dressed room on the screen."""
    log = open(os.path.join(w.scratch, f"run-{label}.log"), "wb")
    shot = os.path.join(w.scratch, "probe.png")
    began = time.monotonic()
    program = subprocess.Popen([os.path.join(root, "scripts", "run.sh")], env=env, stdout=log,
                               stderr=subprocess.STDOUT, cwd=w.scratch)
    # run.sh ends in the program itself, so this is tavdesk's id once it shows.
    w.processes.append(program)
    try:
        while True:
            if program.poll() is not None:
                raise SystemExit(f"{label} start: run.sh ended with {program.returncode} (log {log.name})")
            w.screenshot(shot)
            seen = time.monotonic()
            count, left = blue_samples(shot)
            if count >= WALL_SAMPLES:
                return seen - began
            if left >= GLASS_SAMPLES:
                raise SystemExit(f"{label} start: the library offer covered the room before it was seen; "
                                 "the machine is too busy for this measure")
            if seen - began > WAIT_SECONDS:
                raise SystemExit(f"{label} start: never saw the dressed room (log {log.name})")
    finally:
        program.terminate()
        try:
            program.wait(30)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
        log.close()


def main():
    build = os.path.join(root, "build", "release")
    jobs = os.environ.get("TAV_BUILD_JOBS", str(os.cpu_count() or 1))
    subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DTAV_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", jobs], check=True, stdout=subprocess.DEVNULL)
    w = Walk("run-command", build, root, os.path.join(build, "bench-failures"))
    try:
        env = w.env({
            "TAV_DEMO": os.path.join(w.scratch, "demo"),
            # Pages of the maker's service come from the run's own server.
            "TAV_WEB_SERVICE": w.web.address,
        })
        env.pop("TAV_REGISTRY", None)
        env.pop("TAV_HOME", None)
        first = start_once(w, env, "first")
        second = start_once(w, env, "second")
    finally:
        w.close()
    print(f"run command: first start {first:.2f} s, second start {second:.2f} s, ratio {second / first:.2f}")
    return 0 if second <= 1.2 * first else 1


if __name__ == "__main__":
    sys.exit(main())
