"""灯光设置, the light dialog both programs open on a lamp: its radius at its
floor, the lower arrow held, the button let go while the refusal stands."""
from painting import escape_from
from walk import StepFailed

RADIUS_REFUSAL = "照射半径不能小于10mm"
# How many maps the program writes, after the refusal is closed, without it
# coming back: an arrow still held would have stepped again by then several
# times over.
QUIET_MAPS = 12


def radius_held_below_its_floor(w, title):
    """The radius at its floor, 10: the lower arrow held down steps below it,
    and the refusal opens inside the press; the button is let go while the
    refusal stands. Once it is closed the arrow does not go on stepping into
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
