#include "atspidesktop.h"

#include <atspi/atspi.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include "../sim/state.h"
#include "../winevent.h"
#include "atspiquery.h"
#include "briefquestion.h"
#include "busprobe.h"
#include "busref.h"
#include "documenttext.h"

namespace atspi_detail {
namespace {

constexpr uintptr_t firstHandle = 0x20000000;
constexpr uintptr_t lastHandle = 0x40000000;
constexpr int callTimeoutMs = 2000;
constexpr int startupTimeoutMs = 5000;
constexpr guint framePollMs = 200;
// Long enough for a busy program, short enough that a stalled one holds the bus thread a moment only.
constexpr int briefQuestionMs = 300;
// A window's focus comes back in a few steps (the caret's object, then the window's pane).
constexpr size_t focusHistoryLength = 4;
// The places of the objects looked at last: the button's editor and window, and a few more.
constexpr size_t knownExtentsLength = 8;
// A program that gives no answer for this long is held to be stalled; asked in the background, so
// nobody waits. Long enough that a program slowed down by a loaded machine is not.
constexpr int stallMs = 5000;
constexpr int confirmStallMs = 1000;
// A command's question: the user waits for it, though the interface stays live meanwhile, so it may
// take as long as any bus call before the program counts as not answering.
constexpr int commandQuestionMs = callTimeoutMs;

// Both set once, before anyone can hand work over.
GMainContext* busContext = nullptr;
std::thread::id busThread;

int runPosted(void* data)
{
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void deletePosted(void* data)
{
    delete static_cast<std::function<void()>*>(data);
}

// Whether the bus library's connections went to our context through the definition below; on the
// bus thread.
bool redirected = false;

bool isFrameRole(AtspiRole role)
{
    return role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_DIALOG;
}

std::u16string fromUtf8(gchar* text)
{
    std::u16string result = QString::fromUtf8(text ? text : "").toStdU16String();
    g_free(text);
    return result;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool waylandOnly()
{
    return qEnvironmentVariableIsEmpty("DISPLAY")
           && (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
               || qgetenv("XDG_SESSION_TYPE") == "wayland");
}

} // namespace

AtspiDesktop* AtspiDesktop::instance()
{
    static AtspiDesktop* chosen = [] {
        const QByteArray wanted = qgetenv("KORRELO_DESKTOP");
        if (wanted == "sim")
            return static_cast<AtspiDesktop*>(nullptr);
        if (waylandOnly())
            qWarning("Wayland session: other programs report no screen coordinates, so the check button "
                     "cannot be placed beside their editors.");
        bool switchedOn = true;
        if (!accessibilityBusAnswers(&switchedOn)) {
            qWarning("The accessibility bus does not answer: other programs' editors are not followed.");
            return static_cast<AtspiDesktop*>(nullptr);
        }
        // Never deleted: the bus thread runs until the process ends.
        auto* desktop = new AtspiDesktop;
        if (desktop->start()) {
            if (!switchedOn)
                desktop->reportSwitchedOff();
            return desktop;
        }
        qWarning("The accessibility bus does not answer: other programs' editors are not followed.");
        delete desktop;
        return static_cast<AtspiDesktop*>(nullptr);
    }();
    return chosen;
}

AtspiDesktop* AtspiDesktop::owner(HWND hwnd)
{
    const auto value = reinterpret_cast<uintptr_t>(hwnd);
    if (value < firstHandle || value >= lastHandle)
        return nullptr;
    return instance();
}

void AtspiDesktop::post(std::function<void()> work)
{
    if (onBusThread()) {
        work();
        return;
    }
    g_main_context_invoke_full(busContext, G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(work)),
                               deletePosted);
}

bool AtspiDesktop::onBusThread()
{
    return std::this_thread::get_id() == busThread;
}

bool AtspiDesktop::handOver(std::function<void()> job, std::chrono::milliseconds wait)
{
    struct Pending
    {
        std::function<void()> job;
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    auto pending = std::make_shared<Pending>();
    pending->job = std::move(job);
    post([pending] {
        pending->job();
        std::lock_guard<std::mutex> held(pending->mutex);
        pending->done = true;
        pending->ended.notify_all();
    });
    std::unique_lock<std::mutex> held(pending->mutex);
    return pending->ended.wait_for(held, wait, [&] { return pending->done; });
}

bool AtspiDesktop::start()
{
    std::promise<bool> ready;
    std::future<bool> answer = ready.get_future();
    std::thread([this, &ready] {
        busContext = g_main_context_new();
        busThread = std::this_thread::get_id();
        atspi_init();
        if (!redirected)
            qWarning("The accessibility bus library keeps its connections on the GUI thread's main loop: "
                     "following other programs' editors may crash.");
        atspi_set_main_context(busContext);
        atspi_set_timeout(callTimeoutMs, startupTimeoutMs);
        AtspiAccessible* root = atspi_get_desktop(0);
        GError* error = nullptr;
        if (root)
            atspi_accessible_get_child_count(root, &error);
        const bool answered = root && !error;
        if (error)
            g_error_free(error);
        if (root)
            g_object_unref(root);
        if (answered)
            listen();
        ready.set_value(answered);
        if (answered)
            run();
    }).detach();
    return answer.get();
}

void AtspiDesktop::reportSwitchedOff()
{
    // GTK programs join the bus whatever the setting says, and Qt programs do when the display names
    // the bus, so the setting alone says little about what can be followed.
    const int others = call([this] { return otherPrograms(); }, -1);
    qWarning("Accessibility is switched off on this desktop. Programs on the accessibility bus now, besides this "
             "one: %d. Qt programs join it %s.",
             others, displayNamesBus() ? "through the display's AT_SPI_BUS property" : "only once it is switched on");
}

int AtspiDesktop::otherPrograms()
{
    const BusRef desktop = BusRef::adopt(atspi_get_desktop(0));
    if (!desktop)
        return 0;
    int count = 0;
    const gint programs = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (gint i = 0; i < programs; ++i) {
        const BusRef program = BusRef::adopt(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        const DWORD pid = program ? processOf(program.get()) : 0;
        if (pid && pid != GetCurrentProcessId())
            ++count;
    }
    return count;
}

void AtspiDesktop::listen()
{
    AtspiEventListener* listener = atspi_event_listener_new(eventCallback, this, nullptr);
    for (const char* type : {"object:state-changed:focused", "object:state-changed:defunct", "window:activate",
                             "window:deactivate", "object:bounds-changed"})
        atspi_event_listener_register(listener, type, nullptr);
    GSource* poll = g_timeout_source_new(framePollMs);
    g_source_set_callback(poll, pollCallback, this, nullptr);
    g_source_attach(poll, busContext);
    g_source_unref(poll);
}

void AtspiDesktop::run()
{
    for (;;)
        g_main_context_iteration(busContext, TRUE);
}

void AtspiDesktop::eventCallback(AtspiEvent* event, void* data)
{
    static_cast<AtspiDesktop*>(data)->onEvent(event);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

int AtspiDesktop::pollCallback(void* data)
{
    static_cast<AtspiDesktop*>(data)->pollFrame();
    return G_SOURCE_CONTINUE;
}

void AtspiDesktop::onEvent(AtspiEvent* event)
{
    if (!event->source || !event->type || isOwn(event->source))
        return;
    // Events may have waited in the queue since before the program stopped, so one from a program
    // held to be stalled only has it asked again.
    if (quiet(event->source))
        suspect(event->source, nullptr);
    const char* type = event->type;
    if (g_str_equal(type, "object:state-changed:defunct")) {
        auto it = handles.find(event->source);
        if (it != handles.end() && event->detail1)
            drop(it->second);
        return;
    }
    if (g_str_equal(type, "object:state-changed:focused")) {
        if (event->detail1)
            focusMoved(event->source);
    } else if (g_str_equal(type, "window:activate")) {
        activeFrame = handleFor(event->source);
        raise(EVENT_SYSTEM_FOREGROUND, activeFrame, OBJID_WINDOW);
    } else if (g_str_equal(type, "window:deactivate")) {
        auto it = handles.find(event->source);
        if (it != handles.end() && it->second == activeFrame)
            activeFrame = nullptr;
    } else if (g_str_equal(type, "object:bounds-changed")) {
        auto it = handles.find(event->source);
        if (it == handles.end())
            return;
        if (it->second == focused)
            raise(EVENT_OBJECT_LOCATIONCHANGE, focused, OBJID_CLIENT);
        else if (it->second == polledFrame)
            raise(EVENT_OBJECT_LOCATIONCHANGE, polledFrame, OBJID_WINDOW);
    }
}

void AtspiDesktop::focusMoved(AtspiAccessible* source)
{
    // Taking the focus asks the program several things, each of which would wait out the bus's
    // time-out if it has just stopped, holding every caller of the bus thread. A brief question
    // first tells; a focus that meets no answer is taken once its program answers again, unless
    // the focus has moved on by then.
    deferredFocus = BusRef();
    bool defunct = false;
    const Reply reply = quiet(source) ? Reply::NoAnswer : askState(source, briefQuestionMs, &defunct);
    if (reply == Reply::NoAnswer) {
        deferredFocus = BusRef(source);
        suspect(source, nullptr);
        return;
    }
    if (reply == Reply::Gone || defunct)
        return;
    // A paragraph of a paragraph document stands for its document, so moving the caret to
    // another paragraph stays in the one editor.
    const BusRef target = focusTarget(source);
    focused = handleFor(target.get());
    if (target) {
        focusHistory.erase(std::remove_if(focusHistory.begin(), focusHistory.end(),
                                          [&](const BusRef& seen) { return seen.get() == target.get(); }),
                           focusHistory.end());
        focusHistory.insert(focusHistory.begin(), target);
        if (focusHistory.size() > focusHistoryLength)
            focusHistory.pop_back();
    }
    // Raised before the frame is looked up: a program busy with its own focus change answers late.
    raise(EVENT_OBJECT_FOCUS, focused, OBJID_CLIENT);
    polledFrame = root(focused);
    polledRect = RECT();
    if (AtspiAccessible* frame = accessibleOf(polledFrame)) {
        // Unread, the next poll reads it and reports a move, which only has the button placed again.
        if (askExtents(frame, briefQuestionMs, &polledRect) != Reply::Answered)
            polledRect = RECT();
    }
}

void AtspiDesktop::pollFrame()
{
    AtspiAccessible* frame = accessibleOf(polledFrame);
    if (!frame || quiet(frame))
        return;
    RECT now;
    const Reply reply = askExtents(frame, briefQuestionMs, &now);
    if (reply == Reply::NoAnswer)
        suspect(frame, polledFrame);
    if (reply != Reply::Answered || sameRect(now, polledRect))
        return;
    polledRect = now;
    raise(EVENT_OBJECT_LOCATIONCHANGE, polledFrame, OBJID_WINDOW);
}

void AtspiDesktop::raise(DWORD event, HWND hwnd, LONG objectId)
{
    auto it = records.find(hwnd);
    if (it == records.end())
        return;
    const DWORD pid = it->second.pid;
    platform_detail::raiseWinEvent(event, hwnd, objectId, CHILDID_SELF, pid, pid);
}

void AtspiDesktop::drop(HWND hwnd)
{
    auto it = records.find(hwnd);
    if (it == records.end())
        return;
    handles.erase(it->second.accessible);
    g_object_unref(it->second.accessible);
    records.erase(it);
    if (focused == hwnd)
        focused = nullptr;
    if (activeFrame == hwnd)
        activeFrame = nullptr;
    if (polledFrame == hwnd)
        polledFrame = nullptr;
}

AtspiAccessible* AtspiDesktop::answering(HWND hwnd)
{
    AtspiAccessible* accessible = accessibleOf(hwnd);
    return answers(accessible) ? accessible : nullptr;
}

AtspiAccessible* AtspiDesktop::accessibleOf(HWND hwnd)
{
    auto it = records.find(hwnd);
    return it == records.end() ? nullptr : it->second.accessible;
}

HWND AtspiDesktop::handleFor(AtspiAccessible* accessible)
{
    if (!accessible)
        return nullptr;
    auto it = handles.find(accessible);
    if (it != handles.end())
        return it->second;
    const DWORD pid = processOf(accessible);
    if (pid == GetCurrentProcessId())
        return nullptr;
    auto hwnd = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 0x10;
    if (nextHandle >= lastHandle)
        nextHandle = firstHandle;
    Record record;
    record.accessible = static_cast<AtspiAccessible*>(g_object_ref(accessible));
    record.pid = pid;
    records[hwnd] = record;
    handles[accessible] = hwnd;
    return hwnd;
}

DWORD AtspiDesktop::processOf(AtspiAccessible* accessible)
{
    const AtspiApplication* program = accessible ? accessible->parent.app : nullptr;
    if (!program || !program->bus_name)
        return 0;
    auto known = processes.find(program->bus_name);
    if (known != processes.end())
        return known->second;
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(accessible, &error);
    if (error) {
        // Not kept: the daemon may answer the next time.
        g_error_free(error);
        return 0;
    }
    processes[program->bus_name] = pid;
    return pid;
}

bool AtspiDesktop::isOwn(AtspiAccessible* accessible)
{
    return processOf(accessible) == GetCurrentProcessId();
}

bool AtspiDesktop::answers(AtspiAccessible* accessible) const
{
    return stalled.count(programOf(accessible)) == 0;
}

bool AtspiDesktop::alive(HWND hwnd)
{
    const BusRef accessible(accessibleOf(hwnd));
    if (!accessible)
        return false;
    if (programLeft(accessible.get())) {
        drop(hwnd);
        return false;
    }
    if (quiet(accessible.get())) {
        suspect(accessible.get(), hwnd);
        return true;
    }
    bool defunct = false;
    const Reply reply = askState(accessible.get(), briefQuestionMs, &defunct);
    if (reply == Reply::Gone || (reply == Reply::Answered && defunct)) {
        drop(hwnd);
        return false;
    }
    if (reply == Reply::NoAnswer)
        suspect(accessible.get(), hwnd);
    return true;
}

void AtspiDesktop::suspect(AtspiAccessible* accessible, HWND hwnd)
{
    const std::string program = programOf(accessible);
    if (program.empty() || !probing.insert(program).second)
        return;
    askStateLater(accessible, stallMs, [this, hwnd, program](Reply reply, bool defunct) {
        probing.erase(program);
        heard(program, reply);
        if ((reply == Reply::Gone || defunct) && hwnd)
            drop(hwnd);
    });
}

void AtspiDesktop::heard(const std::string& program, Reply reply)
{
    if (reply == Reply::NoAnswer) {
        stalled.insert(program);
        return;
    }
    stalled.erase(program);
    if (reply == Reply::Gone || !deferredFocus || programOf(deferredFocus.get()) != program || quiet(deferredFocus.get()))
        return;
    // Answers come while the connection dispatches, and a library call made then would wait for that
    // dispatch to end: taken from the main loop.
    GSource* idle = g_idle_source_new();
    g_source_set_callback(idle, runPosted, new std::function<void()>([this, program] {
        if (deferredFocus && programOf(deferredFocus.get()) == program && !quiet(deferredFocus.get())) {
            const BusRef waiting = std::move(deferredFocus);
            focusMoved(waiting.get());
        }
    }), deletePosted);
    g_source_attach(idle, busContext);
    g_source_unref(idle);
}

void AtspiDesktop::readFailed(AtspiAccessible* accessible)
{
    const std::string program = programOf(accessible);
    if (program.empty() || stalled.count(program) || programLeft(accessible))
        return;
    // The read itself waited out the bus's time-out; a second more without an answer settles it.
    bool defunct = false;
    if (askState(accessible, confirmStallMs, &defunct) == Reply::NoAnswer)
        stalled.insert(program);
}

bool AtspiDesktop::quiet(AtspiAccessible* accessible) const
{
    const std::string program = programOf(accessible);
    return stalled.count(program) > 0 || probing.count(program) > 0;
}

std::string AtspiDesktop::programOf(AtspiAccessible* accessible)
{
    const AtspiApplication* program = accessible ? accessible->parent.app : nullptr;
    return program && program->bus_name ? program->bus_name : std::string();
}

bool AtspiDesktop::isWindow(HWND hwnd)
{
    return call([this, hwnd] { return alive(hwnd); }, true, briefWait);
}

std::vector<bool> AtspiDesktop::areWindows(const std::vector<HWND>& hwnds)
{
    // Given up on, every window counts as still there: forgetting a live one is the worse mistake.
    return call(
        [this, hwnds] {
            std::vector<bool> answers;
            answers.reserve(hwnds.size());
            for (HWND hwnd : hwnds)
                answers.push_back(alive(hwnd));
            return answers;
        },
        std::vector<bool>(hwnds.size(), true), briefWait);
}

bool AtspiDesktop::isHung(HWND hwnd)
{
    return call(
        [this, hwnd] {
            AtspiAccessible* accessible = accessibleOf(hwnd);
            return accessible && !answers(accessible);
        },
        false, briefWait);
}

void AtspiDesktop::askHung(HWND hwnd, std::function<void(bool hung)> answered)
{
    struct Question
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool hung = false;
        bool waited = true;   // the asker still waits for the answer
        std::function<void(bool)> answered;
    };
    auto question = std::make_shared<Question>();
    question->answered = std::move(answered);
    // On the bus thread.
    auto reply = [question](bool hung) {
        std::unique_lock<std::mutex> held(question->mutex);
        question->done = true;
        question->hung = hung;
        if (question->waited) {
            question->ended.notify_all();
            return;
        }
        held.unlock();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [question] { question->answered(question->hung); }, Qt::QueuedConnection);
    };
    post([this, hwnd, reply] {
        AtspiAccessible* accessible = accessibleOf(hwnd);
        if (!accessible) {
            reply(false);
            return;
        }
        const std::string program = programOf(accessible);
        askStateLater(accessible, commandQuestionMs, [this, hwnd, program, reply](Reply answer, bool defunct) {
            heard(program, answer);
            if (answer == Reply::Gone || (answer == Reply::Answered && defunct))
                drop(hwnd);
            reply(answer == Reply::NoAnswer);
        });
    });
    std::unique_lock<std::mutex> held(question->mutex);
    if (question->ended.wait_for(held, briefWait, [&] { return question->done; })) {
        held.unlock();
        question->answered(question->hung);
        return;
    }
    question->waited = false;
}

std::optional<RECT> AtspiDesktop::extentsOf(AtspiAccessible* accessible)
{
    AtspiComponent* component = accessible ? atspi_accessible_get_component_iface(accessible) : nullptr;
    if (!component)
        return std::nullopt;
    g_object_unref(component);
    auto known = std::find_if(knownExtents.begin(), knownExtents.end(),
                              [&](const auto& entry) { return entry.first.get() == accessible; });
    const std::optional<RECT> last = known == knownExtents.end() ? std::nullopt : std::optional<RECT>(known->second);
    if (quiet(accessible))
        return last;
    RECT rect;
    const Reply reply = askExtents(accessible, briefQuestionMs, &rect);
    if (reply == Reply::NoAnswer) {
        auto it = handles.find(accessible);
        suspect(accessible, it == handles.end() ? nullptr : it->second);
        return last;
    }
    if (known != knownExtents.end())
        knownExtents.erase(known);
    if (reply != Reply::Answered)
        return std::nullopt;
    knownExtents.insert(knownExtents.begin(), {BusRef(accessible), rect});
    if (knownExtents.size() > knownExtentsLength)
        knownExtents.pop_back();
    return rect;
}

HWND AtspiDesktop::parent(HWND hwnd)
{
    return call(
        [this, hwnd]() -> HWND {
            const BusRef accessible(answering(hwnd));
            if (!accessible)
                return nullptr;
            const BusRef up = BusRef::adopt(atspi_accessible_get_parent(accessible.get(), nullptr));
            if (!up)
                return nullptr;
            // Programs themselves and the desktop are no windows.
            const AtspiRole role = roleOf(up.get());
            return role == ATSPI_ROLE_APPLICATION || role == ATSPI_ROLE_DESKTOP_FRAME || role == ATSPI_ROLE_INVALID
                       ? nullptr
                       : handleFor(up.get());
        },
        nullptr);
}

HWND AtspiDesktop::root(HWND hwnd)
{
    return call(
        [this, hwnd]() -> HWND {
            BusRef current(answering(hwnd));
            if (!current)
                return nullptr;
            // Bounded, in case a broken program reports a parent cycle.
            for (int depth = 0; depth < 64; ++depth) {
                if (isFrameRole(roleOf(current.get())))
                    break;
                BusRef up = BusRef::adopt(atspi_accessible_get_parent(current.get(), nullptr));
                const AtspiRole upRole = up ? roleOf(up.get()) : ATSPI_ROLE_INVALID;
                if (upRole == ATSPI_ROLE_APPLICATION || upRole == ATSPI_ROLE_DESKTOP_FRAME || upRole == ATSPI_ROLE_INVALID)
                    break;
                current = std::move(up);
            }
            return handleFor(current.get());
        },
        nullptr);
}

std::u16string AtspiDesktop::className(HWND hwnd)
{
    return call(
        [this, hwnd] {
            const BusRef accessible(answering(hwnd));
            if (!accessible)
                return std::u16string();
            std::u16string toolkit = fromUtf8(atspi_accessible_get_toolkit_name(accessible.get(), nullptr));
            return toolkit + u':' + fromUtf8(atspi_accessible_get_role_name(accessible.get(), nullptr));
        },
        {});
}

std::u16string AtspiDesktop::title(HWND hwnd)
{
    return call(
        [this, hwnd] {
            const BusRef accessible(answering(hwnd));
            return accessible ? fromUtf8(atspi_accessible_get_name(accessible.get(), nullptr)) : std::u16string();
        },
        {});
}

bool AtspiDesktop::rect(HWND hwnd, RECT* rect)
{
    if (!rect)
        return false;
    const std::optional<RECT> found = call([this, hwnd] { return extentsOf(accessibleOf(hwnd)); }, std::nullopt);
    if (found)
        *rect = *found;
    return found.has_value();
}

HWND AtspiDesktop::foreground()
{
    return call([this] { return activeFrame; }, nullptr);
}

DWORD AtspiDesktop::processId(HWND hwnd)
{
    return call(
        [this, hwnd]() -> DWORD {
            auto it = records.find(hwnd);
            return it == records.end() ? 0 : it->second.pid;
        },
        0);
}

int AtspiDesktop::handleCount()
{
    return call([this] { return static_cast<int>(records.size()); }, -1);
}

} // namespace atspi_detail

// The bus library attaches the bus connection (in atspi_init) and the direct connection it opens to
// each program it talks to onto the default main context, which the GUI thread runs; whoever runs a
// connection's context handles its messages. This definition comes before the library's in the
// process's symbol lookup, so every connection goes to the bus thread's context instead.
extern "C" __attribute__((visibility("default"))) void atspi_dbus_connection_setup_with_g_main(DBusConnection* connection,
                                                                                             GMainContext* context)
{
    using Setup = void (*)(DBusConnection*, GMainContext*);
    static const auto library = reinterpret_cast<Setup>(dlsym(RTLD_NEXT, "atspi_dbus_connection_setup_with_g_main"));
    using namespace atspi_detail;
    if (busContext && (!context || context == g_main_context_default())) {
        context = busContext;
        redirected = true;
    }
    if (library)
        library(connection, context);
}
