"""Runs the walk-throughs: python3 run_walkthroughs.py <build folder> [walk ...].
The walks run side by side (TAV_WALK_SERIAL=1: one after another). A failing
walk names its step; its screenshot and the programs' logs are kept in
<build folder>/walk-failures."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from walk import run  # noqa: E402
from forge_road import walk_forge  # noqa: E402
from install_road import walk_install  # noqa: E402
from desk_road import walk_desk  # noqa: E402
from update_road import walk_update  # noqa: E402

WALKS = [("tavforge", walk_forge), ("tavdesk", walk_desk), ("install", walk_install), ("Update", walk_update)]


def main():
    build = os.path.abspath(sys.argv[1])
    chosen = set(sys.argv[2:])
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    walks = [(n, f) for n, f in WALKS if not chosen or n in chosen]
    return run(walks, build, root, os.path.join(build, "walk-failures"), os.path.abspath(__file__))


if __name__ == "__main__":
    sys.exit(main())
