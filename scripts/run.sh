#!/usr/bin/env bash
# Installs what is missing, builds the release programs, prepares a writable
# demo program folder and starts the design program tavdesk on it; with
# "tavforge [document]" or "Update" first, that program instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
demo="${TAV_DEMO:-$root/build/demo}"
"$root/scripts/demo-folder.sh" "$build" "$demo"
export TAV_HOME="$demo"
export TAV_REGISTRY="${TAV_REGISTRY:-$demo/registry.json}"
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
program=tavdesk
case "${1:-}" in
  tavdesk|tavforge|Update) program="$1"; shift ;;
esac
exec "$demo/$program" "$@"
