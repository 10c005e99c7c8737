/*
 * Serves one BMP file as an unchanging picture: open() reads and decodes the whole file once, and
 * picture() fits the stored pixels into the caller's buffer at every call, whatever the frame
 * number.
 */
#include "ports/StillPicture.h"

#include <fstream>
#include <iterator>

#include "platform/ImageFile.h"
#include "ports/PictureFit.h"

namespace zentavio {

std::unique_ptr<StillPicture> StillPicture::open(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty file arrives here as an empty vector; whatever the decoder turns down gets the
    // message about formats, not the one about reading.
    std::optional<platform::Image> image = platform::decodeBmp(bytes);
    if (!image) {
        error = path + " is no bitmap picture this program reads (uncompressed BMP of 1, 4, 8, 24 or 32 bits)";
        return nullptr;
    }
    return std::unique_ptr<StillPicture>(new StillPicture(image->width, image->height, std::move(image->pixels)));
}

StillPicture::StillPicture(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels))
{
}

void StillPicture::picture(std::uint64_t, CardPicture rgb)
{
    fitCardPicture(pixels_.data(), width_, height_, rgb);
}

} // namespace zentavio
