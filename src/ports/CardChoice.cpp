#include "ports/CardChoice.h"

#include "ports/MediaSource.h"
#include "ports/RealPorts.h"
#include "ports/SimulatedCard.h"
#include "ports/StillPicture.h"
#include "ports/TestPicture.h"
#include "ports/VideoFile.h"
#include "video/MediaInput.h"

#include <filesystem>
#include <fstream>

namespace zentavio {

std::unique_ptr<PortIo> openCard(const CardOptions& options, std::string& error)
{
    error.clear();
    if (options.kind == CardOptions::Kind::ports) {
        if (!options.sourcePath.empty()) {
            error = "a picture source (" + options.sourcePath + ") applies to the simulated card only";
            return nullptr;
        }
        return RealPorts::open(error);
    }
    if (options.sourcePath.empty())
        return std::make_unique<SimulatedCard>(std::make_unique<TestPicture>());
    // A BMP picture ("BM") and a Y4M file ("YUV4MPEG2") are read by the card's own readers;
    // devices, pipes, standard input, the libraries' test sources and every other file go to
    // FFmpeg's. Only a regular file is looked into first: bytes read from a pipe would be lost.
    std::unique_ptr<CardSource> source;
    const MediaName name = parseMediaName(options.sourcePath);
    char magic[9] = {};
    std::error_code ignored;
    if (name.format.empty() && !name.standardInput && std::filesystem::is_regular_file(options.sourcePath, ignored)) {
        std::ifstream in(options.sourcePath, std::ios::binary);
        in.read(magic, sizeof magic);
    }
    if (magic[0] == 'B' && magic[1] == 'M')
        source = StillPicture::open(options.sourcePath, error);
    else if (std::string(magic, 9) == "YUV4MPEG2")
        source = VideoFile::open(options.sourcePath, error);
    else
        source = MediaSource::open(options.sourcePath, error);
    if (!source)
        return nullptr;
    return std::make_unique<SimulatedCard>(std::move(source));
}

} // namespace zentavio
