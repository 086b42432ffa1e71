#!/usr/bin/env bash
# Lays out a program folder: the programs, the imaging libraries and the
# folders the programs expect below it. Existing documents are kept.
set -euo pipefail
build="$1"; demo="$2"
mkdir -p "$demo"/{temp,start,db,product/jpg,product/xjpg,product/maps,product/c2d,say,report,updatedb,temple/local,temple/TempData}
for f in tavforge tavdesk Update libTavExtDll.so libReadZip.so; do
  [ -f "$build/$f" ] && install -m 755 "$build/$f" "$demo/$f"
done
exit 0
