#pragma once

// The run-time library's current local date and time. Tests fix the time so that stamps written
// into movie headers can be compared.

#include <optional>

namespace zentavio::platform {

struct DateTime {
    int year = 0;   // e.g. 1993
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
    int second = 0; // 0 to 59 (60 in a leap second)
};

DateTime currentDateTime();

// While a fixed time is set, currentDateTime() returns it; std::nullopt reads the clock again.
void setFixedDateTime(std::optional<DateTime> fixed);

class ScopedFixedDateTime {
public:
    explicit ScopedFixedDateTime(const DateTime& fixed) { setFixedDateTime(fixed); }
    ~ScopedFixedDateTime() { setFixedDateTime(std::nullopt); }
    ScopedFixedDateTime(const ScopedFixedDateTime&) = delete;
    ScopedFixedDateTime& operator=(const ScopedFixedDateTime&) = delete;
};

} // namespace zentavio::platform
