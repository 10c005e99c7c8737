#pragma once

// The recorder as a screen reader meets it: a desktop of the test program's own with a private
// D-Bus session and the accessibility bus on it (at-spi-bus-launcher), and the tree of a program
// on that desktop read through AT-SPI (libatspi). Every wait is for something to happen, bounded
// by a deadline that only a broken run reaches.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

#include "e2e/Desktop.h"

namespace zentavio::e2e {

// A child process in a process group of its own, ended with that group: the accessibility bus's
// launcher, which starts the bus as a child of its own.
class ChildProcess {
public:
    ChildProcess() = default;
    // Starts `argv` with `environment` ("NAME=value") as its whole environment.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    bool running();
    void stop();

private:
    pid_t pid_ = -1;
};

// A desktop with its session bus and the accessibility bus, started once for the test program,
// whose tree reader (libatspi) speaks to them from then on.
class AccessibilitySession {
public:
    static AccessibilitySession& get();
    Desktop& desktop() { return *desktop_; }
    // Empty when the session stands; otherwise why it does not.
    const std::string& error() const { return error_; }

private:
    AccessibilitySession();
    std::unique_ptr<Desktop> desktop_;
    ChildProcess launcher_;
    std::string error_;
};

using Deadline = std::chrono::steady_clock::time_point;
Deadline after(double seconds);

// Waits until `done` holds or the deadline passes; returns whether it held. Events of the
// accessibility bus are handled meanwhile.
bool waitForTree(const std::function<bool()>& done, Deadline deadline);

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

// The application of the program, once it is on the accessibility bus; none when the program
// ends first.
Node applicationOf(Program& program, Deadline deadline);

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

} // namespace zentavio::e2e
