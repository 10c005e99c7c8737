/*
 * Loads a bitmap once and keeps its pixels at their own size, fitting them to the card's picture
 * on each request. Because `still` is true, `SimulatedCard` makes that request only for its first
 * readout.
 */
#include "card/StillPicture.h"

#include "platform/kernel/FileAccess.h"
#include "platform/kernel/ImageFile.h"
#include "card/PictureFit.h"

namespace zentavio {
namespace {

// The largest picture the bitmap reader takes, 32 bits a pixel, with room for its headers.
constexpr std::uint64_t maxPictureFileBytes =
    std::uint64_t{platform::maxImageSide} * platform::maxImageSide * 4 + 65536;

} // namespace

std::unique_ptr<StillPicture> StillPicture::open(const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    int reason = 0;
    // The size limit is passed to the read itself, ahead of any decoding.
    if (!platform::readRegularFile(path, maxPictureFileBytes, bytes, reason)) {
        error = path + ": " + platform::fileErrorText(reason);
        return nullptr;
    }
    std::optional<platform::Image> image = platform::decodeBmp(bytes);
    if (!image) {
        error = path + " is no bitmap picture this program reads (uncompressed BMP of 1, 4, 8, 24 or 32 bits)";
        return nullptr;
    }
    // The constructor is private, so `std::make_unique` could not call it.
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
