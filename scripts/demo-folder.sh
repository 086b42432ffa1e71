#!/usr/bin/env bash
# Lays out a program folder: the programs, the imaging libraries and the
# folders the programs expect below it. Existing documents are kept.
set -euo pipefail
build="$1"; demo="$2"
mkdir -p "$demo"/{temp,start,db,product/jpg,product/xjpg,product/maps,product/c2d,say,report,updatedb,temple/local,temple/TempData}
# An installation ships the data alone (TAV_SEED_ONLY=1): its programs stay
# below the prefix.
if [ -z "${TAV_SEED_ONLY:-}" ]; then
  for f in tavforge tavdesk Update libTavExtDll.so libReadZip.so libtav_webengine.so libtav_glcomposition.so; do
    [ -f "$build/$f" ] && install -m 755 "$build/$f" "$demo/$f"
  done
fi

# The local page the advert banner shows when the web service cannot be
# reached: the suite's own, as tavforge's and tavdesk's banners both show it
# (tavdesk's is 217 pixels wide): each line on one line, never wrapped.
if [ ! -f "$demo/say/ssno.htm" ]; then
  cat > "$demo/say/ssno.htm" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
html,body{margin:0;height:100%;overflow:hidden;font-family:"Noto Sans CJK SC",sans-serif}
body{display:flex;flex-direction:column;align-items:center;justify-content:center;white-space:nowrap;background:linear-gradient(90deg,#2b4c6f,#6b8fb3);color:#fff}
b{font-size:16px;line-height:20px;letter-spacing:2px}span{font-size:11px;line-height:15px;opacity:.85}
</style></head><body><b>家居雅筑</b><span>实景配色选材 · 真实尺寸铺贴</span></body></html>
HTML
fi
# The page the web template picker shows in place of a template page that
# cannot be loaded: the suite's own, so the person meets our words rather
# than the browser's. It needs nothing from outside and runs no script.
if [ ! -f "$demo/say/veld2010.html" ]; then
  cat > "$demo/say/veld2010.html" <<'HTML'
<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>网上模板暂时无法打开</title><style>
html,body{margin:0;height:100%;font-family:"Noto Sans CJK SC",sans-serif}
body{display:flex;flex-direction:column;align-items:center;justify-content:center;text-align:center;background:#f3f6fa;color:#2b4c6f}
h1{margin:0 0 16px;font-size:22px;font-weight:normal;letter-spacing:1px}
p{margin:0;font-size:14px;line-height:26px;color:#4b5d70}
</style></head><body><h1>网上模板暂时无法打开</h1>
<p>现在无法连接到网上模板的页面。</p>
<p>请检查网络连接，稍后再试。</p></body></html>
HTML
fi
# The product databases with the demo catalogue (materials and 2D models),
# the template dialogs' lists, the catalogue user, the pictures, the start
# document and the template library: tavdemo writes what is missing and
# keeps what is there, so the user's catalogue survives every run.
if [ -x "$build/tavdemo" ]; then
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/tavdemo" "$demo"
fi
exit 0
