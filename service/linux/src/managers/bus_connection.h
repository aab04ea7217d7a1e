// A connection of the backend's own to the D-Bus system bus, for the desktop's managers. Every
// call is synchronous with a bounded time; a manager that is gone or does not answer in time, or
// that refuses, throws BusError (bus_error.h) with a text that says so ("not authorized: ..." for
// a polkit denial). The connection is not the process's shared one, and its GMainContext is its own: the
// GUI's main loop in the same process never runs anything of ours.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bus_error.h"

namespace service::linux_system::managers {

// Owns one GVariant reference.
struct VariantRelease {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantRelease>;

// A variant taken from a function that returns a new or floating reference.
Variant Own(GVariant* value);

inline constexpr std::chrono::milliseconds kCallTimeLimit{3000};

// The address of one call: which manager, which object, which interface.
struct BusObject {
    const char* service;  // bus name
    std::string path;
    const char* interface;
    const char* managerName;  // how the errors name the manager ("NetworkManager")
};

class BusConnection {
public:
    // The system bus as the environment names it (DBUS_SYSTEM_BUS_ADDRESS or the usual socket);
    // null with the reason when there is none.
    static std::unique_ptr<BusConnection> ConnectSystem(std::string& why);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Whether a manager holds its name on the bus now; false when the bus does not answer.
    bool NameHasOwner(const char* name);

    // Calls a method; parameters is a tuple (a floating reference is taken). The reply is the
    // method's tuple of out values.
    Variant Call(const BusObject& object, const char* method, GVariant* parameters,
                 std::chrono::milliseconds timeLimit = kCallTimeLimit);
    // One property's value, and every property of the interface (a{sv}).
    Variant Property(const BusObject& object, const char* name);
    Variant Properties(const BusObject& object);
    void SetProperty(const BusObject& object, const char* name, GVariant* value);

private:
    BusConnection(GDBusConnection* connection, GMainContext* context);

    GDBusConnection* m_connection;
    GMainContext* m_context;
};

// Reading a{sv} dictionaries and typed values; a missing entry or one of another type gives the
// default.
std::string StringEntry(GVariant* dictionary, const char* key);
uint32_t Uint32Entry(GVariant* dictionary, const char* key);
Variant Entry(GVariant* dictionary, const char* key);  // null when absent
std::vector<std::string> Strings(GVariant* array);    // the texts of an array; none when null

}  // namespace service::linux_system::managers
