#pragma once

// The real program as a screen reader meets it: a private X server, a private D-Bus session with
// the accessibility bus, the program started on them, and its tree read through AT-SPI (libatspi).
// Every wait is for something to happen, bounded by a deadline that only a broken run reaches.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

namespace zentavio::test {

// A child process in a process group of its own, ended with that group.
class ChildProcess {
public:
    ChildProcess() = default;
    // Starts `argv` with `environment` added to this process's; `output`, when not -1, becomes
    // the file descriptor the program has as `outputFd`.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
                 int output = -1, int outputFd = 1);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    pid_t pid() const { return pid_; }
    bool running();
    void stop();

private:
    pid_t pid_ = -1;
};

// The X server, the session bus and the accessibility bus, started once for the test program;
// their addresses are in this process's environment from then on.
class AccessibilitySession {
public:
    static AccessibilitySession& get();
    const std::string& display() const { return display_; }
    const std::string& busAddress() const { return busAddress_; }
    bool ready() const { return ready_; }

private:
    AccessibilitySession();
    ChildProcess x_;
    ChildProcess bus_;
    ChildProcess launcher_;
    std::string display_;
    std::string busAddress_;
    bool ready_ = false;
};

using Deadline = std::chrono::steady_clock::time_point;
Deadline after(double seconds);

// Waits until `done` holds or the deadline passes; returns whether it held. Events of the
// accessibility bus are handled meanwhile.
bool waitUntil(const std::function<bool()>& done, Deadline deadline);

// One object of the tree. It keeps a reference of its own.
class Node {
public:
    Node() = default;
    explicit Node(AtspiAccessible* object); // takes the reference
    Node(const Node& other);
    Node& operator=(const Node& other);
    ~Node();
    explicit operator bool() const { return object_ != nullptr; }
    AtspiAccessible* object() const { return object_; }

    std::string role() const;
    std::string name() const;
    std::string description() const;
    bool has(const char* state) const; // an AT-SPI state by its name: "pressed", "checked", "sensitive"
    std::vector<Node> children() const;
    Node parent() const;
    int processId() const;
    // The actions with their key bindings, as "Press" or "Press=W".
    std::vector<std::string> actions() const;
    bool doAction(const std::string& name) const;
    // Value, minimum and maximum of an object with a value.
    std::vector<double> value() const;
    // The object found at the centre of this one's extent on the screen by the application's hit
    // test, descending to the deepest child.
    Node atCentre(const Node& application) const;

    // The first descendant (depth first) for which `match` holds.
    Node find(const std::function<bool(const Node&)>& match) const;
    Node findNamed(const std::string& role, const std::string& name) const;

private:
    AtspiAccessible* object_ = nullptr;
};

// The application of the process, once it is on the accessibility bus; none when the process
// ends first.
Node applicationOf(ChildProcess& process, Deadline deadline);

// A row of a tree table: role, "name", the description in parentheses when there is one, then
// "pressed", "checked" and "greyed" where they hold.
std::string row(const Node& node);
// The rows of the descendants of `root` whose role is in `roles`, depth first, without going into
// objects of a role in `closed`.
std::vector<std::string> rows(const Node& root, const std::vector<std::string>& roles,
                              const std::vector<std::string>& closed = {"popup menu"});

// Counts the events of a type (an AT-SPI event type such as "object:state-changed:pressed") with
// the name of their source, while it lives.
class EventLog {
public:
    explicit EventLog(const std::string& type);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    // Whether an event came from a source of that name (with detail1 as given, when not -1).
    bool heard(const std::string& sourceName, int detail = -1) const;
    // Everything heard, as "source:detail" in order, for a failure's message.
    std::string all() const;

private:
    struct Heard {
        std::string source;
        int detail;
    };
    static void received(void* event, void* self);
    std::string type_;
    void* listener_ = nullptr;
    std::vector<Heard> heard_;
};

} // namespace zentavio::test
