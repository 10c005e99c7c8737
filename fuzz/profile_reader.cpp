// The profile reader on any bytes, as the file WININI names.

#include <cstdlib>

#include "MemoryFile.h"
#include "platform/kernel/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFile file(data, size);
    ::setenv("WININI", file.path().c_str(), 1);
    for (const char* key : {"sLanguage", "iCountry"})
        (void)zentavio::platform::getProfileString("intl", key, "deu", 9);
    (void)zentavio::platform::getProfileString("windows", "load", "", 255);
    return 0;
}
