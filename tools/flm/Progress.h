#pragma once

// A progress line for long work: frames done, frames a second and the time left, shown at the
// first frame, rewritten in place on standard error a few times a second, and cleared at the end. Nothing at all is written
// when standard error is not a terminal, so logs and pipes stay clean.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zentavio::flm {

class Progress {
public:
    // `total` frames to do; 0 when that is not known (then no time left is shown).
    explicit Progress(std::uint64_t total);
    Progress(std::uint64_t total, std::FILE* out, bool terminal);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(std::uint64_t done);
    // Clears the line; it comes back with the next update.
    void clear();

    // Clears the line of the progress that is running, before a message goes to standard error.
    static void clearCurrent();

    // The text of the line: "120 / 1000 frames, 240 frames/s, 0:04 left".
    static std::string line(std::uint64_t done, std::uint64_t total, double seconds);

    // How often the line is rewritten.
    static constexpr std::chrono::milliseconds interval{250};

private:
    std::uint64_t total_;
    std::FILE* out_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
};

} // namespace zentavio::flm
