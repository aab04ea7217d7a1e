/*
 * Runs the backend's D-Bus traffic over one private system bus connection. ConnectSystem makes the
 * connection with a deadline, driving a main context of its own until the callback reports; the
 * calls after that are synchronous. The property methods are all built on Call, so they share its
 * time limit and its translation of failures into typed errors. The free functions at the end read
 * values out of replies and give defaults for missing entries.
 */
#include "bus_connection.h"

#include <cstdio>

#include "service/command_error.h"

namespace service::linux_system::managers {

namespace {

struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorRelease>;

// "3.0 s"
std::string SecondsText(std::chrono::milliseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1000.0);
    return text;
}

// What a failure means: the remote error's name decides; a failure on our side of the connection
// is told by its GIO code.
BusFailure FailureOf(const GError* error, const std::string& remoteName) {
    // A remote name is tested first, because an error sent by the other side also arrives as a
    // GError with some local code, which says less than the name.
    if (!remoteName.empty()) return FailureOfErrorName(remoteName);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return BusFailure::NoAnswer;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED)) return BusFailure::Gone;
    return BusFailure::Refused;
}

// The command's error for a failed call: who failed, and why in the manager's own words.
[[noreturn]] void ThrowCallError(const BusObject& object, const char* method, Error error,
                                 std::chrono::milliseconds timeLimit) {
    // The name has to be read before the strip below: for an error that GDBus has no mapping for,
    // it exists only as a prefix of the message, and stripping removes that prefix.
    char* remote = g_dbus_error_get_remote_error(error.get());
    g_dbus_error_strip_remote_error(error.get());
    std::string message = error->message ? error->message : "";
    std::string remoteName = remote ? remote : "";
    g_free(remote);
    const std::string manager = object.managerName;
    switch (FailureOf(error.get(), remoteName)) {
        case BusFailure::NotAuthorized:
            throw NotAuthorized("not authorized: " + message + " (" + manager + " asked polkit)", std::move(remoteName),
                                std::move(message));
        case BusFailure::NoAnswer:
            throw NoAnswer(manager + " did not answer " + method + " within " + SecondsText(timeLimit),
                           std::move(remoteName), std::move(message));
        case BusFailure::Gone:
            throw BusError(manager + " is not running any more (it left the system bus)", std::move(remoteName),
                           std::move(message));
        case BusFailure::Refused: break;
    }
    throw BusError(manager + ": " + message, std::move(remoteName), std::move(message));
}

}  // namespace

Variant Own(GVariant* value) { return Variant(value ? g_variant_ref_sink(value) : nullptr); }

namespace {

// Held on the heap: a connection given up on may still report, and then frees it.
struct Connecting {
    GDBusConnection* connection = nullptr;
    GError* error = nullptr;
    // Set by the callback once the connection or the error is in place; the wait in ConnectSystem
    // ends on it.
    bool done = false;
    // Passes ownership of this struct from the waiting caller to the callback.
    bool abandoned = false;
};

void Connected(GObject*, GAsyncResult* result, gpointer data) {
    auto* connecting = static_cast<Connecting*>(data);
    connecting->connection = g_dbus_connection_new_for_address_finish(result, &connecting->error);
    connecting->done = true;
    // Normally the waiting caller takes the results and frees the struct. Once it has given up
    // nobody else will, so the callback releases whatever arrived, and the struct itself.
    if (!connecting->abandoned) return;
    if (connecting->connection) g_object_unref(connecting->connection);
    if (connecting->error) g_error_free(connecting->error);
    delete connecting;
}

// How long a cancelled connection may take to report before it is given up on. GDBus connects on
// a worker thread; in a process forked from one that had started that thread, nothing ever reports.
constexpr std::chrono::milliseconds kCancelGrace{1000};

}  // namespace

std::unique_ptr<BusConnection> BusConnection::ConnectSystem(std::string& why) {
    GError* raw = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw);
    if (!address) {
        why = raw ? raw->message : "no system bus";
        if (raw) g_error_free(raw);
        return nullptr;
    }
    // Connecting runs on our own context, so that a bus that accepts but never answers (a
    // stopped daemon) costs the time limit, not a hang; whatever the connection reports later
    // goes to that context too, never to the GUI's.
    GMainContext* context = g_main_context_new();
    // GLib delivers an asynchronous result to the context that is the thread's default when the
    // operation starts, so this has to come before the connect call. The pop below must match it
    // on the same thread.
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    auto* connecting = new Connecting;
    // The message bus flag makes GDBus send the Hello call as part of connecting, so success means
    // that the bus has answered, not just that the socket opened.
    g_dbus_connection_new_for_address(address,
                                      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                      nullptr, cancellable, Connected, connecting);
    g_free(address);
    // Both deadlines are in microseconds of the monotonic clock, which a change of the wall clock
    // does not move. Cancelling begins 3,000,000 after the start, and giving up follows at
    // 4,000,000.
    const gint64 end = g_get_monotonic_time() + std::chrono::microseconds(kCallTimeLimit).count();
    const gint64 givenUp = end + std::chrono::microseconds(kCancelGrace).count();
    while (!connecting->done && g_get_monotonic_time() < givenUp) {
        // Repeated on each pass after the deadline; cancelling an already cancelled object does
        // nothing. The loop goes on so that the callback can report the cancellation and the
        // struct can be freed in the normal way.
        if (g_get_monotonic_time() >= end) g_cancellable_cancel(cancellable);
        // A blocking iteration might not return while the bus is silent, and the deadlines would
        // go unchecked. Hence the non-blocking one, with a sleep of 1 ms when nothing was ready.
        if (!g_main_context_iteration(context, FALSE)) g_usleep(1000);
    }
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    const std::string timedOut = "the system bus did not answer within " + SecondsText(kCallTimeLimit);
    if (!connecting->done) {
        // The struct is deliberately not freed here: the pending operation still holds its
        // address.
        connecting->abandoned = true;
        why = timedOut;
        g_main_context_unref(context);
        return nullptr;
    }
    // The callback has run, so the struct is ours again. It has no destructor for what it points
    // to, so the connection or the error still needs its own release below.
    const std::unique_ptr<Connecting> connected(connecting);
    if (!connected->connection) {
        why = connected->error ? connected->error->message : "no system bus";
        // Nothing but the deadline cancels this operation, so a cancellation is reported as the
        // timeout it stands for.
        if (g_error_matches(connected->error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) why = timedOut;
        if (connected->error) g_error_free(connected->error);
        g_main_context_unref(context);
        return nullptr;
    }
    // With exit-on-close on, GDBus would end the whole process when the bus goes away. Here a lost
    // bus has to show as failing calls instead.
    g_dbus_connection_set_exit_on_close(connected->connection, FALSE);
    return std::unique_ptr<BusConnection>(new BusConnection(connected->connection, context));
}

