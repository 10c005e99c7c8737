// The picture decoders on any bytes.

#include <span>

#include "platform/kernel/ImageFile.h"

// Gives the same input to the BMP and icon decoders in turn; rejected input is a normal result and
// returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto image = zentavio::platform::decodeBmp(bytes))
        (void)image->pixels.size();
    if (auto icon = zentavio::platform::decodeIcon(bytes))
        (void)icon->pixels.size();
    return 0;
}
