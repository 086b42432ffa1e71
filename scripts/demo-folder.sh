#!/usr/bin/env bash
# Lays out a program folder: the programs, the imaging libraries and the
# folders the programs expect below it. Existing documents are kept.
set -euo pipefail
build="$1"; demo="$2"
schema="$(cd "$(dirname "$0")/.." && pwd)/catalog/schema"
mkdir -p "$demo"/{temp,start,db,product/jpg,product/xjpg,product/maps,product/c2d,say,report,updatedb,temple/local,temple/TempData}
for f in tavforge tavdesk Update libTavExtDll.so libReadZip.so; do
  [ -f "$build/$f" ] && install -m 755 "$build/$f" "$demo/$f"
done

# The product databases: made once, never touched again, so the user's
# catalogue survives every run. Built under a temporary name first, so an
# interrupted run leaves no half-made database behind.
make_db() {
  local target="$1"; shift
  [ -f "$target" ] && return 0
  rm -f "$target.new"
  cat "$@" | sqlite3 -bail "$target.new"
  mv "$target.new" "$target"
}
make_db "$demo/db/backup.cdb" "$schema/product.sql"
make_db "$demo/db/product.cdb" "$schema/product.sql" "$schema/demo_materials.sql"


# Demo pictures, pattern files and the start document; kept when present.
if [ -x "$build/tavdemo" ]; then
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/tavdemo" "$demo"
fi
exit 0
