#!/usr/bin/python3
"""A small window of another program from which a file is dragged, as a file
manager would: it offers the file as text/uri-list over X's drag-and-drop
protocol (XDND). The test moves the real pointer with xdotool from this
window onto the client's and lets go.

usage: drag_source.py <file> <x> <y>
Shows a 120 x 120 window at (x, y) titled "Velmora drag source"; prints
"ready" once it is mapped, and "sent <uri>" when a drop target asked for the
data.
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
uri = GLib.filename_to_uri(path, None)

window = Gtk.Window(title="Velmora drag source")
window.set_default_size(120, 120)
window.move(x, y)
area = Gtk.EventBox()
area.add(Gtk.Label(label="drag me"))
window.add(area)
area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
area.drag_source_add_uri_targets()


def on_get(widget, context, selection, info, time):
    selection.set_uris([uri])
    print("sent " + uri, flush=True)


area.connect("drag-data-get", on_get)
window.connect("map-event", lambda *a: print("ready", flush=True))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
