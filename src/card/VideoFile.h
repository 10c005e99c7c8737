#pragma once

// A Y4M video file as the simulated card's source, played at its own frame rate and looping at
// its end: the card's 25 frames a second pick the video frame of their moment.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "card/CardSource.h"
#include "video/Y4m.h"

namespace zentavio {

class VideoFile : public CardSource {
public:
    // Null, with the reason in `error`, when the file is no Y4M stream with a frame or cannot go
    // back to its start.
    static std::unique_ptr<VideoFile> open(const std::string& path, std::string& error);

    void picture(std::uint64_t frame, CardPicture rgb) override;

private:
    VideoFile() = default;
    // Reads on to video frame `target` (wrapping at the end); false when the stream fails.
    bool seek(std::uint64_t target);

    Y4mReader reader_;
    std::uint64_t next_ = 0;              // the frame the reader gives next
    std::uint64_t frames_ = 0;            // frames in the file, once its end was seen
    std::uint64_t shown_ = UINT64_MAX;    // the frame in pixels_
    std::vector<std::uint8_t> rgb_;
    std::vector<std::uint32_t> pixels_;
};

} // namespace zentavio
