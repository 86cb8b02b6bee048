#include "briefquestion.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <cstring>
#include <memory>
#include <string>

namespace atspi_detail {
namespace {

constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* componentInterface = "org.a11y.atspi.Component";

DBusMessage* question(AtspiAccessible* accessible, const char* interface, const char* method)
{
    const AtspiApplication* program = accessible ? accessible->parent.app : nullptr;
    if (!program || !program->bus || !program->bus_name || !accessible->parent.path)
        return nullptr;
    return dbus_message_new_method_call(program->bus_name, accessible->parent.path, interface, method);
}

DBusConnection* connectionOf(AtspiAccessible* accessible)
{
    return accessible->parent.app->bus;
}

// An error reply's verdict: only the names that say the object or its program went away count as
// gone. Every program has the states of its objects, so a program without the method lacks the object.
Reply verdict(const char* errorName, AtspiAccessible* accessible)
{
    for (const char* gone : {DBUS_ERROR_UNKNOWN_OBJECT, DBUS_ERROR_UNKNOWN_METHOD, DBUS_ERROR_SERVICE_UNKNOWN,
                             DBUS_ERROR_NAME_HAS_NO_OWNER, DBUS_ERROR_DISCONNECTED}) {
        if (std::strcmp(errorName, gone) == 0)
            return Reply::Gone;
    }
    if (std::strcmp(errorName, DBUS_ERROR_NO_REPLY) != 0 && std::strcmp(errorName, DBUS_ERROR_TIMEOUT) != 0
        && std::strcmp(errorName, DBUS_ERROR_TIMED_OUT) != 0)
        return Reply::Refused;
    // A program that quits without answering gives no reply either; the daemon knows which it was.
    return programLeft(accessible) ? Reply::Gone : Reply::NoAnswer;
}

Reply stateOf(DBusMessage* reply, AtspiAccessible* accessible, bool* defunct)
{
    if (!reply)
        return Reply::NoAnswer;
    if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR)
        return verdict(dbus_message_get_error_name(reply), accessible);
    DBusMessageIter iter;
    DBusMessageIter array;
    if (!dbus_message_iter_init(reply, &iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY)
        return Reply::Refused;
    dbus_message_iter_recurse(&iter, &array);
    // Two 32-bit words of state bits.
    dbus_uint32_t words[2] = {0, 0};
    for (int i = 0; i < 2 && dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_UINT32; ++i) {
        dbus_message_iter_get_basic(&array, &words[i]);
        dbus_message_iter_next(&array);
    }
    *defunct = (words[ATSPI_STATE_DEFUNCT / 32] >> (ATSPI_STATE_DEFUNCT % 32)) & 1U;
    return Reply::Answered;
}

// Sends the question and waits for its reply; null when none came, *errorName then set when known.
DBusMessage* askNow(AtspiAccessible* accessible, DBusMessage* message, int timeoutMs, std::string* errorName)
{
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connectionOf(accessible), message, timeoutMs, &error);
    dbus_message_unref(message);
    if (dbus_error_is_set(&error)) {
        *errorName = error.name ? error.name : "";
        dbus_error_free(&error);
    }
    return reply;
}

struct Later
{
    AtspiAccessible* accessible;   // one reference held
    std::function<void(Reply, bool)> answered;
};

void laterAnswered(DBusPendingCall* pending, void* data)
{
    auto* later = static_cast<Later*>(data);
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    bool defunct = false;
    const Reply result = stateOf(reply, later->accessible, &defunct);
    if (reply)
        dbus_message_unref(reply);
    later->answered(result, defunct);
}

void laterFreed(void* data)
{
    auto* later = static_cast<Later*>(data);
    g_object_unref(later->accessible);
    delete later;
}

} // namespace

bool programLeft(AtspiAccessible* accessible)
{
    const AtspiApplication* program = accessible ? accessible->parent.app : nullptr;
    DBusConnection* bus = atspi_get_a11y_bus();
    if (!program || !program->bus_name || !bus)
        return false;
    DBusError error;
    dbus_error_init(&error);
    const dbus_bool_t owned = dbus_bus_name_has_owner(bus, program->bus_name, &error);
    if (dbus_error_is_set(&error)) {
        // No verdict: the program counts as there.
        dbus_error_free(&error);
        return false;
    }
    return !owned;
}

Reply askState(AtspiAccessible* accessible, int timeoutMs, bool* defunct)
{
    *defunct = false;
    DBusMessage* message = question(accessible, accessibleInterface, "GetState");
    if (!message)
        return Reply::Gone;
    std::string errorName;
    DBusMessage* reply = askNow(accessible, message, timeoutMs, &errorName);
    if (!reply)
        return errorName.empty() ? Reply::NoAnswer : verdict(errorName.c_str(), accessible);
    const Reply result = stateOf(reply, accessible, defunct);
    dbus_message_unref(reply);
    return result;
}

void askStateLater(AtspiAccessible* accessible, int timeoutMs, std::function<void(Reply, bool)> answered)
{
    DBusMessage* message = question(accessible, accessibleInterface, "GetState");
    if (!message) {
        answered(Reply::Gone, false);
        return;
    }
    DBusPendingCall* pending = nullptr;
    const bool sent = dbus_connection_send_with_reply(connectionOf(accessible), message, &pending, timeoutMs) && pending;
    dbus_message_unref(message);
    if (!sent) {
        answered(Reply::NoAnswer, false);
        return;
    }
    auto* later = new Later{static_cast<AtspiAccessible*>(g_object_ref(accessible)), std::move(answered)};
    dbus_pending_call_set_notify(pending, laterAnswered, later, laterFreed);
    dbus_pending_call_unref(pending);
}

Reply askExtents(AtspiAccessible* accessible, int timeoutMs, RECT* rect)
{
    DBusMessage* message = question(accessible, componentInterface, "GetExtents");
    if (!message)
        return Reply::Gone;
    const dbus_uint32_t screen = ATSPI_COORD_TYPE_SCREEN;
    dbus_message_append_args(message, DBUS_TYPE_UINT32, &screen, DBUS_TYPE_INVALID);
    std::string errorName;
    DBusMessage* reply = askNow(accessible, message, timeoutMs, &errorName);
    if (!reply)
        return errorName.empty() ? Reply::NoAnswer : verdict(errorName.c_str(), accessible);
    Reply result = Reply::Refused;
    DBusMessageIter iter;
    DBusMessageIter box;
    if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
        result = verdict(dbus_message_get_error_name(reply), accessible);
    } else if (dbus_message_iter_init(reply, &iter) && dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_STRUCT) {
        dbus_message_iter_recurse(&iter, &box);
        dbus_int32_t values[4] = {0, 0, 0, 0};
        int read = 0;
        for (; read < 4 && dbus_message_iter_get_arg_type(&box) == DBUS_TYPE_INT32; ++read) {
            dbus_message_iter_get_basic(&box, &values[read]);
            dbus_message_iter_next(&box);
        }
        if (read == 4) {
            rect->left = values[0];
            rect->top = values[1];
            rect->right = values[0] + values[2];
            rect->bottom = values[1] + values[3];
            result = Reply::Answered;
        }
    }
    dbus_message_unref(reply);
    return result;
}

} // namespace atspi_detail
