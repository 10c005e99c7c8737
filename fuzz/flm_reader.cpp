// The FLM reader on any bytes: opening, loading the movie and reading single frames.

#include <memory>
#include <vector>

#include "MemoryFile.h"
#include "movie/FlmReader.h"
#include "platform/kernel/Memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A header may ask for gigabytes of black frames; the fuzzer's memory is smaller.
    zentavio::platform::ScopedMemoryLimit limit(64u << 20);
    MemoryFile file(data, size);
    zentavio::FlmReader reader;
    if (reader.open(file.path()) != zentavio::FlmStatus::ok)
        return 0;
    std::unique_ptr<zentavio::FrameStore> movie;
    if (reader.load(movie, 16) == zentavio::FlmStatus::ok && movie) {
        const zentavio::MovieHeader& h = reader.header();
        std::vector<std::uint8_t> frame(std::size_t{h.frameWidth} * h.frameHeight);
        for (std::uint16_t n : {std::uint16_t{1}, h.frameCount})
            reader.readFrame(n, frame.data());
    }
    return 0;
}
