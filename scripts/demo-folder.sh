#!/usr/bin/env bash
# Lays out a program folder: the programs, the imaging libraries and the
# folders the programs expect below it. Existing documents are kept.
set -euo pipefail
build="$1"; demo="$2"
schema="$(cd "$(dirname "$0")/.." && pwd)/catalog/schema"
mkdir -p "$demo"/{temp,start,db,product/jpg,product/xjpg,product/maps,product/c2d,say,report,updatedb,temple/local,temple/TempData}
# An installation ships the data alone (TAV_SEED_ONLY=1): its programs stay
# below the prefix.
if [ -z "${TAV_SEED_ONLY:-}" ]; then
  for f in tavforge tavdesk Update libTavExtDll.so libReadZip.so; do
    [ -f "$build/$f" ] && install -m 755 "$build/$f" "$demo/$f"
  done
fi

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
# The local page the advert banner shows when the web service cannot be reached.
if [ ! -f "$demo/say/ssno.htm" ]; then
  cat > "$demo/say/ssno.htm" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
html,body{margin:0;height:100%;overflow:hidden;font-family:"Noto Sans CJK SC",sans-serif}
body{display:flex;align-items:center;justify-content:center;background:linear-gradient(90deg,#2b4c6f,#6b8fb3);color:#fff}
b{font-size:18px;letter-spacing:2px}span{font-size:12px;margin-left:12px;opacity:.85}
</style></head><body><b>家居雅筑 模板工具</b><span>勾画区域 · 设定透视 · 保存模板</span></body></html>
HTML
fi
make_db "$demo/db/backup.cdb" "$schema/product.sql"
make_db "$demo/db/product.cdb" "$schema/product.sql" "$schema/demo_materials.sql"


# Demo pictures, pattern files and the start document; kept when present.
if [ -x "$build/tavdemo" ]; then
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/tavdemo" "$demo"
fi
exit 0
