// The Y4M reader on any bytes: the stream header and a few frames, with a rewind.

#include <vector>

#include "MemoryFile.h"
#include "video/Y4m.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFile file(data, size);
    zentavio::Y4mReader reader;
    if (reader.open(file.path()) != zentavio::Y4mStatus::ok)
        return 0;
    std::vector<std::uint8_t> rgb;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4 && reader.readFrame(rgb) == zentavio::Y4mStatus::ok; ++i) {
        }
        if (reader.rewind() != zentavio::Y4mStatus::ok)
            break;
    }
    return 0;
}
