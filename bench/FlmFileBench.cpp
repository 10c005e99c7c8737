// Open and Save of a full-size movie (1,000 frames of 384 x 288, 110 MB) against plain loops of
// 16 KB reads and writes of the same bytes, in the same run and on the same files, each peer with
// the durability of its side: Save over a movie beside writes over a file with fdatasync, Save as
// a new movie beside writes into a new file. The folder is $TMPDIR's (/tmp): give TMPDIR a folder
// on the disk the movies are saved to for the sync's true cost. bench/save-compare takes the Save
// cases in turns, for ratios.

#include "movie/FlmReader.h"
#include "movie/FlmWriter.h"
#include "platform/kernel/ReplacementFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zentavio {
namespace {

constexpr std::uint16_t frames = 1000;
constexpr std::size_t piece = 16384;

// The movie on disk in a temporary folder, made once for all benchmarks of the run.
struct MovieFiles {
    MovieFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentavio-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            directory = pattern;
        movie = directory + "/movie.flm";
        saved = directory + "/saved.flm";
        store = std::make_unique<FrameStore>(384, 288, frames, 16, 0);
        std::uint8_t* data = store->lock();
        for (std::uint64_t i = 0; data && i < store->dataSize(); ++i)
            data[i] = static_cast<std::uint8_t>(i * 131 + i / 4099);
        store->unlock();
        initHeader(header, store.get());
        FlmWriter writer;
        if (writer.create(movie, header) == FlmStatus::ok)
            writer.writeFrames(*store);
    }
    ~MovieFiles()
    {
        std::error_code error;
        std::filesystem::remove_all(directory, error);
    }
    std::string directory;
    std::string movie;
    std::string saved;
    std::unique_ptr<FrameStore> store;
    MovieHeader header{};
};

MovieFiles& files()
{
    static MovieFiles instance;
    return instance;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (608 + 384 * 288 * std::int64_t{frames}));
}

void OpenMovie(benchmark::State& state)
{
    MovieFiles& f = files();
    for (auto _ : state) {
        FlmReader reader;
        std::unique_ptr<FrameStore> movie;
        if (reader.open(f.movie) != FlmStatus::ok || reader.load(movie, 16) != FlmStatus::ok)
            state.SkipWithError("the movie cannot be opened");
        benchmark::DoNotOptimize(movie.get());
    }
    setBytes(state);
}
BENCHMARK(OpenMovie)->Unit(benchmark::kMillisecond);

// The plain loop: 16 KB reads of the whole file into one 16 KB buffer.
void PlainRead16K(benchmark::State& state)
{
    MovieFiles& f = files();
    std::vector<std::uint8_t> buffer(piece);
    for (auto _ : state) {
        const int fd = ::open(f.movie.c_str(), O_RDONLY);
        while (::read(fd, buffer.data(), piece) > 0)
            benchmark::DoNotOptimize(buffer.data());
        ::close(fd);
    }
    setBytes(state);
}
BENCHMARK(PlainRead16K)->Unit(benchmark::kMillisecond);

// The plain loop into a fresh zero-filled block, as any reader that keeps the frames needs.
void PlainRead16KIntoNewBlock(benchmark::State& state)
{
    MovieFiles& f = files();
    const std::size_t size = static_cast<std::size_t>(f.store->dataSize()) + 608;
    for (auto _ : state) {
        auto* block = static_cast<std::uint8_t*>(std::calloc(size, 1));
        const int fd = ::open(f.movie.c_str(), O_RDONLY);
        for (std::size_t at = 0; ::read(fd, block + at, std::min(piece, size - at)) > 0; at += piece) {
        }
        ::close(fd);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    setBytes(state);
}
BENCHMARK(PlainRead16KIntoNewBlock)->Unit(benchmark::kMillisecond);

// Save over an existing movie, which waits for the disk.
void SaveOverAMovie(benchmark::State& state)
{
    MovieFiles& f = files();
    for (auto _ : state) {
        FlmWriter writer;
        if (writer.create(f.saved, f.header) != FlmStatus::ok || writer.writeFrames(*f.store) != FlmStatus::ok)
            state.SkipWithError("the movie cannot be saved");
    }
    setBytes(state);
}
BENCHMARK(SaveOverAMovie)->Unit(benchmark::kMillisecond);

// Save as a movie of a new name, which does not wait.
void SaveAsANewMovie(benchmark::State& state)
{
    MovieFiles& f = files();
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(f.saved.c_str());
        state.ResumeTiming();
        FlmWriter writer;
        if (writer.create(f.saved, f.header) != FlmStatus::ok || writer.writeFrames(*f.store) != FlmStatus::ok)
            state.SkipWithError("the movie cannot be saved");
    }
    setBytes(state);
}
BENCHMARK(SaveAsANewMovie)->Unit(benchmark::kMillisecond);

// Save's writes over a movie without its wait for the disk (the data sync before the rename, the
// folder's after it): the difference to SaveOverAMovie is what durability costs. The file system
// decides it; on tmpfs it is nothing.
void SaveMovieWithoutSync(benchmark::State& state)
{
    MovieFiles& f = files();
    const std::uint8_t* data = f.store->lock();
    const std::size_t size = static_cast<std::size_t>(f.store->dataSize());
    for (auto _ : state) {
        platform::ReplacementFile file;
        bool written = file.create(f.saved) && file.write(&f.header, 608);
        for (std::size_t at = 0; at < size && written; at += piece)
            written = file.write(data + at, std::min(piece, size - at));
        if (!written || !file.commit(platform::ReplacementFile::Sync::never))
            state.SkipWithError("the movie cannot be saved");
    }
    f.store->unlock();
    setBytes(state);
}
BENCHMARK(SaveMovieWithoutSync)->Unit(benchmark::kMillisecond);

// The plain loop: the header and the frames in 16 KB writes, over the same file with fdatasync
// (the peer of SaveOverAMovie), or into a new file (the peer of SaveAsANewMovie).
void PlainWrite16K(benchmark::State& state)
{
    MovieFiles& f = files();
    const bool over = state.range(0) != 0;
    const std::uint8_t* data = f.store->lock();
    const std::size_t size = static_cast<std::size_t>(f.store->dataSize());
    for (auto _ : state) {
        if (!over) {
            state.PauseTiming();
            ::unlink(f.saved.c_str());
            state.ResumeTiming();
        }
        const int fd = ::open(f.saved.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool written = ::write(fd, &f.header, 608) == 608;
        for (std::size_t at = 0; at < size && written; at += piece) {
            const std::size_t n = std::min(piece, size - at);
            written = ::write(fd, data + at, n) == static_cast<ssize_t>(n);
        }
        if (over && written)
            written = ::fdatasync(fd) == 0;
        if (::close(fd) != 0 || !written)
            state.SkipWithError("the file cannot be written");
    }
    f.store->unlock();
    setBytes(state);
}
BENCHMARK(PlainWrite16K)->ArgName("overWithSync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zentavio
