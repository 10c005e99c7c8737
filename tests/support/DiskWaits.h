#pragma once

// Every wait for the disk (fdatasync of a file, fsync of a folder) that the platform layer makes
// while a DiskWaits lives, with what a look at the files showed at that moment: so that a test sees
// whether a writer waits, and what was already in place when it did.

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/FileAccess.h"

namespace zentavio::test {

class DiskWaits {
public:
    struct Wait {
        bool folder;
        long long fileSize; // of the file waited for; -1 for a folder
        std::string seen;   // what `look` returned then
    };

    explicit DiskWaits(std::function<std::string()> look = [] { return std::string(); })
    {
        current() = this;
        look_ = std::move(look);
        platform::setSyncCall(sync);
    }
    ~DiskWaits()
    {
        platform::setSyncCall(nullptr);
        current() = nullptr;
    }
    DiskWaits(const DiskWaits&) = delete;
    DiskWaits& operator=(const DiskWaits&) = delete;

    const std::vector<Wait>& waits() const { return waits_; }

private:
    static DiskWaits*& current()
    {
        static DiskWaits* spy = nullptr;
        return spy;
    }
    static int sync(int fd, bool folder)
    {
        struct stat st {};
        ::fstat(fd, &st);
        DiskWaits* spy = current();
        spy->waits_.push_back({folder, folder ? -1 : static_cast<long long>(st.st_size), spy->look_()});
        return 0;
    }

    std::function<std::string()> look_;
    std::vector<Wait> waits_;
};

} // namespace zentavio::test
