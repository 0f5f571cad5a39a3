#!/usr/bin/python3
"""A minimal freedesktop Secret Service for the credential-store tests.

Owns org.freedesktop.secrets on the bus named by DBUS_SESSION_BUS_ADDRESS,
keeps items in memory in one unlocked collection (alias "default"), speaks
only the "plain" session algorithm, and prints "ready" once the name is owned.
"""
import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
ITEM = "org.freedesktop.Secret.Item"
PROPS = "org.freedesktop.DBus.Properties"
ROOT = "/org/freedesktop/secrets"
COLLECTION_PATH = ROOT + "/collection/login"
NO_PROMPT = dbus.ObjectPath("/")


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class PropertyObject(dbus.service.Object):
    interface = ""

    def properties(self):
        return {}

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties() if interface in ("", self.interface) else {}

    @dbus.service.method(PROPS, in_signature="ssv")
    def Set(self, interface, name, value):
        pass


class Item(PropertyObject):
    interface = ITEM

    def __init__(self, store, path, label, attributes, secret):
        super().__init__(store.bus, path)
        self.store, self.path = store, path
        self.label, self.attributes, self.secret = label, dict(attributes), bytes(secret)

    def properties(self):
        return {"Locked": False, "Label": self.label, "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0),
                "Attributes": dbus.Dictionary(self.attributes, signature="ss")}

    def secret_struct(self, session):
        return (session, dbus.ByteArray(b""), dbus.ByteArray(self.secret), "text/plain")

    @dbus.service.method(ITEM, in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        return self.secret_struct(session)

    @dbus.service.method(ITEM, out_signature="o")
    def Delete(self):
        self.store.items.pop(self.path, None)
        self.remove_from_connection()
        return NO_PROMPT


class Collection(PropertyObject):
    interface = COLLECTION
    SUPPORTS_MULTIPLE_OBJECT_PATHS = True

    def __init__(self, store):
        super().__init__(store.bus, COLLECTION_PATH)
        self.add_to_connection(store.bus, ROOT + "/aliases/default")  # clients address it this way too
        self.store = store

    def properties(self):
        return {"Items": dbus.Array(list(self.store.items), signature="o"), "Label": "Login", "Locked": False,
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        attributes = dict(properties.get(ITEM + ".Attributes", {}))
        label = properties.get(ITEM + ".Label", "")
        if replace:
            for item in list(self.store.items.values()):
                if item.attributes == attributes:
                    item.secret, item.label = bytes(secret[2]), label
                    return item.path, NO_PROMPT
        self.store.count += 1
        path = dbus.ObjectPath("%s/%d" % (COLLECTION_PATH, self.store.count))
        self.store.items[path] = Item(self.store, path, label, attributes, secret[2])
        return path, NO_PROMPT


class Service(PropertyObject):
    interface = SERVICE

    def __init__(self, bus):
        self.bus = bus
        super().__init__(bus, ROOT)
        self.items, self.count, self.sessions = {}, 0, 0
        self.collection = Collection(self)

    def properties(self):
        return {"Collections": dbus.Array([COLLECTION_PATH], signature="o")}

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, argument):
        if algorithm != "plain":
            raise NotSupported("only plain sessions")
        self.sessions += 1
        return dbus.String("", variant_level=1), dbus.ObjectPath("%s/session/%d" % (ROOT, self.sessions))

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        found = [path for path, item in self.items.items()
                 if all(item.attributes.get(k) == v for k, v in attributes.items())]
        return dbus.Array(found, signature="o"), dbus.Array([], signature="o")

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        return {path: self.items[path].secret_struct(session) for path in items if path in self.items}

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        return dbus.Array(objects, signature="o"), NO_PROMPT

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION_PATH if name == "default" else "/")


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = Service(bus)
    name = dbus.service.BusName("org.freedesktop.secrets", bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, service


if __name__ == "__main__":
    main()
