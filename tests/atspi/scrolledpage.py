#!/usr/bin/python3
# A GTK page taller than its window with a text view part way down, focused: the view's place on the
# screen moves as the page scrolls, as a text area on a long web page does.
#   scrolledpage.py <title> <text>
# Reads commands on standard input, one a line:
#   scroll <pixels>   scrolls the page to that many pixels from its top
#   where             prints "view <x> <y> <width> <height>", the view's place on the screen
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

title, text = sys.argv[1], sys.argv[2]
window = Gtk.Window(title=title)
window.set_default_size(500, 400)
scrolled = Gtk.ScrolledWindow()
page = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
above = Gtk.Label(label="")
above.set_size_request(-1, 120)
view = Gtk.TextView()
view.get_buffer().set_text(text)
view.set_size_request(420, 180)
below = Gtk.Label(label="")
below.set_size_request(-1, 1500)
for part in (above, view, below):
    page.pack_start(part, False, False, 0)
scrolled.add(page)
window.add(scrolled)
window.connect("destroy", Gtk.main_quit)


pending = b""


def command(source, condition):
    global pending
    # Several lines may come at once; each is one command.
    chunk = os.read(sys.stdin.fileno(), 4096)
    if not chunk:
        Gtk.main_quit()
        return False
    pending += chunk
    while b"\n" in pending:
        line, pending = pending.split(b"\n", 1)
        words = line.decode().split()
        if len(words) == 2 and words[0] == "scroll":
            scrolled.get_vadjustment().set_value(float(words[1]))
        elif words == ["where"]:
            # Once the page has been laid out and drawn at its new offset.
            GLib.idle_add(tell_where, priority=GLib.PRIORITY_LOW)
    return True


def tell_where():
    _, x, y = view.get_window(Gtk.TextWindowType.WIDGET).get_origin()
    allocation = view.get_allocation()
    print("view %d %d %d %d" % (x, y, allocation.width, allocation.height), flush=True)
    return False


GLib.io_add_watch(sys.stdin.fileno(), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, command)
window.show_all()
view.grab_focus()
Gtk.main()
