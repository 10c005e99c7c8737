// Save of a full-size movie (1,000 frames of 384 x 288, 110 MB) beside plain write loops of the
// same bytes with the same durability, taken in turns (A B A B ...) in one process so that a busy
// moment of the machine falls on both sides:
//
//   replace  Save over an existing movie, beside 16 KB writes over an existing file of the same
//            size (O_TRUNC) followed by fdatasync: both end with the new bytes on the disk
//   new      Save as a movie of a new name, beside 16 KB writes into a new file, neither synced
//
// Prints the minimum and the median of each in milliseconds and their ratios.
//
//   save-compare DIR [RUNS]      DIR on the disk the movies are saved to (not tmpfs)

#include "movie/FlmWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace zentavio {
namespace {

constexpr std::uint16_t frames = 1000;
constexpr std::size_t piece = 16384;

double millisecondsOf(const std::function<bool()>& work, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool plainWrite(const std::string& path, const MovieHeader& header, const std::uint8_t* data, std::size_t size, bool sync)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool written = ::write(fd, &header, movieHeaderSize) == static_cast<ssize_t>(movieHeaderSize);
    for (std::size_t at = 0; at < size && written; at += piece) {
        const std::size_t n = std::min(piece, size - at);
        written = ::write(fd, data + at, n) == static_cast<ssize_t>(n);
    }
    if (written && sync)
        written = ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && written;
}

bool save(const std::string& path, FrameStore& store, MovieHeader& header)
{
    FlmWriter writer;
    return writer.create(path, header) == FlmStatus::ok && writer.writeFrames(store) == FlmStatus::ok;
}

struct Figures {
    std::vector<double> runs;
    double min() const { return *std::min_element(runs.begin(), runs.end()); }
    double median() const
    {
        std::vector<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

void print(const char* name, const Figures& ours, const Figures& peer)
{
    std::printf("%-10s %9.1f %9.1f   %9.1f %9.1f   %6.2f %6.2f\n", name, ours.min(), ours.median(), peer.min(),
                peer.median(), ours.min() / peer.min(), ours.median() / peer.median());
}

} // namespace
} // namespace zentavio

int main(int argc, char** argv)
{
    using namespace zentavio;
    if (argc < 2) {
        std::fprintf(stderr, "usage: save-compare DIR [RUNS]\n");
        return 2;
    }
    const std::string directory = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    FrameStore store(384, 288, frames, 16, 0);
    std::uint8_t* data = store.lock();
    if (!data) {
        std::fprintf(stderr, "save-compare: no memory for the movie\n");
        return 1;
    }
    for (std::uint64_t i = 0; i < store.dataSize(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + i / 4099);
    const std::size_t size = static_cast<std::size_t>(store.dataSize());
    MovieHeader header{};
    initHeader(header, &store);
    const std::string saved = directory + "/saved.flm";
    const std::string peer = directory + "/peer.flm";

    bool ok = save(saved, store, header) && plainWrite(peer, header, data, size, true);
    Figures replaceOurs, replacePeer, newOurs, newPeer;
    for (int k = 0; k < runs && ok; ++k) {
        replaceOurs.runs.push_back(millisecondsOf([&] { return save(saved, store, header); }, ok));
        replacePeer.runs.push_back(millisecondsOf([&] { return plainWrite(peer, header, data, size, true); }, ok));
        ::unlink(saved.c_str());
        newOurs.runs.push_back(millisecondsOf([&] { return save(saved, store, header); }, ok));
        ::unlink(peer.c_str());
        newPeer.runs.push_back(millisecondsOf([&] { return plainWrite(peer, header, data, size, false); }, ok));
    }
    ::unlink(saved.c_str());
    ::unlink(peer.c_str());
    store.unlock();
    if (!ok) {
        std::fprintf(stderr, "save-compare: a movie could not be written in %s\n", directory.c_str());
        return 1;
    }
    std::printf("%-10s %19s   %19s   %13s\n", "save, ms", "Save min median", "peer min median", "ratio min med");
    print("replace", replaceOurs, replacePeer);
    print("new", newOurs, newPeer);
    return 0;
}
