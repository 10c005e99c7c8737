#pragma once

// Writes an FLM movie as Save does: the header with its stamps, then the frames in 16 KB pieces.
// The file is written beside its target and put in place only when every byte is written (and,
// when it replaces a file, on the disk), so a failed save (a full disk, a file-size limit, a
// killed process) keeps the previous file and leaves nothing else. Only where the folder takes no
// new file is the old file overwritten in place; a failed write there deletes it, or where the
// folder lets nothing go, leaves it cut and no longer marked as a movie (remains()).

#include <cstdint>
#include <memory>
#include <string>

#include "movie/FlmFile.h"
#include "movie/FrameStore.h"
#include "movie/MovieHeader.h"
#include "platform/kernel/ReplacementFile.h"

namespace zentavio {

class FlmWriter {
public:
    FlmWriter();
    // A file that was not put in place is removed.
    ~FlmWriter() = default;
    FlmWriter(const FlmWriter&) = delete;
    FlmWriter& operator=(const FlmWriter&) = delete;

    // Stamps `header` with the time of now as its change date and time, file version 1 and data
    // offset 608, and writes it to a new file beside `path`. cannotCreate: the new file cannot be
    // made, `path` is a directory, or an existing file at `path` may not be written, or (without
    // `mayReplace`) may not be replaced.
    FlmStatus create(const std::string& path, MovieHeader& header, bool mayReplace = true);

    // Writes `count` frames from frame `first` on (count 0: through the last frame), each its
    // width x height bytes from where the store keeps it, then completes the written header
    // (the store's frame size, the count and dataLength = w x h x count) and puts the file in
    // place. lockFailed, diskFull, tooLarge, and cannotCreate when the file cannot be put in
    // place: the new file is removed and the previous file at the path is untouched.
    FlmStatus writeFrames(FrameStore& store, std::uint16_t first = 1, std::uint16_t count = 0);

    // For movies made frame by frame: appends one frame of the header's size; commit() then
    // completes the header and puts the file in place.
    FlmStatus writeFrame(const std::uint8_t* frame);
    // The same for `count` frames back to back, written at once rather than in pieces: for
    // writers that have many frames in hand.
    FlmStatus writeFrames(const std::uint8_t* frames, std::uint32_t count);
    FlmStatus commit();

    // Removes the new file.
    void abandon();

    // The errno behind the last cannotCreate or diskFull.
    int error() const { return file_.error(); }
    // What a failed write over the old file in place left of it.
    platform::ReplacementFile::Remains remains() const { return file_.remains(); }

    // The header as written (or as it will be written by commit()).
    const MovieHeader& writtenHeader() const { return header_; }
    MovieHeader& writtenHeader() { return header_; }

private:
    FlmStatus append(const std::uint8_t* data, std::uint64_t bytes);
    FlmStatus fail(FlmStatus status);

    platform::ReplacementFile file_;
    MovieHeader header_{};
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint64_t buffered_ = 0;
    std::uint64_t dataWritten_ = 0;
    std::uint32_t framesWritten_ = 0;
};

} // namespace zentavio
