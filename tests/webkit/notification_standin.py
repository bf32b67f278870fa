#!/usr/bin/python3
"""A stand-in for the desktop's notification service
(org.freedesktop.Notifications) on a private session bus: where the client's
engine shows a page's notifications.

usage: notification_standin.py
Serves Notify, CloseNotification, GetCapabilities and GetServerInformation at
/org/freedesktop/Notifications and logs every shown notification on standard
output ("notify <id> <summary> | <body> | <actions>"). The test clicks one as
a user clicks it on the desktop (the ActionInvoked signal with the "default"
action) through a method of its own on the same object:
  gdbus call --session --dest org.freedesktop.Notifications \
    --object-path /org/freedesktop/Notifications \
    --method ai.velmora.NotificationStandIn.Click <id>
"""
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="ai.velmora.NotificationStandIn">
    <method name="Click"><arg type="u" direction="in"/></method>
  </interface>
</node>
"""

last_id = 0


def log(text):
    print(text, flush=True)


def on_call(conn, sender, path, interface, method, params, invocation):
    global last_id
    if method == "Notify":
        _, replaces, _, summary, body, actions, _, _ = params.unpack()
        number = replaces or last_id + 1
        last_id = max(last_id, number)
        log("notify %d %s | %s | %s" % (number, summary, body, " ".join(actions)))
        invocation.return_value(GLib.Variant("(u)", (number,)))
    elif method == "Click":
        conn.emit_signal(None, PATH, NAME, "ActionInvoked",
                         GLib.Variant("(us)", (params.unpack()[0], "default")))
        invocation.return_value(None)
    elif method == "CloseNotification":
        log("close %d" % params.unpack()[0])
        invocation.return_value(None)
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "velmora", "1", "1.2")))


def on_bus(conn, name):
    for interface in Gio.DBusNodeInfo.new_for_xml(XML).interfaces:
        conn.register_object(PATH, interface, on_call, None, None)


def on_lost(conn, name):
    log("lost the name")
    sys.exit(1)


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus,
                 lambda conn, name: log("ready"), on_lost)
GLib.MainLoop().run()
