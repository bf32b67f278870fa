#!/usr/bin/python3
"""A stand-in for the XDG desktop portal's Settings interface on a private
session bus: what the client reads the desktop's colour scheme from.

usage: portal_standin.py <initial color-scheme> [empty | held]
Owns org.freedesktop.portal.Desktop and serves, at
/org/freedesktop/portal/desktop, org.freedesktop.portal.Settings (version 2:
ReadAll, ReadOne, Read and the SettingChanged signal) with one setting,
org.freedesktop.appearance color-scheme (0 no preference, 1 dark, 2 light).
The test changes it through a method of its own on the same object:
  gdbus call --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop \
    --method ai.velmora.PortalStandIn.SetColorScheme 1
Every call is logged on standard output ("call <method> <arguments>").

As a faulty or slow portal: "empty" answers Read and ReadOne with an empty
tuple, "()"; "held" keeps every answer to them, with the value of the time of
the call, until ai.velmora.PortalStandIn.ReleaseReplies is called (then logs
"released <count>").
"""
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
XML = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="ai.velmora.PortalStandIn">
    <method name="SetColorScheme">
      <arg type="u" name="value" direction="in"/>
    </method>
    <method name="ReleaseReplies"/>
  </interface>
</node>
"""

scheme = int(sys.argv[1]) if len(sys.argv) > 1 else 0
mode = sys.argv[2] if len(sys.argv) > 2 else "normal"
connection = None
held = []


def log(text):
    print(text, flush=True)


def on_call(conn, sender, path, interface, method, params, invocation):
    global scheme
    log("call %s %s" % (method, params))
    key = ("org.freedesktop.appearance", "color-scheme")
    if method == "SetColorScheme":
        scheme = params.unpack()[0]
        conn.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                         GLib.Variant("(ssv)", key + (GLib.Variant("u", scheme),)))
        invocation.return_value(None)
    elif method == "ReleaseReplies":
        for waiting, reply in held:
            waiting.return_value(reply)
        log("released %d" % len(held))
        held.clear()
        invocation.return_value(None)
    elif method in ("Read", "ReadOne"):
        if tuple(params.unpack()) != key:
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                         "Requested setting not found")
            return
        value = GLib.Variant("u", scheme)
        if method == "Read":  # version 1 wraps the value once more
            value = GLib.Variant("v", value)
        reply = GLib.Variant("(v)", (value,))
        if mode == "empty":
            invocation.return_value(GLib.Variant("()", ()))
        elif mode == "held":
            held.append((invocation, reply))
        else:
            invocation.return_value(reply)
    elif method == "ReadAll":
        everything = {key[0]: {key[1]: GLib.Variant("u", scheme)}}
        invocation.return_value(GLib.Variant("(a{sa{sv}})", (everything,)))


def on_property(conn, sender, path, interface, name):
    return GLib.Variant("u", 2)


def on_bus(conn, name):
    global connection
    connection = conn
    xml = XML
    if mode == "empty":  # GDBus sends only replies of the declared type
        xml = xml.replace('<arg type="v" name="value" direction="out"/>', "")
    info = Gio.DBusNodeInfo.new_for_xml(xml)
    for interface in info.interfaces:
        conn.register_object(PATH, interface, on_call, on_property, None)


def on_name(conn, name):
    log("ready")


def on_lost(conn, name):
    log("lost the name")
    sys.exit(1)


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
GLib.MainLoop().run()
