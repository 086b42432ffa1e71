"""灯光设置, the light dialog both programs open on a lamp: the wheel over the
radius's arrows, which leaves the light alone; its radius at its floor, the
lower arrow held, the button let go while the refusal stands."""
from PIL import ImageDraw, ImageGrab

from painting import changed_pixels, escape_from
from walk import MAPS_AFTER_ACTION, StepFailed

RADIUS_REFUSAL = "照射半径不能小于10mm"
# How many maps the program writes, after the refusal is closed, without it
# coming back: an arrow still held would have stepped again by then several
# times over.
QUIET_MAPS = 12


def _screen(w, hidden):
    """The screen with the box `hidden` blanked (its caret blinks)."""
    shot = ImageGrab.grab(xdisplay=w.display).convert("RGB")
    ImageDraw.Draw(shot).rectangle((hidden.x, hidden.y, hidden.x + hidden.w, hidden.y + hidden.h), fill=0)
    return shot


def wheel_over_the_arrows(w, title, arrows, box):
    """With the focus in the radius box, the wheel turned over its arrows, up
    over the upper one and down over the lower one: the arrows never take
    the wheel, so the radius, the box and the picture with the light stay as
    they were, and the box keeps the focus."""
    start = box.text
    upper = (arrows.centre[0], arrows.centre[1] - arrows.h // 4)
    lower = (arrows.centre[0], arrows.centre[1] + arrows.h // 4)
    view = w.widget(name="Image1")
    area = (max(0, view.x), max(0, view.y), min(1366, view.x + view.w), min(768, view.y + view.h))
    # The pointer over the arrows first, so that their look under it is
    # drawn before the picture is taken.
    w.move(*upper)
    w.window_manager_caught_up()
    mark = w.generation()
    w.wait("the arrows under the pointer", lambda: w.generation() >= mark + MAPS_AFTER_ACTION)
    before = _screen(w, box)
    w.xdo("click", "--repeat", 3, "--delay", 50, 4)
    w.move(*lower)
    w.xdo("click", 5)
    w.window_manager_caught_up()
    mark = w.generation()
    w.wait("the wheel taken in", lambda: w.generation() >= mark + MAPS_AFTER_ACTION)
    shown = w.find(name=box.name, window=title)
    if shown is None or shown.text != start:
        raise StepFailed(f"the wheel over the arrows took the radius from {start} to {shown.text if shown else '?'}")
    if w.focus() != box.name:
        raise StepFailed(f"the wheel over the arrows took the focus to {w.focus()}")
    changed = changed_pixels(before, _screen(w, box), area)
    if changed:
        raise StepFailed(f"the wheel over the arrows changed {changed} pixels of the picture")


def radius_held_below_its_floor(w, title):
    """First the wheel over the arrows, the focus in their box, leaving the
    radius (wheel_over_the_arrows). Then the radius at its floor, 10: the
    lower arrow held down steps below it, and the refusal opens inside the
    press; the button is let go while the refusal stands. Once it is closed the arrow does not go on stepping into
    a refusal after refusal, the radius stays, and the next click steps.
    Closes the dialog."""
    arrows = w.widget(name="UpDownXpos", window=title)
    box = w.widget(name="EditRadius", window=title)
    reads = lambda text: lambda: (e := w.find(name="EditRadius", window=title)) is not None and e.text == text
    refused = lambda: w.find(name="qt_msgbox_label", text=RADIUS_REFUSAL) is not None
    # A ceiling lamp's light starts at 2000; down to 10 through 1000 and 100,
    # so that no number on the way is refused (the box takes digits and
    # Delete, not Backspace).
    w.act_until(f"{box.name} to take the focus", lambda _: w.click(box), lambda: w.focus() == box.name,
                lambda: w.focus() != box.name)
    if box.text != "2000":
        raise StepFailed(f"the ceiling lamp's radius reads {box.text}")
    wheel_over_the_arrows(w, title, arrows, box)
    w.act_until("the radius at 1000", lambda _: w.key("Home", "shift+Right", "1"), reads("1000"), reads("2000"))
    w.act_until("the radius at 100", lambda _: w.key("End", "Left", "Delete"), reads("100"), reads("1000"))
    w.act_until("the radius at 10", lambda _: w.key("End", "Left", "Delete"), reads("10"), reads("100"))
    w.wait_active(title)

    def hold(attempt):
        if attempt:
            w.xdo("mouseup", 1)
        w.move(arrows.centre[0], arrows.centre[1] + arrows.h // 4)
        w.xdo("mousedown", 1)
    w.act_until("the refusal, the lower arrow held", hold, refused, lambda: not refused() and reads("10")())
    refusal = w.widget(name="qt_msgbox_label", text=RADIUS_REFUSAL)
    w.xdo("mouseup", 1)
    w.press("确定", "OK", window=refusal.window)
    mark = w.generation()

    def quiet():
        if refused():
            raise StepFailed("the refusal came again after it was closed")
        return w.generation() >= mark + QUIET_MAPS
    w.wait("the dialog going on without a refusal", quiet)
    if not reads("10")():
        raise StepFailed(f"the radius reads {w.find(name='EditRadius', window=title).text} after the refusal")
    w.act_until("the upper arrow", lambda _: w.click(arrows, offset=(0, -arrows.h // 4)), reads("11"), reads("10"))
    escape_from(w, title)
