"""tavforge as an author uses it: open a room photo, outline a wall with the
mouse, name it and give its real size, bend its perspective, pick a material
in the catalogue, lay it, save the template and open it again, and add a
product to the catalogue."""
import os

from PIL import Image

from light_dialog import radius_held_below_its_floor
from painting import MainWindowPainting, StartWatch, banner_drawn, escape_from, shown as shown_title
from walk import StepFailed, check_document

WALL = [(360, 200), (660, 200), (660, 420), (360, 420)]
NAME, WIDTH, HEIGHT = "Feature wall", "4200", "2800"
TITLE = "模板工具"
# Photo points of the start document's back wall and right wall, and of the
# door dropped on the back wall.
BACK_WALL, RIGHT_WALL, DOOR = (500, 300), (900, 300), (545, 380)
MATERIAL = "蓝色马赛克"
# The demo's ceiling lamp, dropped on a photo point of the ceiling, and a
# point of it clear of its handles.
LAMP, CEILING, ON_LAMP = "圆形吸顶灯", (500, 90), (450, 100)


def walk_forge(w):
    w.make_folder()
    watch = StartWatch(w, w.map_path)
    w.launch(os.path.join(w.folder, "tavforge"))

    def photo(x, y):
        view = w.widget(name="Image1", window="模板工具")
        return (view.x + x, view.y + y)

    with w.step("close the template library offered at start, standing over the window"):
        w.widget(cls="QPushButton", text="关闭", window="装修模板")
        w.wait("the library over the main window", lambda: w.stands_over("装修模板", "模板工具"))
        w.press("关闭", window="装修模板")
        w.gone("the template library", window="装修模板", cls="QPushButton")
    with w.step("the window within the screen, its zoom box on it"):
        w.widget(name="FormMain")
        w.wait_active("模板工具")
        w.wait("the window within the screen", lambda: (m := w.find(name="FormMain")) is not None and
               m.y >= 0 and m.y + m.h <= 768 and (z := w.find(name="EditScaleZoom")) is not None and
               z.y + z.h <= 768)
    with w.step("the window stays drawn through start-up, the banner's page drawn"):
        banner_drawn(w, TITLE)
        watch.stop()
    with w.step("the window goes on painting after every dialog it opens"):
        _dialogs(w)
    with w.step("open a room photo"):
        w.click(w.widget(cls="QToolButton", text="打开底图"))
        edit = w.widget(name="fileNameEdit")
        w.wait_active(edit.window)
        w.replace_text(edit, os.path.join(w.folder, "start", "room.jpg"))
        w.key("Return")
        w.press("Yes", "是")
        w.wait("an empty region list", lambda: not any(e.kind == "I" and e.name == "ListBoxPoly" for e in w.entries()))
    with w.step("outline a wall"):
        w.click(w.widget(name="SpeedButtonStart"))
        for point in WALL + [WALL[0]]:
            w.click(photo(*point))
        w.press("No", "否")
        w.replace_text(w.widget(name="Editname"), NAME)
        w.replace_text(w.widget(name="EditWidth"), WIDTH)
        w.replace_text(w.widget(name="EditHeight"), HEIGHT)
        w.click(w.widget(name="BitBtn1"))
        w.widget(kind="I", name="ListBoxPoly", text=NAME)
        _painting(w).composed("区域设置")
    with w.step("bend its perspective"):
        w.click(photo(500, 300))
        corner = w.widget(name="node1")
        w.drag(corner, (corner.centre[0] + 30, corner.centre[1] - 20))
        w.wait("the corner handle to move", lambda: (n := w.find(name="node1")) and n.x != corner.x)
    with w.step("pick a material in the catalogue"):
        w.click(w.widget(kind="T", text="材料"))
        w.click(w.widget(name="BitBtnParts"))
        w.wait_active("选择家居产品")
        w.click(w.widget(kind="I", name="", text="墙砖"))
        w.click(w.widget(kind="I", name="", text=MATERIAL))
        w.press("选定产品", window="选择家居产品")
        w.wait_active("模板工具")
    with w.step("lay it"):
        w.click(w.widget(name="BitBtnApply"))
        w.wait("the blue mosaic on the wall", lambda: _blue(_wall_colour(w, photo)))
    saved = os.path.join(w.scratch, "walked.tav")
    with w.step("save the template"):
        w.click(w.widget(cls="QToolButton", text="保存模板"))
        edit = w.widget(name="fileNameEdit")
        w.wait_active(edit.window)
        w.replace_text(edit, saved)
        w.key("Return")
        w.wait("the template file", lambda: os.path.exists(saved) and w.find(name="fileNameEdit") is None)
    with w.step("the saved template holds the wall as made"):
        regions = w.wait("a readable template", lambda: _read(w, saved))
        walls = [r for r in regions if r["name"] == NAME]
        if len(walls) != 1:
            raise StepFailed(f"regions {[r['name'] for r in regions]}")
        wall = walls[0]
        if wall["real"] != (int(WIDTH), int(HEIGHT)):
            raise StepFailed(f"real size {wall['real']}")
        if wall["box"] != (WALL[0][0], WALL[0][1], WALL[2][0], WALL[2][1]):
            raise StepFailed(f"outline box {wall['box']}")
        if wall["quad"][0][0] <= WALL[0][0] or wall["quad"][0][1] >= WALL[0][1]:
            raise StepFailed(f"the bent corner is {wall['quad'][0]}")
        if wall["texture"][0] <= 0 or not _blue(wall["textureMean"]):
            raise StepFailed(f"laid texture {wall['texture']} of mean colour {wall['textureMean']}")
    with w.step("open it again"):
        w.click(w.widget(cls="QToolButton", text="打开底图"))
        edit = w.widget(name="fileNameEdit")
        w.wait_active(edit.window)
        w.replace_text(edit, os.path.join(w.folder, "start", "room.jpg"))
        w.key("Return")
        w.press("Yes", "是")
        w.wait("the bare photo", lambda: not _blue(_wall_colour(w, photo)))
        w.click(w.widget(cls="QToolButton", text="打开模板"))
        edit = w.widget(name="fileNameEdit")
        w.wait_active(edit.window)
        w.replace_text(edit, saved)
        w.key("Return")
        w.click(w.widget(kind="T", text="区域操作"))
        w.widget(kind="I", name="ListBoxPoly", text=NAME)
        w.wait("the laid wall on screen", lambda: _blue(_wall_colour(w, photo)))
    with w.step("add a product: its login, file dialog and message answered with the mouse"):
        _add_product(w)
        _painting(w).composed("the catalogue, its login, its file dialog and its message")


