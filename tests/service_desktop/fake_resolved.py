#!/usr/bin/python3
# A stand-in for systemd-resolved on the test's private bus: the Manager's DNS property and
# GetLink, and each link's DNS property. Usage: fake_resolved.py GLOBAL_SERVER IFINDEX LINK_SERVER
import socket
import sys

from gi.repository import Gio, GLib

XML = """<node>
  <interface name="org.freedesktop.resolve1.Manager">
    <property name="DNS" type="a(iiay)" access="read"/>
    <method name="GetLink"><arg name="ifindex" type="i" direction="in"/><arg name="path" type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.resolve1.Link">
    <property name="DNS" type="a(iay)" access="read"/>
  </interface>
</node>"""

global_server, link_index, link_server = sys.argv[1], int(sys.argv[2]), sys.argv[3]
node = Gio.DBusNodeInfo.new_for_xml(XML)


def address(text):
    return list(socket.inet_pton(socket.AF_INET, text))


def manager_call(connection, sender, path, interface, method, parameters, invocation):
    (index,) = parameters.unpack()
    invocation.return_value(GLib.Variant("(o)", ("/org/freedesktop/resolve1/link/_%d" % index,)))


def manager_property(connection, sender, path, interface, name):
    return GLib.Variant("a(iiay)", [(0, socket.AF_INET, address(global_server)),
                                    (link_index, socket.AF_INET, address(link_server))])


def link_property(connection, sender, path, interface, name):
    servers = [(socket.AF_INET, address(link_server))] if path.endswith("_%d" % link_index) else []
    return GLib.Variant("a(iay)", servers)


def on_bus(connection, name):
    connection.register_object("/org/freedesktop/resolve1", node.interfaces[0], manager_call, manager_property, None)
    connection.register_object("/org/freedesktop/resolve1/link/_%d" % link_index, node.interfaces[1], None,
                               link_property, None)


Gio.bus_own_name(Gio.BusType.SYSTEM, "org.freedesktop.resolve1", Gio.BusNameOwnerFlags.NONE, on_bus, None, None)
GLib.MainLoop().run()
