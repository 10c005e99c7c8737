// The peer of the export of every frame: writes COUNT copies of a picture file into a folder,
// each a new file (created exclusively) with one write, named as the export names its pictures
// (FRAME001.BMP, ...). Run as a process of its own and timed from outside, as the export is, so
// that both sides include a process start.
//
//   write-files SAMPLE DIR COUNT

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: write-files SAMPLE DIR COUNT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const long count = std::atol(argv[3]);
    for (long n = 1; n <= count; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/FRAME%03ld.BMP", n);
        const std::string path = argv[2] + std::string(name);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