def _add_product(w):
    """The catalogue is kept on top: the dialogs it opens must stand above it,
    or the clicks below land on the catalogue."""
    picture = os.path.join(w.scratch, "beige.jpg")
    Image.new("RGB", (300, 300), (226, 212, 185)).save(picture)
    w.wait_active("模板工具")
    w.click(w.widget(kind="A", name="QMenuBar", text="工具"))
    w.click(w.widget(kind="A", name="MenuTools", text="添加产品"))
    w.wait_active("选择家居产品")
    w.click(w.widget(kind="I", name="", text="地砖"))
    w.click(w.button("添加产品", window="选择家居产品"))
    # The superuser logged in earlier (保存为模板) stays logged in: no login then.
    asked = w.wait("the login or the file dialog",
                   lambda: ("login" if w.active_window() == "FormLogin" else None) or
                   ("file" if w.find(name="fileNameEdit") else None))
    if asked == "login":
        w.replace_text(w.widget(name="EditUserName", window="用户登录"), "demo")
        w.replace_text(w.widget(name="EditUserPW", window="用户登录"), "demo1234")
        w.press("确定", window="用户登录")
    edit = w.widget(name="fileNameEdit")
    w.wait_active(edit.window)
    w.replace_text(edit, picture)
    w.press("打开", "Open", window=edit.window)
    done = w.widget(name="qt_msgbox_label", text="1 个产品添加完毕！")
    w.press("确定", "OK", window=done.window)
    w.widget(kind="I", name="", text="beige")
    w.wait_active("选择家居产品")
    w.key("Escape")
    w.gone("the catalogue", window="选择家居产品")


