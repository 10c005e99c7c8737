/*
 * Starts an accessibility bus on a desktop of its own and reads the programs there through
 * libatspi. AccessibilitySession::get() has to come first: it points this process at the desktop's
 * buses and starts libatspi, on which Node and EventLog rely. applicationOf() then finds a
 * program's root by its process id, and Node walks down from there, asking the program anew at
 * each call. Events reach an EventLog only while the GLib main context runs, which waitForTree()
 * sees to between its checks.
 */
#include "e2e/AccessibleTree.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "support/ExecWords.h"

namespace zentavio::e2e {
namespace {

// Takes over a string that the library allocated and frees it. Null, which a failed call returns,
// becomes an empty string.
std::string text(gchar* owned)
{
    std::string s = owned ? owned : "";
    g_free(owned);
    return s;
}

// False means that the name is free, but also that the bus could not be reached, so a caller can
// simply ask again. The bus is found through DBUS_SESSION_BUS_ADDRESS, which must be set before
// the first call.
bool nameOwned(const char* name)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return false;
    }
    const bool owned = dbus_bus_name_has_owner(bus, name, &error);
    dbus_error_free(&error);
    dbus_connection_unref(bus);
    return owned;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    // All strings and pointer arrays are built before the fork, because the child should not
    // allocate memory between fork and exec. The copies give execve the writable strings that its
    // signature asks for.
    std::vector<std::string> words = argv;
    std::vector<char*> args = test::execWords(words);
    std::vector<std::string> entries = environment;
    std::vector<char*> env = test::execWords(entries);
    // The child leads a group of its own, so stop() can signal it together with what it starts.
    // execve returns only on failure; _exit then ends the child without running the exit handlers
    // copied from the parent. A failed fork leaves -1, the same as no child.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    stop();
}

// The source is left with -1, so its destructor does not stop the process that has just moved.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    // Without this test, assigning an object to itself would stop its own child.
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, -1);
    }
    return *this;
}

bool ChildProcess::running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    // Asking also collects the child's exit status. The number is forgotten then, since the system
    // may give it to another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGTERM);
    // The group gets five seconds to end by itself after SIGTERM before it is killed.
    const Deadline deadline = after(5);
    int status = 0;
    // waitpid gives 0 as long as the child runs; its process id or an error ends the loop.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // What the group started and left behind (the accessibility bus of the launcher) goes too.
    ::kill(-pid_, SIGKILL);
    // Makes a second stop(), such as the one in the destructor, do nothing.
    pid_ = -1;
}

