/*
 * Answers currentDateTime() from one shared override while it is set, and from the system's local
 * time otherwise.
 */
#include "platform/kernel/DateTime.h"

#include <ctime>

namespace zentavio::platform {
namespace {

std::optional<DateTime>& fixedDateTime()
{
    static std::optional<DateTime> fixed;
    return fixed;
}

} // namespace

DateTime currentDateTime()
{
    if (fixedDateTime())
        return *fixedDateTime();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return DateTime{1980, 1, 1, 0, 0, 0};
    // tm counts years from 1900 and months from 0, so 93 and 0 become 1993 and 1.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec};
}

void setFixedDateTime(std::optional<DateTime> fixed)
{
    fixedDateTime() = fixed;
}

} // namespace zentavio::platform
