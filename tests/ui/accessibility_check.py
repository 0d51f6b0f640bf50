"""Reads and edits the running program's text areas over the desktop's accessibility bus, as a
screen reader would, and closes the program with its exit button. Exits non-zero on any fault."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_application(name, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name().lower() == name:
                return app
        time.sleep(0.2)
    sys.exit(f"no application {name!r} on the accessibility bus")


def find(node, name):
    if node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            found = find(child, name)
            if found is not None:
                return found
    return None


def expect(what, actual, wanted):
    if actual != wanted:
        sys.exit(f"{what}: {actual!r}, expected {wanted!r}")


app = find_application("tessaly")
window = app.get_child_at_index(0)
expect("main window role", window.get_role(), Atspi.Role.FRAME)
memo = find(app, "Memo1")
if memo is None:
    sys.exit("Memo1 is not on the accessibility bus")
expect("Memo1 role", memo.get_role(), Atspi.Role.TEXT)

if not {"Text", "EditableText"} <= set(memo.get_interfaces()):
    sys.exit("Memo1 offers no text or editable text")
Text, Editable = Atspi.Text, Atspi.EditableText
whole = Text.get_text(memo, 0, Text.get_character_count(memo))
expect("Memo1 second line", whole.split("\r\n")[1], " # Tessaly，移动开发、HTML5开发、必备的DataURI工具")

Editable.insert_text(memo, 0, "QUJD", 4)
expect("Memo1 after inserting", Text.get_text(memo, 0, 6), "QUJD #")
Editable.delete_text(memo, 0, 4)
expect("Memo1 after deleting", Text.get_text(memo, 0, 2), " #")
Text.set_caret_offset(memo, 1)
expect("caret", Text.get_caret_offset(memo), 1)
Text.set_selection(memo, 0, 0, 2)
selection = Text.get_selection(memo, 0)
expect("selection", (selection.start_offset, selection.end_offset), (0, 2))

# A 10 MB insert is announced without its text; the tools still read, select and edit around it.
big = "QUJD" * (10 * 2**20 // 4)
before = Text.get_character_count(memo)
Editable.insert_text(memo, 0, big, len(big))
expect("Memo1 characters after a 10 MB insert", Text.get_character_count(memo), before + len(big))
expect("Memo1 around the end of the insert", Text.get_text(memo, len(big) - 4, len(big) + 2), "QUJD #")
Text.set_selection(memo, 0, len(big) - 4, len(big))
selection = Text.get_selection(memo, 0)
expect("selection in the inserted text", (selection.start_offset, selection.end_offset), (len(big) - 4, len(big)))
Editable.delete_text(memo, 0, len(big))
expect("Memo1 after deleting the insert", Text.get_text(memo, 0, 2), " #")

image = find(app, "Image1")
if image is None:
    sys.exit("Image1 is not on the accessibility bus")
expect("Image1 description", image.get_description(), "No picture")
expect("Image1 role", image.get_role(), Atspi.Role.IMAGE)

exit_button = find(app, "退出")
if exit_button is None or "Action" not in exit_button.get_interfaces():
    sys.exit("the exit button is not on the accessibility bus")
Atspi.Action.do_action(exit_button, 0)
print("text areas read and edited over the accessibility bus")
