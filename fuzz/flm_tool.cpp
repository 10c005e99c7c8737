// The tool's export and to-y4m on any FLM file: the first byte chooses the command and the frame,
// the rest is the file. Pictures go to a folder of the fuzzer's own, streams to /dev/null.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MemoryFile.h"
#include "Tool.h"
#include "movie/FlmReader.h"
#include "platform/kernel/Memory.h"

namespace {

const std::string& outputFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentavio-fuzz-XXXXXX").string();
        return ::mkdtemp(pattern.data()) ? pattern : std::string(".");
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    zentavio::platform::ScopedMemoryLimit limit(256u << 20);
    MemoryFile file(data + 1, size - 1);
    const std::string movie = file.path();
    const std::string out = outputFolder() + "/f";
    const std::string frame = std::to_string(1 + (data[0] >> 3));
    std::vector<std::string> args;
    switch (data[0] & 7) {
    case 0: args = {"export", movie, out + ".bmp", "--frame", frame}; break;
    case 1: args = {"export", movie, out + ".png", "--frame", frame}; break;
    case 2: {
        // Every frame as a picture, where the file holds few enough to keep the runs quick.
        zentavio::FlmReader reader;
        const bool few = reader.open(movie) == zentavio::FlmStatus::ok && reader.framesInFile() <= 8;
        args = {"export", movie, out + ".bmp", few ? "--all" : "--frame=1"};
        break;
    }
    case 3: args = {"to-y4m", movie, "/dev/null"}; break;
    case 4: args = {"to-y4m", movie, "/dev/null", "--444"}; break;
    default: args = {"info", movie, (data[0] & 1) ? "--json" : "--"}; break;
    }
    (void)zentavio::flm::runTool(args);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(outputFolder(), error))
        std::filesystem::remove(entry.path(), error);
    return 0;
}
