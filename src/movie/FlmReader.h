#pragma once

// Reads an FLM movie in the steps the Open command shows its messages between: open() checks
// the file, its magic and the whole header before anything in memory is touched; load() then
// builds the movie store and reads the frames.

#include <cstdint>
#include <memory>
#include <string>

#include "movie/FlmFile.h"
#include "movie/FrameStore.h"
#include "movie/MovieHeader.h"

namespace zentavio {

class FlmReader {
public:
    FlmReader() = default;
    ~FlmReader();
    FlmReader(const FlmReader&) = delete;
    FlmReader& operator=(const FlmReader&) = delete;

    // cannotOpen: the file cannot be opened or is no regular file (error() and problem() say
    // why; a named pipe or a device is refused without waiting on it). badFormat: the first three
    // bytes are not "FLM", or the frame size is 0 or beyond the card's 384 x 288 picture. On
    // success header() holds the movie's facts: a version-0 header is converted (width doubled,
    // 12 frames a second, data from offset 10, the rest as initHeader sets it), a header cut
    // short keeps initHeader's values behind the cut.
    FlmStatus open(const std::string& path);

    // Builds the movie store and reads the frame data into it in 16 KB pieces; what the file
    // lacks stays black. noFrames and noMemory leave `movie` empty; lockFailed leaves the store
    // with every frame black.
    FlmStatus load(std::unique_ptr<FrameStore>& movie, std::uint16_t bitmapBits);

    // Frame `frame` (1 to frameCount) as the loaded store would hold it: frameWidth x
    // frameHeight bytes into `out`, zeros where the file ends. Reads only that frame; several
    // threads may read frames at once.
    bool readFrame(std::uint16_t frame, std::uint8_t* out);

    void close();

    const MovieHeader& header() const { return header_; }
    bool oldVersion() const { return header_.fileVersion == 0; }
    bool newerVersion() const { return header_.fileVersion > 1; }
    // Why open() answered badFormat or cannotOpen, in English.
    const std::string& problem() const { return problem_; }
    // Why open() answered cannotOpen: an errno value or a platform::FileRefusal.
    int error() const { return error_; }

    std::uint64_t fileSize() const { return fileSize_; }
    // Where the frame data starts in the file: dataOffset, or 10 for version 0.
    std::uint64_t dataStart() const { return dataStart_; }
    // The size of the store load() builds: every byte a frame access reaches, and no more than
    // the file's data holds beyond that: max(w x h x n, min(dataLength, bytes after the start)).
    std::uint64_t storeSize() const;
    // The store's distance between frames: storeSize / frameCount.
    std::uint64_t frameStride() const;
    // The frames the file holds at least one byte of; the frames after them lie wholly beyond
    // the file's end, and a header may claim 65,535 of them in a file of a few hundred bytes.
    std::uint16_t framesInFile() const;
    // Whether dataLength, the frame figures and the file's length agree.
    bool consistent() const;

private:
    FlmStatus refuse(const std::string& problem);
    std::uint64_t readAt(std::uint64_t offset, std::uint8_t* out, std::uint64_t bytes);

    int fd_ = -1;
    MovieHeader header_{};
    std::uint64_t fileSize_ = 0;
    std::uint64_t dataStart_ = 0;
    std::string problem_;
    int error_ = 0;
};

} // namespace zentavio
