#include "card/CardChoice.h"

#include "card/MediaModule.h"
#include "ports/RealPorts.h"
#include "card/SimulatedCard.h"
#include "card/StillPicture.h"
#include "card/TestPicture.h"
#include "card/VideoFile.h"

#include <unistd.h>

#include "platform/kernel/FileAccess.h"

namespace zentavio {
namespace {

// The first bytes of a regular file, read without waiting on anything. A named pipe or a device
// is not looked into (bytes read from a pipe would be lost): it goes to FFmpeg's source, which
// reads such streams and says itself what is wrong with a path it cannot open.
void readMagic(const std::string& path, char (&magic)[9])
{
    int reason = 0;
    const int fd = platform::openRegularFile(path, reason);
    if (fd < 0)
        return;
    std::size_t have = 0;
    while (have < sizeof magic) {
        const ssize_t got = ::read(fd, magic + have, sizeof magic - have);
        if (got <= 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
}

} // namespace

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
    // A BMP picture ("BM") and a Y4M file ("YUV4MPEG2") are read by the card's own readers, which
    // take regular files only; devices, pipes, standard input, the libraries' test sources and
    // every other file go to FFmpeg's.
    std::unique_ptr<CardSource> source;
    char magic[9] = {};
    if (options.sourcePath != "-")
        readMagic(options.sourcePath, magic);
    if (magic[0] == 'B' && magic[1] == 'M')
        source = StillPicture::open(options.sourcePath, error);
    else if (std::string(magic, 9) == "YUV4MPEG2")
        source = VideoFile::open(options.sourcePath, error);
    else
        source = openMediaSource(options.sourcePath, error);
    if (!source)
        return nullptr;
    return std::make_unique<SimulatedCard>(std::move(source));
}

} // namespace zentavio
