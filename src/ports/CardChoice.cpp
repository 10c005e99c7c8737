#include "ports/CardChoice.h"

#include "ports/RealPorts.h"
#include "ports/SimulatedCard.h"
#include "ports/TestPicture.h"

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
    if (!options.sourcePath.empty()) {
        error = "pictures from a file are not supported yet as the simulated card's source: " + options.sourcePath;
        return nullptr;
    }
    return std::make_unique<SimulatedCard>(std::make_unique<TestPicture>());
}

} // namespace zentavio
