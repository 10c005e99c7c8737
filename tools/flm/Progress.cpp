/*
 * Keeps one status line of frames done, speed and time left on a terminal, rewriting it in place.
 * Updates closer together than the interval are dropped, and clearing writes only while a line is
 * shown. The newest object registers itself, so that clearCurrent can remove its line before other
 * code prints.
 */
#include "Progress.h"

#include <unistd.h>

#include <cmath>

namespace zentavio::flm {
namespace {

Progress* current = nullptr;

std::string clockText(double seconds)
{
    // Rounded before the split, so 59.6 seconds show as 1:00, not 0:60.
    const long whole = std::lround(seconds);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

Progress::Progress(std::uint64_t total)
    : Progress(total, stderr, ::isatty(::fileno(stderr)) == 1)
{
}

// Setting lastShown_ one interval back lets the first update through; start_ must be initialised
// before it.
Progress::Progress(std::uint64_t total, std::FILE* out, bool terminal)
    : total_(total), out_(out), terminal_(terminal), start_(std::chrono::steady_clock::now()), lastShown_(start_ - interval)
{
    current = this;
}

Progress::~Progress()
{
    clear();
    // A newer object may have registered since; its place is left alone.
    if (current == this)
        current = nullptr;
}

std::string Progress::line(std::uint64_t done, std::uint64_t total, double seconds)
{
    const double rate = seconds > 0 ? done / seconds : 0;
    std::string text = std::to_string(done);
    if (total > 0)
        text += " / " + std::to_string(total);
    char speed[48];
    std::snprintf(speed, sizeof speed, " frames, %.*f frames/s", rate < 10 ? 1 : 0, rate);
    text += speed;
    // Without done <= total the unsigned subtraction would wrap. After 150 of 450 frames in 10
    // seconds, 300 / 15 gives 0:20 left.
    if (total > 0 && rate > 0 && done <= total)
        text += ", " + clockText((total - done) / rate) + " left";
    return text;
}

void Progress::update(std::uint64_t done)
{
    if (!terminal_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShown_ < interval)
        return;
    lastShown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // Back to the line's start, the new text, and the rest of the old line erased.
    std::fprintf(out_, "\r%s\033[K", line(done, total_, seconds).c_str());
    std::fflush(out_);
    shown_ = true;
}

void Progress::clear()
{
    if (!shown_)
        return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    shown_ = false;
}

void Progress::clearCurrent()
{
    if (current)
        current->clear();
}

} // namespace zentavio::flm
