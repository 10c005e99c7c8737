// The entry of zentavio-media.so, the module that holds FFmpeg's sources for the simulated card.

#include "card/MediaModule.h"
#include "card/MediaSource.h"

extern "C" __attribute__((visibility("default"))) zentavio::CardSource* zentavio_open_media_source(const char* name,
                                                                                                  std::string* error)
{
    static_assert(std::is_same_v<decltype(&zentavio_open_media_source), zentavio::MediaModuleEntry>);
    return zentavio::MediaSource::open(name, *error).release();
}