def _wall_colour(w, photo):
    """The mean colour of a patch of the wall on screen, over several tiles."""
    points = [photo(x, y) for x in range(440, 641, 25) for y in range(260, 401, 20)]
    colours = w.pixels(points)
    return tuple(sum(c[i] for c in colours) // len(colours) for i in range(3))


def _blue(colour):
    """The demo's blue mosaic, against the white and grey of the bare room."""
    red, green, blue = colour
    return blue > red + 40


def _read(w, path):
    try:
        return check_document(w.build, path)
    except Exception:
        return None


def _painting(w):
    return MainWindowPainting(w, TITLE, os.path.join(w.scratch, "tavforge.log"), [RIGHT_WALL, BACK_WALL])


def _dialogs(w):
    """Every dialog opened from the main window, cancelled: the window goes
    on painting after each, and each opens centred over it."""
    painting = _painting(w)
    painting.after("the template library")

    def photo(point):
        view = w.widget(name="Image1", window=TITLE)
        return (view.x + point[0], view.y + point[1])

    def select_wall():
        w.click(w.widget(kind="T", text="区域操作"))
        w.click(photo(BACK_WALL))
        w.widget(name="node1")

    def opening(title, *steps):
        def open_it():
            for step in steps:
                step()
            return title
        return open_it

    def click(**criteria):
        return lambda: w.click(w.widget(**criteria))

    def menu(title, entry):
        return lambda: (w.click(w.widget(kind="A", name="QMenuBar", text=title)),
                        w.click(w.widget(kind="A", text=entry)))

    def unselect():
        w.click(w.widget(kind="T", text="区域操作"))
        w.click(w.widget(cls="QPushButton", text="清除选择"))
        w.click(w.widget(kind="T", text="材料"))

    def message():
        # 特效 without a region selected.
        w.click(w.widget(name="SpeedButtonEffect"))
        return w.widget(name="qt_msgbox_label").window

    def file_dialog():
        w.click(w.widget(cls="QToolButton", text="打开底图"))
        return w.widget(name="fileNameEdit").window

    def nothing():
        pass

    def model_shown(kind, product):
        # The 模型 tab's demo model, its branch opened.
        w.click(w.widget(kind="T", text="模型"))
        shown = lambda: w.find(kind="I", name="TreeViewModel", text=kind) is not None
        if not shown():
            def expand(attempt):
                w.click(w.widget(kind="I", name="TreeViewModel", text="家具灯饰"))
                w.key("Right")
            w.act_until("the kinds of 家具灯饰", expand, shown, lambda: not shown())
        w.click(w.widget(kind="I", name="TreeViewModel", text=kind))
        w.widget(kind="I", name="ListViewModel", text=product)

    def door_shown():
        model_shown("门", "实木门")

    def door_placed():
        # The door placed (its size taken as asked) on the back wall.
        door_shown()
        object_size()
        w.wait_active("物体尺寸")
        # The dialog names no default button: Enter in its boxes presses none.
        w.press("确定", window="物体尺寸")
        w.wait("the door placed", lambda: not shown_title(w, "物体尺寸") and w.find(name="NodeMove"))

    def shadow_settings():
        w.click(photo(DOOR), button=3)
        w.click(w.widget(kind="A", name="PopupMenu2", text="阴影设置"))
        return "阴影设置"

    def object_size(product="实木门", point=BACK_WALL):
        # The door dragged onto the back wall asks its size.
        def drag(attempt):
            x0, y0 = w.widget(kind="I", name="ListViewModel", text=product).centre
            x1, y1 = photo(point)
            w.move(x0, y0)
            w.xdo("mousedown", 1)
            for i in range(1, 17):
                w.move(x0 + (x1 - x0) * i // 16, y0 + (y1 - y0) * i // 16)
            for dx in (1, -1, 1, -1):
                w.move(x1 + dx, y1)
            w.move(x1, y1)
            w.xdo("mouseup", 1)
        asked = lambda: shown_title(w, "物体尺寸")
        w.act_until("the size asked", drag, asked, lambda: not asked())
        return "物体尺寸"

    def lamp_placed():
        # The ceiling lamp placed (its size taken as asked) on the ceiling.
        model_shown("吸顶灯", LAMP)
        object_size(LAMP, CEILING)
        w.wait_active("物体尺寸")
        w.press("确定", window="物体尺寸")
        w.gone("the size dialog", window="物体尺寸")

    def light_settings():
        # The lamp's own menu, which alone offers 灯光设置.
        w.click(photo(ON_LAMP), button=3)
        w.click(w.widget(kind="A", name="PopupMenu2", text="灯光设置"))
        return "灯光设置"

    def cancel(title):
        escape_from(w, title)

    def arrows_then_cancel(title):
        # The offset's upper arrow counts up, its lower arrow down, each at
        # once: the shadow ends where it began.
        arrows = w.widget(name="UpDownXpos", window=title)
        reads = lambda text: lambda: (e := w.find(name="EditXpos", window=title)) is not None and e.text == text
        start = w.widget(name="EditXpos", window=title).text
        up, down = str(int(start) + 1), start
        w.act_until("the upper arrow", lambda _: w.click(arrows, offset=(0, -arrows.h // 4)), reads(up),
                    lambda: reads(start)())
        w.act_until("the lower arrow", lambda _: w.click(arrows, offset=(0, arrows.h // 4)), reads(down),
                    lambda: reads(up)())
        escape_from(w, title)

    def template_name():
        # Its login first, which the name's dialog follows at once.
        w.click(w.widget(kind="A", name="QMenuBar", text="文件"))
        w.click(w.widget(kind="A", text="保存为模板"))
        login = "超级用户登录"
        painting.centred("the superuser's login", login, TITLE)
        w.wait_active(login)
        w.replace_text(w.widget(name="EditUserName", window=login), "superuser")
        w.press("确定", window=login)
        w.widget(cls="QPushButton", text="关闭(&C)", window="模板名称")
        return "模板名称"

    def template_name_after_refusal():
        # A wrong password first: the refusal stands over the login, and the
        # name's dialog still follows the login over the main window.
        w.click(w.widget(kind="A", name="QMenuBar", text="文件"))
        w.click(w.widget(kind="A", text="保存为模板"))
        login = "超级用户登录"
        w.wait_active(login)
        w.replace_text(w.widget(name="EditUserName", window=login), "superuser")
        w.replace_text(w.widget(name="EditUserPW", window=login), "wrong")
        w.click(w.button("确定", window=login))
        refusal = w.widget(name="qt_msgbox_label")
        painting.centred("the login's refusal", refusal.window, login)
        w.press("确定", "OK", window=refusal.window)
        w.wait_active(login)
        w.click(w.widget(name="EditUserPW", window=login))
        emptied = lambda: (e := w.find(name="EditUserPW", window=login)) is not None and e.text == ""
        w.act_until("the password emptied", lambda _: w.key("ctrl+a", "BackSpace"), emptied, lambda: not emptied())
        w.press("确定", window=login)
        w.widget(cls="QPushButton", text="关闭(&C)", window="模板名称")
        return "模板名称"

    # What, what comes before it, how it opens, how it closes, and whether
    # its title names it alone (a message box bears the program's name).
    dialogs = [
        ("a message box", unselect, message, lambda _: w.press("确定", "OK"), False),
        ("材质特效", select_wall, opening("材质特效", click(kind="T", text="材料"), click(name="SpeedButtonEffect")),
         cancel, True),
        ("透视网格设置", select_wall, opening("透视网格设置", click(name="ToolButtonMesh")), cancel, True),
        ("图像尺寸", nothing, opening("图像尺寸", menu("图像", "改变尺寸")), cancel, True),
        ("调入模型", nothing, opening("模型调用方式", click(cls="QToolButton", text="调入模型")), cancel, True),
        ("the catalogue", nothing, opening("选择家居产品", click(kind="T", text="材料"), click(name="BitBtnParts")),
         cancel, True),
        ("the template library", nothing, opening("装修模板", click(cls="QToolButton", text="装修模板")),
         lambda title: w.press("关闭", window=title), True),
        ("a file dialog", nothing, file_dialog, cancel, True),
        ("the colour chooser", nothing, opening("选择颜色", menu("区域", "边线颜色")), cancel, True),
        ("the about box", nothing, opening("关于软件", menu("帮助", "关于软件")), cancel, True),
        ("物体尺寸", door_shown, object_size, cancel, True),
        ("阴影设置", door_placed, shadow_settings, arrows_then_cancel, True),
        ("灯光设置", lamp_placed, light_settings, lambda title: radius_held_below_its_floor(w, title), True),
        ("模板名称 and its login", nothing, template_name, lambda title: w.press("关闭", window=title), True),
        ("模板名称 after a refused login", nothing, template_name_after_refusal,
         lambda title: w.press("关闭", window=title), True),
    ]
    for what, prepare, open_it, close_it, centred in dialogs:
        prepare()
        painting.dialog(what, open_it, close_it, centred=centred)
    w.click(w.widget(kind="T", text="区域操作"))
