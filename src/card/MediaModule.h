#pragma once

// FFmpeg's sources for the simulated card live in a module of their own (zentavio-media.so, in libexec/zentavio/),
// loaded the first time such a source is asked for. A recorder that shows the card's own test
// picture, a BMP picture or a Y4M file starts without FFmpeg's libraries, which would cost it
// more than its whole start-up to map.

#include <memory>
#include <string>

#include "card/CardSource.h"

namespace zentavio {

// What MediaSource::open gives for `name`, through the module; null with `error` set when the
// source cannot be opened or the module cannot be loaded.
std::unique_ptr<CardSource> openMediaSource(const std::string& name, std::string& error);

// The name of the module's entry, and its type: it returns an opened source, which the caller
// owns, or null with the reason in `error`.
inline constexpr const char* mediaModuleEntry = "zentavio_open_media_source";
using MediaModuleEntry = CardSource* (*)(const char* name, std::string* error);

} // namespace zentavio
