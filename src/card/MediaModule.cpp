#include "card/MediaModule.h"
#include "card/MediaSource.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace zentavio {

#ifdef ZENTAVIO_MEDIA_LINKED

// A build with FFmpeg's sources linked in (for the sanitizers, whose leak checker does not always
// cope with a module loaded at run time) opens them directly.
std::unique_ptr<CardSource> openMediaSource(const std::string& name, std::string& error)
{
    return MediaSource::open(name, error);
}

#else

namespace {

// The module lies in the same place relative to the program in the build tree and where it is
// installed: libexec/zentavio/ beside the program's own folder.
std::string modulePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / ZENTAVIO_MEDIA_MODULE_FOLDER / "zentavio-media.so").lexically_normal().string();
}

// Loads the module once for the whole run; it stays loaded, as the sources it made may live
// until the program ends.
MediaModuleEntry loadEntry(std::string& problem)
{
    static std::once_flag once;
    static MediaModuleEntry entry = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        const std::string path = modulePath();
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            failure = "video sources need " + path + ": " + (why ? why : "it cannot be loaded");
            return;
        }
        entry = reinterpret_cast<MediaModuleEntry>(::dlsym(module, mediaModuleEntry));
        if (!entry)
            failure = path + " holds no video sources";
    });
    problem = failure;
    return entry;
}

} // namespace

std::unique_ptr<CardSource> openMediaSource(const std::string& name, std::string& error)
{
    const MediaModuleEntry entry = loadEntry(error);
    if (!entry)
        return nullptr;
    error.clear();
    return std::unique_ptr<CardSource>(entry(name.c_str(), &error));
}

#endif

} // namespace zentavio
