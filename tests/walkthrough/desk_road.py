"""tavdesk as a salesperson uses it: start, take a template from the library
offered after start-up, click a wall, pick a material, lay it, drag the demo
door onto the wall, hang the demo ceiling lamp and set its light's radius,
recolour another surface, save the scheme, save the effect picture, make the
product report, hand the scene to tavforge and close through the save
question."""
import contextlib
import os
import signal
import stat
import subprocess

from PIL import ImageGrab

from light_dialog import radius_held_below_its_floor
from painting import MainWindowPainting, StartWatch, banner_drawn, escape_from
from walk import StepFailed, check_picture

TEMPLATE = "空白房间"
MATERIAL, MATERIAL_NUMBER = "蓝色马赛克", "5-1005-1"
DOOR, DOOR_NUMBER = "实木门", "6-2001-1"
LAMP, LAMP_NUMBER = "圆形吸顶灯", "9-2004-1"
BACK_WALL, LEFT_WALL = "背景墙", "左墙"
DESK_TITLE = "映川家居雅筑2D D2013专业版"
FORGE_TITLE = "模板工具"
# Photo points, at zoom 100: where the door is dropped on the back wall, and
# patches of the back wall clear of the door and of the left wall clear of
# its window.
DOOR_AT = (345, 235)
# Where the ceiling lamp is hung from, and a point of it clear of its handles.
LAMP_AT, ON_LAMP = (512, 40), (490, 55)
BACK_PATCH = [(x, y) for x in range(470, 681, 30) for y in range(200, 421, 30)]
LEFT_PATCH = [(x, y) for x in range(236, 286, 12) for y in range(230, 381, 30)]
# The colour card swatch that recolours the left wall: 橄榄绿.
SWATCH = "ShapeColor9"
# The splash's caption, and the about picture's floor and back wall as it shows them.
SPLASH_TITLE = "关于软件"
SPLASH_COLOURS = [(0xA8, 0x7A, 0x52), (0xF2, 0xEB, 0xDD)]

BROWSER = """#!/bin/sh
# The stand-in browser: keeps the page it was asked to show, then its address.
page="${1#file://}"
cp "$page" "$TAV_WALK_BROWSED.htm"
printf '%s\\n' "$1" > "$TAV_WALK_BROWSED.tmp" && mv "$TAV_WALK_BROWSED.tmp" "$TAV_WALK_BROWSED.url"
"""


def walk_desk(w):
    try:
        _walk(w)
    finally:
        # tavforge is started by tavdesk, not by the walk.
        for pid in getattr(w, "adopted", []):
            with contextlib.suppress(OSError):
                os.kill(pid, signal.SIGTERM)


