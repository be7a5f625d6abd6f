"""Reads a program's windows through the desktop's accessibility bus, as a screen reader does."""
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


class Node:
    def __init__(self, accessible, role, name, text):
        self.accessible, self.role, self.name, self.text = accessible, role, name, text

    def __repr__(self):
        return f"{self.role}({self.name or self.text!r})"

    def centre(self):
        """The middle of the node on the screen."""
        box = Atspi.Component.get_extents(self.accessible, Atspi.CoordType.SCREEN)
        return box.x + box.width // 2, box.y + box.height // 2


def _application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        try:
            if application is not None and application.get_process_id() == pid:
                return application
        except GLib.Error:
            continue
    return None


def _walk(accessible):
    try:
        role = accessible.get_role_name()
        name = accessible.get_name() or ""
        text = ""
        if "Text" in accessible.get_interfaces():
            text = Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))
        children = [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]
    except GLib.Error:  # it went away while being read
        return
    yield Node(accessible, role, name, text)
    for child in children:
        if child is not None:
            yield from _walk(child)


def nodes(pid, windows=None):
    """Everything the program with process id `pid` shows that names itself or holds text; with
    `windows`, only in its top-level windows of those roles (a page that does not answer, as
    while it waits for a question to be answered, keeps a reader of it waiting)."""
    application = _application(pid)
    if application is None:
        return []
    tops = [application.get_child_at_index(i) for i in range(application.get_child_count())]
    if windows is not None:
        tops = [top for top in tops if top is not None and top.get_role_name() in windows]
    return [node for top in tops if top is not None for node in _walk(top) if node.name or node.text.strip()]


def _missing(found, wanted):
    """What of `wanted`, (role, words) pairs, no node in `found` shows as its name or text."""
    shown = {(node.role, words) for node in found for words in (node.name, node.text) if words}
    return [item for item in wanted if item not in shown]


def wait_for(pid, wanted, timeout=30.0, windows=None):
    """The program's nodes (see `nodes`) once every (role, words) in `wanted` is among them, as
    a node's name or text; an AssertionError naming what was there when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        found = nodes(pid, windows)
        missing = _missing(found, wanted)
        if not missing:
            return found
        if time.monotonic() > deadline:
            raise AssertionError(f"not shown: {missing}; shown: {found}")
        time.sleep(0.3)


def press(pid, wanted, button, click, timeout=30.0, windows=None):
    """Waits until every (role, words) in `wanted` is shown (see `wait_for`), then clicks the
    push button named `button` through `click(x, y)` (screen coordinates) until they are no
    longer all shown. On a busy machine the window manager may still be placing a new dialog when
    its position is first read, and the first click then lands beside it."""
    shown = wait_for(pid, wanted, timeout, windows)
    deadline = time.monotonic() + timeout
    while True:
        if _missing(shown, wanted):
            return
        if time.monotonic() > deadline:
            raise AssertionError(f"still shown after clicking {button!r}: {shown}")
        target = next(node for node in shown if node.role == "push button" and node.name == button)
        click(*target.centre())
        time.sleep(0.5)
        shown = nodes(pid, windows)