// Takes over the caller's references to both objects; the destructor releases them.
BusConnection::BusConnection(GDBusConnection* connection, GMainContext* context)
    : m_connection(connection), m_context(context) {}

// The order matters: closing can queue work on the context, so the context is drained after the
// close and released last.
BusConnection::~BusConnection() {
    g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
    g_object_unref(m_connection);
    // Let the context run what the closing left for it, then let it go.
    while (g_main_context_iteration(m_context, FALSE)) {}
    g_main_context_unref(m_context);
}

// Asks the bus daemon, not the manager, so a manager that hangs but still holds its name counts as
// present. A reply of another type than (b) is an error to GDBus and gives false too.
bool BusConnection::NameHasOwner(const char* name) {
    GError* raw = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
                                                  static_cast<int>(kCallTimeLimit.count()), nullptr, &raw);
    if (!reply) {
        g_error_free(raw);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

Variant BusConnection::Call(const BusObject& object, const char* method, GVariant* parameters,
                            std::chrono::milliseconds timeLimit) {
    GError* raw = nullptr;
    // No auto-start: a manager that is not running is not to be started by us.
    GVariant* reply = g_dbus_connection_call_sync(m_connection, object.service, object.path.c_str(), object.interface,
                                                  method, parameters, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  static_cast<int>(timeLimit.count()), nullptr, &raw);
    // The Error takes ownership of the raw pointer, and the unwinding frees it after the exception
    // has been built.
    if (!reply) ThrowCallError(object, method, Error(raw), timeLimit);
    return Variant(reply);
}

Variant BusConnection::Property(const BusObject& object, const char* name) {
    // Property access is a call on the same object through the standard Properties interface, with
    // the real interface passed as an argument. The manager's name is carried over so that errors
    // still name it.
    const BusObject properties{object.service, object.path, "org.freedesktop.DBus.Properties", object.managerName};
    Variant reply = Call(properties, "Get", g_variant_new("(ss)", object.interface, name));
    GVariant* value = nullptr;
    // Get replies with the value boxed in a variant. Unpacking gives the inner value with a
    // reference of its own, so it outlives the reply.
    g_variant_get(reply.get(), "(v)", &value);
    return Variant(value);
}

Variant BusConnection::Properties(const BusObject& object) {
    const BusObject properties{object.service, object.path, "org.freedesktop.DBus.Properties", object.managerName};
    Variant reply = Call(properties, "GetAll", g_variant_new("(s)", object.interface));
    return Own(g_variant_get_child_value(reply.get(), 0));
}

void BusConnection::SetProperty(const BusObject& object, const char* name, GVariant* value) {
    const BusObject properties{object.service, object.path, "org.freedesktop.DBus.Properties", object.managerName};
    // The reply holds nothing of use and is dropped; a refusal has already thrown inside Call.
    Call(properties, "Set", g_variant_new("(ssv)", object.interface, name, value));
}

Variant Entry(GVariant* dictionary, const char* key) {
    if (!dictionary) return nullptr;
    // Without an expected type the lookup returns a value of whatever type, already taken out of
    // its variant box; the typed readers below check the type themselves.
    return Variant(g_variant_lookup_value(dictionary, key, nullptr));
}

std::vector<std::string> Strings(GVariant* array) {
    std::vector<std::string> strings;
    if (!array) return strings;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    // Borrowed from the array by the "&s" format, so it is copied and never freed.
    const gchar* text = nullptr;
    while (g_variant_iter_next(&iter, "&s", &text)) strings.emplace_back(text);
    return strings;
}

std::string StringEntry(GVariant* dictionary, const char* key) {
    Variant value = Entry(dictionary, key);
    // Object paths are accepted besides strings, since GLib reads both through the same text
    // getter. The type has to be checked first: that getter does not convert other types.
    if (!value || (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) &&
                   !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_OBJECT_PATH)))
        return {};
    return g_variant_get_string(value.get(), nullptr);
}

uint32_t Uint32Entry(GVariant* dictionary, const char* key) {
    Variant value = Entry(dictionary, key);
    // The match is exact: a signed or 64-bit number gives 0, just like a missing entry, and the
    // caller cannot tell these from a real 0.
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return 0;
    return g_variant_get_uint32(value.get());
}

}  // namespace service::linux_system::managers
