#include "ports/CardChoice.h"

#include "ports/RealPorts.h"
#include "ports/SimulatedCard.h"
#include "ports/StillPicture.h"
#include "ports/TestPicture.h"
#include "ports/VideoFile.h"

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
    // The file's first bytes tell a bitmap ("BM") from a Y4M stream ("YUV4MPEG2").
    std::ifstream in(options.sourcePath, std::ios::binary);
    char magic[9] = {};
    in.read(magic, sizeof magic);
    std::unique_ptr<CardSource> source;
    if (!in && in.gcount() == 0) {
        error = "cannot read " + options.sourcePath;
    } else if (magic[0] == 'B' && magic[1] == 'M') {
        source = StillPicture::open(options.sourcePath, error);
    } else if (std::string(magic, 9) == "YUV4MPEG2") {
        source = VideoFile::open(options.sourcePath, error);
    } else {
        error = options.sourcePath + " is neither a BMP picture nor a Y4M video";
    }
    if (!source)
        return nullptr;
    return std::make_unique<SimulatedCard>(std::move(source));
}

} // namespace zentavio