// The cast turns fractions of a second into whole clock ticks: 0.25 becomes 250 ms. The steady
// clock keeps deadlines clear of changes to the system time.
Deadline after(double seconds)
{
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool waitForTree(const std::function<bool()>& done, Deadline deadline)
{
    for (;;) {
        // Handles what is pending without blocking, so that done() sees the latest events.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        // Checked before the deadline, so the condition is tried at least once, and one that came
        // true during the last sleep still counts.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Built at the first call and kept until the program exits; later calls return the same session,
// failed or not.
AccessibilitySession& AccessibilitySession::get()
{
    static AccessibilitySession session;
    return session;
}

AccessibilitySession::AccessibilitySession() : desktop_(std::make_unique<Desktop>())
{
    if (!desktop_->error().empty() || desktop_->sessionBus().empty()) {
        error_ = desktop_->error();
        return;
    }
    // The reader of this process speaks to the desktop's buses, as the programs on it do.
    for (const std::string& entry : desktop_->environment()) {
        // DISPLAY=:5 splits at index 7 into the name DISPLAY and the value :5, which starts one
        // place after the sign.
        const std::size_t equals = entry.find('=');
        const std::string name = entry.substr(0, equals);
        if (name == "DISPLAY" || name == "DBUS_SESSION_BUS_ADDRESS")
            ::setenv(name.c_str(), entry.c_str() + equals + 1, 1);
    }
    // This needs the desktop's environment and so its session bus. As launcher_ is declared after
    // desktop_, it is also destroyed first, while the desktop still stands.
    launcher_ = ChildProcess({AT_SPI_BUS_LAUNCHER, "--launch-immediately"}, desktop_->environment());
    // The launcher is ready once it owns this name. libatspi starts only after that, because it
    // asks this service for the address of the accessibility bus.
    if (!waitForTree([] { return nameOwned("org.a11y.Bus"); }, after(patience)))
        error_ = "at-spi-bus-launcher took no accessibility bus";
    else if (atspi_init() < 0)
        error_ = "libatspi could not join the accessibility bus";
}

Node::Node(AtspiAccessible* object) : object_(object) {}

// Each copy holds a reference of its own, so copies can be destroyed in any order.
Node::Node(const Node& other) : object_(other.object_ ? static_cast<AtspiAccessible*>(g_object_ref(other.object_)) : nullptr) {}

Node& Node::operator=(const Node& other)
{
    // On self-assignment the release below could free the object before it is referenced again.
    if (this != &other) {
        if (object_)
            g_object_unref(object_);
        object_ = other.object_ ? static_cast<AtspiAccessible*>(g_object_ref(other.object_)) : nullptr;
    }
    return *this;
}

Node::~Node()
{
    if (object_)
        g_object_unref(object_);
}

// An empty Node and a failed call both give an empty string, here and in name() and description().
std::string Node::role() const
{
    return object_ ? text(atspi_accessible_get_role_name(object_, nullptr)) : std::string();
}

std::string Node::name() const
{
    return object_ ? text(atspi_accessible_get_name(object_, nullptr)) : std::string();
}

std::string Node::description() const
{
    return object_ ? text(atspi_accessible_get_description(object_, nullptr)) : std::string();
}

// States come as enum values, so each is turned into its short name, such as pressed, and compared
// with the one asked for. An empty Node has no state at all.
bool Node::has(const char* state) const
{
    if (!object_)
        return false;
    AtspiStateSet* states = atspi_accessible_get_state_set(object_);
    if (!states)
        return false;
    GArray* all = atspi_state_set_get_states(states);
    bool found = false;
    for (guint i = 0; i < all->len && !found; ++i) {
        const auto type = g_array_index(all, AtspiStateType, i);
        // The enum's names can be looked up only while its class is referenced.
        GEnumClass* names = static_cast<GEnumClass*>(g_type_class_ref(atspi_state_type_get_type()));
        const GEnumValue* value = g_enum_get_value(names, type);
        found = value && std::string(value->value_nick) == state;
        g_type_class_unref(names);
    }
    // TRUE frees the elements along with the array.
    g_array_free(all, TRUE);
    g_object_unref(states);
    return found;
}

std::vector<Node> Node::children() const
{
    std::vector<Node> all;
    if (!object_)
        return all;
    const gint count = atspi_accessible_get_child_count(object_, nullptr);
    // A child that goes away between the count and this call comes back null and is left out, so
    // places in the result may differ from the program's own indexes. Each Node takes over the
    // reference returned.
    for (gint i = 0; i < count; ++i)
        if (AtspiAccessible* c = atspi_accessible_get_child_at_index(object_, i, nullptr))
            all.emplace_back(c);
    return all;
}

Node Node::parent() const
{
    return Node(object_ ? atspi_accessible_get_parent(object_, nullptr) : nullptr);
}

int Node::processId() const
{
    return object_ ? static_cast<int>(atspi_accessible_get_process_id(object_, nullptr)) : -1;
}

std::vector<std::string> Node::actions() const
{
    std::vector<std::string> names;
    AtspiAction* action = object_ ? atspi_accessible_get_action_iface(object_) : nullptr;
    if (!action)
        return names;
    const gint count = atspi_action_get_n_actions(action, nullptr);
    for (gint i = 0; i < count; ++i) {
        std::string entry = text(atspi_action_get_action_name(action, i, nullptr));
        // An action without a key binding is listed by its name alone.
        if (const std::string key = text(atspi_action_get_key_binding(action, i, nullptr)); !key.empty())
            entry += "=" + key;
        names.push_back(entry);
    }
    g_object_unref(action);
    return names;
}

// The name is compared without its key: Press matches, Press=W does not. The result is false if
// the object has no actions, none of that name, or if the action reports failure.
bool Node::doAction(const std::string& name) const
{
    AtspiAction* action = object_ ? atspi_accessible_get_action_iface(object_) : nullptr;
    if (!action)
        return false;
    bool done = false;
    const gint count = atspi_action_get_n_actions(action, nullptr);
    for (gint i = 0; i < count && !done; ++i)
        if (text(atspi_action_get_action_name(action, i, nullptr)) == name)
            done = atspi_action_do_action(action, i, nullptr);
    g_object_unref(action);
    return done;
}

// Empty if the object has no value, so check the size before using an element.
std::vector<double> Node::value() const
{
    AtspiValue* v = object_ ? atspi_accessible_get_value_iface(object_) : nullptr;
    if (!v)
        return {};
    std::vector<double> all = {atspi_value_get_current_value(v, nullptr), atspi_value_get_minimum_value(v, nullptr),
                               atspi_value_get_maximum_value(v, nullptr)};
    g_object_unref(v);
    return all;
}

Node Node::atCentre(const Node& application) const
{
    AtspiComponent* own = object_ ? atspi_accessible_get_component_iface(object_) : nullptr;
    if (!own)
        return {};
    AtspiRect* extents = atspi_component_get_extents(own, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(own);
    if (!extents)
        return {};
    // The centre is in whole pixels: a left edge of 100 and a width of 51 give 125. The hit test
    // below takes screen coordinates as well, so the two agree.
    const gint x = extents->x + extents->width / 2;
    const gint y = extents->y + extents->height / 2;
    g_free(extents);
    // From the application's windows down, as a screen reader follows the pointer.
    for (const Node& window : application.children()) {
        Node at = window;
        // Goes one level deeper with each hit and stops at an object that has nothing at the point
        // or cannot be asked.
        for (;;) {
            AtspiComponent* c = atspi_accessible_get_component_iface(at.object());
            if (!c)
                break;
            AtspiAccessible* inner = atspi_component_get_accessible_at_point(c, x, y, ATSPI_COORD_TYPE_SCREEN, nullptr);
            g_object_unref(c);
            if (!inner)
                break;
            at = Node(inner);
        }
        // If the descent never left the window, nothing inside it lies at the point, and the next
        // window is tried.
        if (at.object() != window.object())
            return at;
    }
    return {};
}

// A child is tested before its own descendants; the object on which this is called is not tested.
Node Node::find(const std::function<bool(const Node&)>& match) const
{
    for (const Node& c : children()) {
        if (match(c))
            return c;
        if (Node inner = c.find(match))
            return inner;
    }
    return {};
}

Node Node::findNamed(const std::string& role, const std::string& name) const
{
    return find([&](const Node& n) { return n.role() == role && n.name() == name; });
}

Node applicationOf(Program& program, Deadline deadline)
{
    Node found;
    const pid_t pid = program.pid();
    waitForTree(
        [&] {
            // Ends the wait early when the program has exited, instead of using up the deadline.
            if (program.exitStatus())
                return true;
            // The reference returned here passes to top, which releases it.
            AtspiAccessible* desktop = atspi_get_desktop(0);
            const Node top(desktop);
            // Programs are told apart by process id, since names on the bus need not be unique.
            for (const Node& app : top.children())
                if (app.processId() == pid) {
                    // Read afresh at every question: the program changes its tree as it goes.
                    atspi_accessible_set_cache_mask(app.object(), ATSPI_CACHE_NONE);
                    found = app;
                    // An application may be on the bus before it has any windows, so the wait goes
                    // on until it has a child.
                    return !found.children().empty();
                }
            return false;
        },
        deadline);
    return found;
}

// A pressed button without a description that takes no input reads: button "Record" pressed
// greyed. The last word stands for a missing sensitive state.
std::string row(const Node& node)
{
    std::string r = node.role() + " \"" + node.name() + "\"";
    if (const std::string d = node.description(); !d.empty())
        r += " (" + d + ")";
    if (node.has("pressed"))
        r += " pressed";
    if (node.has("checked"))
        r += " checked";
    if (!node.has("sensitive"))
        r += " greyed";
    return r;
}

std::vector<std::string> rows(const Node& root, const std::vector<std::string>& roles, const std::vector<std::string>& closed)
{
    std::vector<std::string> all;
    for (const Node& c : root.children()) {
        const std::string role = c.role();
        // An object that is not showing, or of another role, is left out, but the search still
        // goes on below it.
        if (std::find(roles.begin(), roles.end(), role) != roles.end() && c.has("showing"))
            all.push_back(row(c));
        // A closed role only shuts off what is inside: the object itself is listed above if its
        // role is asked for.
        if (std::find(closed.begin(), closed.end(), role) == closed.end()) {
            const std::vector<std::string> inner = rows(c, roles, closed);
            all.insert(all.end(), inner.begin(), inner.end());
        }
    }
    return all;
}

// The listener keeps the address of this object, which is why an EventLog must not be copied or
// moved while it listens. The lambda captures nothing, so it can serve as a C callback.
EventLog::EventLog(const std::string& type) : type_(type)
{
    AtspiEventListener* listener = atspi_event_listener_new(
        [](AtspiEvent* event, void* self) { received(event, self); }, this, nullptr);
    atspi_event_listener_register(listener, type.c_str(), nullptr);
    listener_ = listener;
}

EventLog::~EventLog()
{
    auto* listener = static_cast<AtspiEventListener*>(listener_);
    // Deregistering comes first and with the same type as at the start, so that no later event
    // reaches a log that is gone.
    atspi_event_listener_deregister(listener, type_.c_str(), nullptr);
    g_object_unref(listener);
}

void EventLog::received(void* event, void* self)
{
    auto* e = static_cast<AtspiEvent*>(event);
    auto* log = static_cast<EventLog*>(self);
    // The name is read when the event is handled, so a later change of name does not alter the
    // log.
    log->heard_.push_back({e->source ? text(atspi_accessible_get_name(e->source, nullptr)) : std::string(), e->detail1});
    // The callback owns the event and must free it, after the name and detail have been copied
    // out.
    g_boxed_free(atspi_event_get_type(), e);
}

// A button pressed and released reads as Record:1 Record:0, with a space after each entry.
std::string EventLog::all() const
{
    std::string text;
    for (const Heard& h : heard_)
        text += h.source + ":" + std::to_string(h.detail) + " ";
    return text;
}

bool EventLog::heard(const std::string& sourceName, int detail) const
{
    // A negative detail matches any event from that source.
    return std::any_of(heard_.begin(), heard_.end(),
                       [&](const Heard& h) { return h.source == sourceName && (detail < 0 || h.detail == detail); });
}

} // namespace zentavio::e2e
