"""Listens on the accessibility bus as a screen reader does: for changes of text, caret, state and
properties, reading what each event carries. Runs until it is ended, then prints what it
heard."""
import signal

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

heard = {}


def on_event(event):
    data = event.any_data
    count, characters = heard.get(event.type, (0, 0))
    heard[event.type] = (count + 1, characters + (len(data) if isinstance(data, str) else 0))


def stop():
    Atspi.event_quit()
    return GLib.SOURCE_REMOVE


listener = Atspi.EventListener.new(on_event)
for kind in ("object:text-changed", "object:text-caret-moved", "object:text-selection-changed", "object:state-changed",
             "object:property-change"):
    listener.register(kind)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
print("listening", flush=True)
Atspi.event_main()
for kind, (count, characters) in sorted(heard.items()):
    print(f"heard {count} {kind}, carrying {characters} characters", flush=True)
