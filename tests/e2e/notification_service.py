#!/usr/bin/python3
# The tests' own desktop notification service: org.freedesktop.Notifications on the
# session bus given in DBUS_SESSION_BUS_ADDRESS, recording every notification it is asked
# to show as one JSON line in the file given as its argument. A test activates one
# through the extra method Activate(id, action), which emits ActionInvoked as a real
# service does when the user clicks, then NotificationClosed. Prints "ready" once it
# owns the name.
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = 'org.freedesktop.Notifications'
PATH = '/org/freedesktop/Notifications'
CONTROL = 'org.tevra.TestNotifications'
DISMISSED_BY_USER = 2


class Service(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, PATH)
        self.record = record
        self.last_id = 0

    @dbus.service.method(NAME, in_signature='susssasa{sv}i', out_signature='u')
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        self.last_id += 1
        entry = {
            'id': self.last_id,
            'app_name': str(app_name),
            'summary': str(summary),
            'body': str(body),
            'actions': [str(action) for action in actions],
        }
        with open(self.record, 'a', encoding='utf-8') as out:
            out.write(json.dumps(entry) + '\n')
        return dbus.UInt32(self.last_id)

    @dbus.service.method(NAME, in_signature='', out_signature='as')
    def GetCapabilities(self):
        return ['actions', 'body']

    @dbus.service.method(NAME, in_signature='', out_signature='ssss')
    def GetServerInformation(self):
        return ('tevra-test-notifications', 'tevra', '1', '1.2')

    @dbus.service.method(NAME, in_signature='u', out_signature='')
    def CloseNotification(self, notification_id):
        self.NotificationClosed(notification_id, 3)

    @dbus.service.method(CONTROL, in_signature='us', out_signature='')
    def Activate(self, notification_id, action):
        self.ActionInvoked(notification_id, action)
        self.NotificationClosed(notification_id, DISMISSED_BY_USER)

    @dbus.service.signal(NAME, signature='us')
    def ActionInvoked(self, notification_id, action_key):
        pass

    @dbus.service.signal(NAME, signature='uu')
    def NotificationClosed(self, notification_id, reason):
        pass


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    service = Service(bus, sys.argv[1])
    print('ready', flush=True)
    GLib.MainLoop().run()
    del name, service


if __name__ == '__main__':
    main()
