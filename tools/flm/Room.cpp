/*
 * Compares the size of a coming output with the free room on its disk, then with the file-size
 * limit, and at the first that is too small complains with both figures as byteText words them.
 */
#include "Room.h"

#include <cstdio>

#include "Report.h"
#include "platform/kernel/DiskSpace.h"

namespace zentavio::flm {

std::string byteText(std::uint64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    // Units step by 1000, not 1024: 4,294,967,295 bytes pass through KB and MB and print as 4.29
    // GB.
    while (value >= 999.995 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f %s" : value < 100 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

bool roomForOutput(const std::string& path, std::uint64_t bytes, const std::string& what)
{
    const std::string needs = "needs " + byteText(bytes) + " (" + what + ")";
    // A figure the platform cannot give refuses nothing, and an output exactly as large as the
    // free room passes.
    if (const auto free = platform::freeBytesFor(path); free && bytes > *free) {
        complain(path, needs + ", but its disk has only " + byteText(*free) + " free");
        return false;
    }
    if (const auto limit = platform::fileSizeLimitFor(path); limit && bytes > *limit) {
        complain(path, needs + ", more than the file-size limit of " + byteText(*limit) + " allows");
        return false;
    }
    return true;
}

} // namespace zentavio::flm