def _walk(w):
    w.make_folder()
    browsed = os.path.join(w.scratch, "browsed")
    bin_dir = _stand_in_browser(w)
    # tavdesk and the tavforge it starts each keep their own map.
    desk_map, forge_map = (os.path.join(w.scratch, f"widgets-{p}.txt") for p in ("tavdesk", "tavforge"))
    w.map_path = desk_map
    room = os.path.join(w.folder, "start", "room.jpg")

    def photo(x, y):
        view = w.widget(name="Image1", window=DESK_TITLE)
        return (view.x + x, view.y + y)

    with w.step("see the splash painted before the main window"):
        # The window manager is held while the program starts and let go
        # once the splash exists, as on a busy screen: the splash is then
        # mapped during its second, and only a program that runs its events
        # meanwhile paints it.
        os.kill(w.wm.pid, signal.SIGSTOP)
        watch = StartWatch(w, desk_map)
        try:
            desk = w.launch(os.path.join(w.folder, "tavdesk"), extra={
                "TAV_WIDGET_MAP": os.path.join(w.scratch, "widgets-%p.txt"), "TAV_WALK_BROWSED": browsed,
                "PATH": bin_dir + os.pathsep + os.environ.get("PATH", "")})
            w.wait("the splash made", lambda: subprocess.run(
                ["xdotool", "search", "--name", SPLASH_TITLE], env=w.env(), capture_output=True).returncode == 0)
        finally:
            os.kill(w.wm.pid, signal.SIGCONT)
        _wait_for_painted_splash(w)
    with w.step("the start document centred, the library offered over the window"):
        w.widget(name="FormMain", window=DESK_TITLE)
        w.wait("the start document centred in the maximised window", lambda: _centred(w))
        w.wait("the library over the main window", lambda: w.stands_over("装修模板", DESK_TITLE))
    with w.step("take a template from the library offered after start-up"):
        w.press(TEMPLATE, window="装修模板")
        w.wait_active(DESK_TITLE)
        w.widget(kind="I", name="ListBoxPoly", text=BACK_WALL)
        w.wait("the window to fill the screen", lambda: (m := w.find(name="FormMain")) and m.y + m.h <= 768)
        # The start document's back wall is laid with the blue mosaic; the
        # empty room's is bare.
        w.wait("the bare back wall", lambda: not _blue(_colour(w, photo, BACK_PATCH)))
    with w.step("the window stays drawn through start-up, the banner's page drawn"):
        banner_drawn(w, DESK_TITLE)
        watch.stop()
    with w.step("the window goes on painting after every dialog it opens"):
        _dialogs(w, photo)
    with w.step("click the back wall"):
        w.click(photo(600, 300))
        w.wait("the back wall selected", lambda: _selected(w, BACK_WALL))
        w.widget(name="BitBtnApply")
    with w.step("ask to delete a product: its login and question answered with the mouse"):
        _decline_deletion(w)
    with w.step("pick the blue mosaic"):
        w.click(w.widget(name="BitBtnParts"))
        w.wait_active("选择家居产品")
        _open_kind(w, "墙砖", "墙面材料")
        _choose_product(w, "墙砖", MATERIAL, MATERIAL_NUMBER)
    with w.step("lay it"):
        w.click(w.widget(name="BitBtnApply"))
        w.wait("the blue mosaic on the back wall", lambda: _blue(_colour(w, photo, BACK_PATCH)))
    with w.step("pick the demo door"):
        w.click(w.widget(name="BitBtnModel"))
        w.press("确定", window="产品调用方式")
        w.wait_active("选择家居产品")
        w.widget(kind="I", name="", text="家具灯饰")
        opened = lambda: w.find(kind="I", name="", text="门") is not None
        if not opened():
            # Two clicks the machine spaced too far apart are no double click.
            w.act_until("the kinds of 家具灯饰", lambda _: w.double_click(w.widget(kind="I", name="", text="家具灯饰")),
                        opened, lambda: not opened())
        _choose_product(w, "门", DOOR, DOOR_NUMBER)
    with w.step("drag the door onto the back wall"):
        _drag_product(w, photo(*DOOR_AT), lambda: w.find(kind="I", name="ListBoxPoly", text=DOOR))
    with w.step("place the ceiling lamp; its radius's lower arrow held at 10 warns once"):
        w.click(w.widget(name="BitBtnModel"))
        w.press("确定", window="产品调用方式")
        w.wait_active("选择家居产品")
        _open_kind(w, "吸顶灯", "家具灯饰")
        _choose_product(w, "吸顶灯", LAMP, LAMP_NUMBER)
        _drag_product(w, photo(*LAMP_AT), lambda: w.find(kind="I", name="ListBoxPoly", text=LAMP))
        # The picture's menu is the one its last left click chose; the
        # pointer stays on the lamp for the right click (a move to where it
        # stands already keeps xdotool waiting for it).
        w.click(photo(*ON_LAMP))
        w.wait("the lamp selected", lambda: _selected(w, LAMP))
        w.xdo("click", 3)
        w.click(w.widget(kind="A", name="PopupMenuModel", text="灯光设置"))
        radius_held_below_its_floor(w, "灯光设置")
    with w.step("recolour the left wall from the colour cards"):
        before = _colour(w, photo, LEFT_PATCH)
        w.click(photo(*LEFT_PATCH[len(LEFT_PATCH) // 2]))
        w.wait("the left wall selected", lambda: _selected(w, LEFT_WALL) and not _selected(w, BACK_WALL))
        w.click(w.widget(name="SButtonColor"))
        w.wait_active("电子色卡")
        w.click(w.widget(name=SWATCH, window="电子色卡"))
        w.press("选定", window="电子色卡")
        w.wait_active(DESK_TITLE)
        w.wait("the olive left wall", lambda: _olive(after := _colour(w, photo, LEFT_PATCH)) and after != before)
    scheme = os.path.join(w.scratch, "scheme.tav")
    with w.step("save the scheme"):
        w.click(w.widget(name="SpeedButtonSaveFile"))
        _type_file_name(w, scheme)
        w.wait("the scheme file", lambda: os.path.exists(scheme) and w.find(name="fileNameEdit") is None)
    effect = os.path.join(w.scratch, "effect.jpg")
    with w.step("save the effect picture"):
        w.click(w.widget(name="SpeedButtonSavePic"))
        _type_file_name(w, effect)
        w.wait("the effect picture", lambda: os.path.exists(effect) and w.find(name="fileNameEdit") is None)
        _painting(w).composed("the road's dialogs")
    with w.step("make the product report"):
        w.click(w.widget(name="SpeedButtonTotal"))
        w.wait("the browser showing the report", lambda: os.path.exists(browsed + ".url"))
    with w.step("the scheme reopens with the laid wall and the door on its bottom edge"):
        regions = w.wait("a readable scheme", lambda: _read_scheme(w, scheme))
        _check_scheme(regions)
    with w.step("the effect picture shows the laid wall"):
        size, shown = check_picture(w.build, effect, BACK_PATCH)
        _, bare = check_picture(w.build, room, BACK_PATCH)
        if size != (1024, 640):
            raise StepFailed(f"effect picture of {size}")
        if not _blue(_mean(shown.values())) or _near(_mean(shown.values()), _mean(bare.values())):
            raise StepFailed(f"the wall reads {_mean(shown.values())} against the photo's {_mean(bare.values())}")
    with w.step("the report lists the laid product"):
        _check_report(w, browsed)
    with w.step("hand the scene to tavforge"):
        w.click(photo(*LEFT_PATCH[0]), button=3)
        w.click(w.widget(kind="A", name="PopupMenu2", text="编辑模板"))
        w.map_path = forge_map
        w.widget(name="FormMain", window=FORGE_TITLE)
        forge = _started_program(w, FORGE_TITLE)
        for name in (BACK_WALL, LEFT_WALL, DOOR):
            w.wait(f"{name} in tavforge's region list",
                   lambda: any(e.kind == "I" and e.name == "ListBoxPoly" and name in e.text for e in w.entries()))
        w.wait("the laid wall in tavforge's picture", lambda: _blue(_forge_colour(w)))
    with w.step("close tavforge without saving"):
        w.wait_active(FORGE_TITLE)
        w.key("alt+F4")
        _answer_until_ended(w, forge, "No", "否")
    closing = os.path.join(w.scratch, "closing.tav")
    with w.step("close tavdesk through the save question"):
        w.map_path = desk_map
        w.wait_active(DESK_TITLE)
        w.key("alt+F4")
        w.press("Yes", "是", window="操作提示")
        _type_file_name(w, closing)
        w.wait("tavdesk to end", lambda: desk.poll() is not None)
        if desk.returncode != 0:
            raise StepFailed(f"tavdesk ended with {desk.returncode}")
        _check_scheme(w.wait("the scheme saved at closing", lambda: _read_scheme(w, closing)))


def _stand_in_browser(w):
    bin_dir = os.path.join(w.scratch, "bin")
    os.makedirs(bin_dir)
    path = os.path.join(bin_dir, "xdg-open")
    with open(path, "w") as f:
        f.write(BROWSER)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    return bin_dir


def _type_file_name(w, path):
    edit = w.widget(name="fileNameEdit")
    w.wait_active(edit.window)
    w.replace_text(edit, path)
    w.key("Return")


def _decline_deletion(w):
    """The catalogue is kept on top: its login and question must stand above
    it, or the clicks below land on the catalogue. The product stays."""
    w.click(w.widget(name="BitBtnParts"))
    w.wait_active("选择家居产品")
    _open_kind(w, "墙砖", "墙面材料")
    w.click(w.widget(kind="I", name="", text="墙砖"))
    w.click(w.widget(kind="I", name="", text=MATERIAL), button=3)
    w.click(w.widget(kind="A", text="删除产品"))
    _painting(w).centred("the login", "用户登录", "选择家居产品")
    w.wait_active("用户登录")
    w.replace_text(w.widget(name="EditUserName", window="用户登录"), "demo")
    w.replace_text(w.widget(name="EditPassWord", window="用户登录"), "demo1234")
    w.press("确定", window="用户登录")
    w.press("否", "No", window="操作提示")
    w.wait_active("选择家居产品")
    w.widget(kind="I", name="", text=MATERIAL)
    w.key("Escape")
    w.gone("the catalogue", window="选择家居产品")
    _painting(w).after("the catalogue, its login and its question")


def _open_kind(w, kind, within):
    """Opens the catalogue's branch `within` unless the kind shows already
    (the catalogue keeps its tree as it was left)."""
    shown = lambda: w.find(kind="I", name="", text=kind) is not None
    w.widget(kind="I", name="", text=within)
    if not shown():
        def expand(attempt):
            w.click(w.widget(kind="I", name="", text=within))
            w.key("Right")
        w.act_until(f"the kinds of {within}", expand, shown, lambda: not shown())


def _choose_product(w, kind, name, number):
    """In the open product library: the kind, then the product, taken; the
    main window then shows its number."""
    w.click(w.widget(kind="I", name="", text=kind))
    w.click(w.widget(kind="I", name="", text=name))
    w.press("选定产品", window="选择家居产品")
    w.wait_active(DESK_TITLE)
    w.widget(name="LabelNumber", text="编号：" + number)


def _drag_product(w, target, done):
    """Drags the product picture to the target; drags again only when the
    program, running on after the drop, shows nothing dropped (the pointer
    let go before the drag had reached the window)."""
    def drag(attempt):
        x0, y0 = w.widget(name="ImageParts").centre
        x1, y1 = target
        w.move(x0, y0)
        w.xdo("mousedown", 1)
        steps = 16
        for i in range(1, steps + 1):
            w.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        # A few moves on the spot let the drag's position reach the window
        # under the pointer before it lets go.
        for dx in (1, -1, 1, -1):
            w.move(x1 + dx, y1)
        w.move(x1, y1)
        w.xdo("mouseup", 1)
    w.act_until("the dropped product", drag, done, lambda: not done())


def _running(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def _answer_until_ended(w, pid, *labels):
    """Answers the closing question of a program the walk did not start and
    waits for it to end. Its map keeps the question once it has ended, so
    the answer is clicked again only while the program, running on, still
    shows the question."""
    def asked():
        return any(e.kind == "W" and e.cls == "QPushButton" and e.enabled and "操作提示" in e.window and
                   w.plain_label(e.text) in labels for e in w.entries())

    def answer(attempt):
        w.click(w.button(*labels, window="操作提示"))
    w.act_until("the program to end", answer, lambda: not _running(pid), asked)


def _selected(w, name):
    return any(e.kind == "I" and e.name == "ListBoxPoly" and e.text == name and e.flag for e in w.entries())


def _mean(colours):
    colours = list(colours)
    return tuple(sum(c[i] for c in colours) // len(colours) for i in range(3))


def _colour(w, photo, patch):
    return _mean(w.pixels([photo(x, y) for x, y in patch]))


def _near(a, b, tolerance=12):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def _blue(colour):
    red, green, blue = colour
    return blue > red + 40


def _olive(colour):
    red, green, blue = colour
    return green > blue + 30 and red > blue + 20


def _forge_colour(w):
    """The back wall in tavforge's picture, over the points on the screen."""
    view = w.find(name="Image1", window=FORGE_TITLE)
    if not view:
        return (0, 0, 0)
    points = [(view.x + x, view.y + y) for x, y in BACK_PATCH
              if 0 <= view.x + x < 1366 and 0 <= view.y + y < 768]
    return _mean(w.pixels(points)) if points else (0, 0, 0)


def _started_program(w, title):
    """The process id of a program another one started, by its window's
    title; the walk ends it should it outlive the walk."""
    def run(*args):
        return subprocess.run(["xdotool", *args], env=w.env(), capture_output=True, text=True).stdout.split()

    def probe():
        found = {int(p) for window in run("search", "--name", title) for p in run("getwindowpid", window)
                 if p.isdigit()}
        found = sorted(found - {p.pid for p in w.processes})
        return found if len(found) == 1 else None
    pids = w.wait(f"the process of the window titled {title!r}", probe)
    w.adopted = getattr(w, "adopted", []) + [pids[0]]
    return pids[0]


def _read_scheme(w, path):
    try:
        return check_scheme(w.build, path)
    except Exception:
        return None


def check_scheme(build, path):
    """The regions of a scheme, read back by the design program's reader."""
    from walk import check_document
    return check_document(build, path, reader="scheme")


def _check_scheme(regions):
    by_name = {r["name"]: r for r in regions}
    wall = by_name.get(BACK_WALL)
    if not wall:
        raise StepFailed(f"no back wall among {list(by_name)}")
    info = dict(p.split("=", 1) for p in wall["partsInfo"].split("&") if "=" in p)
    if info.get("PartsNumber") != MATERIAL_NUMBER or info.get("PartsName") != MATERIAL:
        raise StepFailed(f"the back wall carries {wall['partsInfo']!r}")
    doors = [r for r in regions if r["name"] == DOOR]
    if len(doors) != 1 or doors[0]["kind"] != 1:
        raise StepFailed(f"doors {doors}")
    door = doors[0]
    names = [r["name"] for r in regions]
    if names.index(DOOR) != names.index(BACK_WALL) + 1:
        raise StepFailed(f"the door is not drawn right above the wall: {names}")
    # The wall's bottom edge runs through its quad's bottom-right and
    # bottom-left corners; the door's lower corners stand on it.
    (bx0, by0), (bx1, by1) = wall["quad"][2], wall["quad"][3]
    for corner in (door["quad"][2], door["quad"][3]):
        cross = (bx1 - bx0) * (corner[1] - by0) - (by1 - by0) * (corner[0] - bx0)
        distance = abs(cross) / max(1.0, ((bx1 - bx0) ** 2 + (by1 - by0) ** 2) ** 0.5)
        if distance > 1.0:
            raise StepFailed(f"door corner {corner} is {distance:.1f} px off the wall's bottom edge {wall['quad'][2:]}")
    top = min(door["quad"][0][1], door["quad"][1][1])
    if not DOOR_AT[1] - 2 <= top <= DOOR_AT[1] + 2:
        raise StepFailed(f"door top at {top}, dropped at {DOOR_AT}")


def _check_report(w, browsed):
    with open(browsed + ".url") as f:
        url = f.read().strip()
    if not url.startswith("file://") or not url.endswith("/report/report.htm"):
        raise StepFailed(f"the browser was asked for {url!r}")
    with open(browsed + ".htm", "rb") as f:
        page = f.read().decode("gbk")
    rows = [r for r in page.split("<tr>") if MATERIAL_NUMBER in r]
    if len(rows) != 1:
        raise StepFailed(f"{len(rows)} report rows name {MATERIAL_NUMBER}")
    for text in (BACK_WALL, MATERIAL, "/product/xjpg/" + MATERIAL_NUMBER + ".jpg"):
        if text not in rows[0]:
            raise StepFailed(f"the report row lacks {text!r}: {rows[0]!r}")
    if "效果图.jpg" not in page:
        raise StepFailed("the report does not show the effect picture")


# The scroll bars' breadth in the style the programs show under the walk.
SCROLL_BAR = 14


def _centred(w):
    """The picture panel stands where the centring rule puts it in the view,
    the scroll bars' room left aside, shown or not."""
    back = w.find(name="PanelBack", window=DESK_TITLE, enabled=False)
    image = w.find(name="PanelImage", window=DESK_TITLE, enabled=False)
    if not (back and image):
        return False
    bar_x = w.find(name="ScrollBarX", window=DESK_TITLE, enabled=False)
    bar_y = w.find(name="ScrollBarY", window=DESK_TITLE, enabled=False)
    hx, wy = bar_x.h if bar_x else SCROLL_BAR, bar_y.w if bar_y else SCROLL_BAR
    left, top = (back.w - wy) // 2 - image.w // 2, (back.h - hx) // 2 - image.h // 2
    return abs(image.x - back.x - left) <= 1 and abs(image.y - back.y - top) <= 1


def _wait_for_painted_splash(w):
    """Watches the screen from the start: the splash's room picture must be
    seen painted (a splash left black shows none of it) before the main
    window is shown."""
    def painted():
        shot = ImageGrab.grab(xdisplay=w.display).convert("RGB")
        counts = {colour: n for n, colour in shot.getcolors(shot.width * shot.height)}
        if all(counts.get(c, 0) >= 5000 for c in SPLASH_COLOURS):
            return True
        if w.find(name="FormMain"):
            raise StepFailed("the main window showed before a painted splash")
        return False
    w.wait("the splash painted", painted)


# Photo points of the empty room's back wall and left wall.
BACK_POINT, LEFT_POINT = (600, 300), (250, 300)


def _painting(w):
    return MainWindowPainting(w, DESK_TITLE, os.path.join(w.scratch, "tavdesk.log"), [LEFT_POINT, BACK_POINT])


def _dialogs(w, photo):
    """Every dialog opened from the main window, cancelled: the window goes
    on painting after each, and each opens centred over it."""
    painting = _painting(w)
    painting.after("the template library")

    def cancel(title):
        escape_from(w, title)

    def select_back_wall():
        w.click(photo(*BACK_POINT))
        w.wait("the back wall selected", lambda: _selected(w, BACK_WALL))

    def opening(title, *names):
        def open_it():
            for name in names:
                w.click(w.widget(name=name))
            return title
        return open_it

    def file_dialog(button):
        def open_it():
            w.click(w.widget(name=button))
            return w.widget(name="fileNameEdit").window
        return open_it

    def models():
        # 选择模型 asks first how the product is to be taken.
        w.click(w.widget(name="BitBtnModel"))
        painting.centred("产品调用方式", "产品调用方式", DESK_TITLE)
        w.press("确定", window="产品调用方式")
        return "选择家居产品"

    def nothing():
        pass

    # What, what comes before it, how it opens, how it closes, and whether
    # its title names it alone.
    dialogs = [
        ("特效", select_back_wall, opening("材质特效", "SpeedButtonEffect"), cancel, True),
        ("色卡", nothing, opening("电子色卡", "SButtonColor"), cancel, True),
        ("产品调用方式", nothing, opening("产品调用方式", "BitBtnModel"), cancel, True),
        ("选择模型", nothing, models, cancel, True),
        # Last of the catalogue's: it opens for materials again, as the walk goes on.
        ("选择材料", nothing, opening("选择家居产品", "BitBtnParts"), cancel, True),
        ("the template library", nothing, opening("装修模板", "SpeedButtonLocalTemp"),
         lambda title: w.press("关闭", window=title), True),
        ("保存方案's file dialog", nothing, file_dialog("SpeedButtonSaveFile"), cancel, True),
        ("保存效果's file dialog", nothing, file_dialog("SpeedButtonSavePic"), cancel, True),
    ]
    for what, prepare, open_it, close_it, centred in dialogs:
        prepare()
        painting.dialog(what, open_it, close_it, centred=centred)
