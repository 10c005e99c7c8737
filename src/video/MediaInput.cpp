#include "video/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace zentavio {
namespace {

// The libraries explain many failures only in their log; the last error line of this thread is
// kept to complete the reason of the failure that follows it. Nothing is printed.
thread_local std::string loggedError;

void keepErrorLine(void*, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_ERROR)
        return;
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (!text.empty())
        loggedError = text;
}

bool isFormatWord(const std::string& word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Colour matrices that the scaler knows by the stream's own numbers.
int scalerColourSpace(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
        return space;
    default:
        return SWS_CS_DEFAULT;
    }
}

std::int64_t limitedTime(std::int64_t micros)
{
    return std::clamp(micros, -MediaInput::timeLimit, MediaInput::timeLimit);
}

// A span of `units` of `base` in microseconds, rounded to the nearest, and held within the time
// limit: whole units of `base.den` and the rest apart, so that no product overflows.
std::int64_t microsOf(std::int64_t units, AVRational base)
{
    if (base.num <= 0 || base.den <= 0)
        base = AV_TIME_BASE_Q;
    const std::int64_t perWhole = std::int64_t{base.num} * AV_TIME_BASE;
    std::int64_t micros = 0;
    if (__builtin_mul_overflow(units / base.den, perWhole, &micros))
        return units < 0 ? -MediaInput::timeLimit : MediaInput::timeLimit;
    return limitedTime(limitedTime(micros) + av_rescale_rnd(units % base.den, perWhole, base.den, AV_ROUND_NEAR_INF));
}

// `micros` in `base`, rounded down; the largest or smallest timestamp where it does not fit.
std::int64_t unitsOf(std::int64_t micros, AVRational base)
{
    const std::int64_t units = av_rescale_q_rnd(micros, AV_TIME_BASE_Q, base, AV_ROUND_DOWN);
    if (units == INT64_MIN && micros > 0)
        return INT64_MAX;
    return units;
}

bool fullRangeFormat(int format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

} // namespace

void useMediaLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        avdevice_register_all();
        av_log_set_callback(keepErrorLine);
    });
}

std::string mediaErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    std::string reason = text;
    if (code == AVERROR_INVALIDDATA)
        reason = "not a picture or video that can be read (" + reason + ")";
    std::string logged;
    logged.swap(loggedError);
    if (logged.empty())
        return reason;
    if (logged.find(text) != std::string::npos)
        return logged;
    return logged + " (" + reason + ")";
}

MediaName parseMediaName(const std::string& name)
{
    useMediaLibraries();
    MediaName source;
    if (name == "-") {
        source.standardInput = true;
        return source;
    }
    if (name.rfind("/dev/video", 0) == 0 || name.rfind("/dev/v4l/", 0) == 0) {
        source.format = "v4l2";
        source.url = name;
        return source;
    }
    const std::size_t colon = name.find(':');
    if (colon != std::string::npos) {
        const std::string prefix = name.substr(0, colon);
        const std::string rest = name.substr(colon + 1);
        // "rtsp://host/..." is a URL, not the rtsp format with a path.
        if (isFormatWord(prefix) && rest.rfind("//", 0) != 0 && av_find_input_format(prefix.c_str())) {
            source.format = prefix;
            source.url = rest;
            return source;
        }
    }
    source.url = name;
    return source;
}

MediaInput::~MediaInput()
{
    sws_freeContext(scaler_);
    sws_freeContext(converter_);
    av_frame_free(&frame_);
    av_frame_free(&cropped_);
    av_frame_free(&between_);
    av_frame_free(&rgb_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (ownsInput_)
        ::close(inputFd_);
    if (wakeRead_ >= 0)
        ::close(wakeRead_);
    if (wakeWrite_ >= 0)
        ::close(wakeWrite_);
}

std::unique_ptr<MediaInput> MediaInput::open(const std::string& name, std::string& error)
{
    std::unique_ptr<MediaInput> input = create(name);
    if (!input->openSource(error))
        return nullptr;
    return input;
}

std::unique_ptr<MediaInput> MediaInput::create(const std::string& name)
{
    useMediaLibraries();
    std::unique_ptr<MediaInput> input(new MediaInput());
    input->name_ = name == "-" ? "standard input" : name;
    input->source_ = parseMediaName(name);
    struct stat node {};
    input->isStream_ = input->source_.standardInput ||
                     (input->source_.format.empty() && ::stat(input->source_.url.c_str(), &node) == 0 &&
                      S_ISFIFO(node.st_mode));
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
        input->wakeRead_ = wake[0];
        input->wakeWrite_ = wake[1];
    }
    return input;
}

bool MediaInput::openSource(std::string& error)
{
    loggedError.clear();
    std::string reason;
    if (!openInput(reason) || !openDecoder(reason)) {
        error = name_ + ": " + reason;
        return false;
    }
    return true;
}

bool MediaInput::openInput(std::string& reason)
{
    const MediaName& source = source_;
    const AVInputFormat* inputFormat = nullptr;
    if (!source.format.empty()) {
        inputFormat = av_find_input_format(source.format.c_str());
        if (!inputFormat) {
            reason = "the libraries have no input format " + source.format;
            return false;
        }
    }
    format_ = avformat_alloc_context();
    if (!format_) {
        reason = mediaErrorText(AVERROR(ENOMEM));
        return false;
    }
    format_->interrupt_callback.callback = interruptCallback;
    format_->interrupt_callback.opaque = this;
    bool inputSeekable = false;
    // Standard input and named pipes are read here rather than by the libraries, so that
    // interrupt() can wake a read that waits for a writer with nothing to say. A named pipe is
    // opened without waiting for its writer; the first read waits for it instead, and that wait
    // can be interrupted.
    const bool namedPipe = isStream_ && !source.standardInput;
    if (namedPipe) {
        while ((inputFd_ = ::open(source.url.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == EINTR) {
        }
        if (inputFd_ < 0) {
            reason = mediaErrorText(AVERROR(errno));
            return false;
        }
        ownsInput_ = true;
        const int flags = ::fcntl(inputFd_, F_GETFL);
        if (flags >= 0)
            ::fcntl(inputFd_, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (isStream_) {
        if (wakeRead_ < 0) {
            reason = mediaErrorText(AVERROR(EMFILE));
            return false;
        }
        // A regular file given as standard input can go back; a pipe cannot.
        inputSeekable = ::lseek(inputFd_, 0, SEEK_CUR) >= 0;
        constexpr int bufferBytes = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferBytes));
        io_ = buffer ? avio_alloc_context(buffer, bufferBytes, 0, this, readInput, nullptr,
                                          inputSeekable ? seekInput : nullptr)
                     : nullptr;
        if (!io_) {
            av_free(buffer);
            reason = mediaErrorText(AVERROR(ENOMEM));
            return false;
        }
        io_->seekable = inputSeekable ? AVIO_SEEKABLE_NORMAL : 0;
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* options = nullptr;
    const std::string device = inputFormat ? inputFormat->name : "";
    // The screen is grabbed at the card's own rate rather than the device's 29.97. A camera is
    // asked for 640 x 480, the smallest of the usual modes that covers the card's picture, and
    // answers with the nearest mode it has: decoding its largest mode would cost several times
    // the work for pixels the card's picture cannot show.
    if (device == "x11grab")
        av_dict_set(&options, "framerate", "25", 0);
    if (device == "video4linux2,v4l2")
        av_dict_set(&options, "video_size", "640x480", 0);
    int code = avformat_open_input(&format_, source.url.c_str(), inputFormat, &options);
    av_dict_free(&options);
    // Data that only looked like some format runs into its end while it is read as one.
    if (code == AVERROR_EOF)
        code = AVERROR_INVALIDDATA;
    if (code < 0) {
        reason = mediaErrorText(code); // the context is gone
        return false;
    }
    const AVClass* kind = format_->iformat->priv_class;
    live_ = kind && kind->category == AV_CLASS_CATEGORY_DEVICE_VIDEO_INPUT;
    if ((code = avformat_find_stream_info(format_, nullptr)) < 0) {
        if (code == AVERROR_EOF)
            code = AVERROR_INVALIDDATA;
        reason = mediaErrorText(code);
        return false;
    }
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex_ == AVERROR_DECODER_NOT_FOUND) {
        for (unsigned i = 0; i < format_->nb_streams; ++i)
            if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                reason = std::string("the libraries have no decoder for its video (") +
                         avcodec_get_name(format_->streams[i]->codecpar->codec_id) + ")";
                return false;
            }
    }
    if (streamIndex_ < 0 || !codec) {
        reason = "there is no video in it";
        return false;
    }
    stream_ = format_->streams[streamIndex_];
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex_)
            format_->streams[i]->discard = AVDISCARD_ALL;
    seekable_ = !live_ && format_->pb && (format_->pb->seekable & AVIO_SEEKABLE_NORMAL) &&
                (!io_ || inputSeekable);
    AVRational rate = stream_->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream_->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        rateNumerator_ = rate.num;
        rateDenominator_ = rate.den;
    }
    decoder_ = avcodec_alloc_context3(codec);
    if (!decoder_ || (code = avcodec_parameters_to_context(decoder_, stream_->codecpar)) < 0) {
        reason = mediaErrorText(decoder_ ? code : AVERROR(ENOMEM));
        return false;
    }
    return true;
}

bool MediaInput::openDecoder(std::string& reason)
{
    decoder_->pkt_timebase = stream_->time_base;
    decoder_->thread_count = 0;
    // Frame threads would hold several pictures of a camera back; slices do not.
    if (live_)
        decoder_->thread_type = FF_THREAD_SLICE;
    const AVCodec* codec = avcodec_find_decoder(decoder_->codec_id);
    if (const int code = avcodec_open2(decoder_, codec, nullptr); code < 0) {
        reason = "cannot decode its video: " + mediaErrorText(code);
        return false;
    }
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    cropped_ = av_frame_alloc();
    between_ = av_frame_alloc();
    rgb_ = av_frame_alloc();
    if (!packet_ || !frame_ || !cropped_ || !between_ || !rgb_) {
        reason = mediaErrorText(AVERROR(ENOMEM));
        return false;
    }
    return true;
}

MediaInput::Read MediaInput::fail(const std::string& what, int code)
{
    problem_ = interrupted_ ? "interrupted" : what + ": " + mediaErrorText(code);
    return Read::failed;
}

MediaInput::Read MediaInput::read()
{
    loggedError.clear();
    for (;;) {
        int code = avcodec_receive_frame(decoder_, frame_);
        if (code == 0) {
            takeTime();
            havePicture_ = true;
            failuresInARow_ = 0;
            return Read::picture;
        }
        if (code == AVERROR_EOF)
            return Read::end;
        if (code != AVERROR(EAGAIN)) {
            if (!skipDamage(code))
                return Read::failed;
            continue;
        }
        if (draining_)
            return Read::end;
        code = av_read_frame(format_, packet_);
        if (code == AVERROR(EAGAIN) && !interrupted_) {
            // A device that has no picture ready yet.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (code < 0 && (interrupted_ || code == AVERROR_EXIT))
            return fail("cannot read it", code);
        if (code < 0) {
            // The end, or a source that cannot be read any further: the pictures the decoder
            // still holds come first.
            if (code != AVERROR_EOF)
                brokenOff_ = mediaErrorText(code);
            avcodec_send_packet(decoder_, nullptr);
            draining_ = true;
            continue;
        }
        if (packet_->stream_index != streamIndex_) {
            av_packet_unref(packet_);
            continue;
        }
        code = avcodec_send_packet(decoder_, packet_);
        av_packet_unref(packet_);
        if (code < 0 && code != AVERROR(EAGAIN) && !skipDamage(code))
            return Read::failed;
    }
}

bool MediaInput::skipDamage(int code)
{
    if (interrupted_) {
        fail("cannot decode its video", code);
        return false;
    }
    ++lostPictures_;
    // Damage before any picture, and nothing else for long: this is no video that can be decoded.
    if (!havePicture_ && ++failuresInARow_ > 250) {
        fail("cannot decode its video", code);
        return false;
    }
    // What the decoder logged of the damage is not the reason of anything that follows.
    loggedError.clear();
    return true;
}

void MediaInput::takeTime()
{
    const std::int64_t stamp = frame_->best_effort_timestamp;
    const std::int64_t period = framePeriod();
    std::int64_t time = 0;
    if (stamp == AV_NOPTS_VALUE) {
        time = following_ ? std::min(time_ + period, timeLimit) : resumeTime_;
    } else {
        // A file counts from the start of its video; a device from its first picture. The time
        // from there is taken in the stream's own units, where it cannot overflow unnoticed.
        if (!haveOrigin_) {
            origin_ = !live_ && stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : stamp;
            haveOrigin_ = true;
        }
        std::int64_t units = 0;
        const std::int64_t stream = __builtin_sub_overflow(stamp, origin_, &units)
                                        ? (stamp < origin_ ? -timeLimit : timeLimit)
                                        : microsOf(units, stream_->time_base);
        if (!following_)
            shift_ = 0;
        time = limitedTime(stream + shift_);
        const std::int64_t limit = breakLimit();
        if (following_ && (time - time_ > limit || time - time_ < -period)) {
            // A jump far beyond the pictures' own pace, or back: the stream goes on right after
            // the picture before, rather than holding that picture for the time between or
            // showing the pictures after it on top of those before.
            time = std::min(time_ + period, timeLimit);
            shift_ = time - stream;
            ++breaks_;
        }
    }
    time_ = time;
    following_ = true;
}

std::int64_t MediaInput::breakLimit() const
{
    return std::max<std::int64_t>(10 * std::int64_t{AV_TIME_BASE}, 100 * framePeriod());
}

int MediaInput::width() const
{
    return havePicture_ ? frame_->width : decoder_->width;
}

int MediaInput::height() const
{
    return havePicture_ ? frame_->height : decoder_->height;
}

double MediaInput::displayWidth() const
{
    AVRational aspect = havePicture_ ? frame_->sample_aspect_ratio : AVRational{0, 1};
    if (aspect.num <= 0 || aspect.den <= 0)
        aspect = stream_->sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0)
        aspect = decoder_->sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0)
        aspect = {1, 1};
    return width() * av_q2d(aspect);
}

std::int64_t MediaInput::framePeriod() const
{
    constexpr std::int64_t hour = std::int64_t{3600} * AV_TIME_BASE;
    if (rateNumerator_ > 0 && rateDenominator_ > 0)
        return std::clamp<std::int64_t>(av_rescale(AV_TIME_BASE, rateDenominator_, rateNumerator_), 1, hour);
    return 40000;
}

std::int64_t MediaInput::duration() const
{
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        return std::min(format_->duration, timeLimit);
    if (stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0)
        return microsOf(stream_->duration, stream_->time_base);
    return -1;
}

std::string MediaInput::tag(const char* key) const
{
    const AVDictionaryEntry* entry = av_dict_get(format_->metadata, key, nullptr, 0);
    if (!entry)
        entry = av_dict_get(stream_->metadata, key, nullptr, 0);
    return entry && entry->value ? entry->value : "";
}

bool MediaInput::fit(int width, int height, std::uint8_t* rgb, long stride)
{
    if (!havePicture_) {
        problem_ = "there is no picture yet";
        return false;
    }
    const int sourceWidth = frame_->width;
    const int sourceHeight = frame_->height;
    const double pixelAspect = displayWidth() / sourceWidth;
    const double scale = std::max(width / (sourceWidth * pixelAspect), static_cast<double>(height) / sourceHeight);
    // The part of the picture that covers the output, in the picture's pixels, centred; its
    // corner lies on an even pixel so that subsampled colour planes start where it does.
    const int keptWidth = std::clamp(static_cast<int>(std::lround(width / scale / pixelAspect)), 1, sourceWidth);
    const int keptHeight = std::clamp(static_cast<int>(std::lround(height / scale)), 1, sourceHeight);
    const int left = (sourceWidth - keptWidth) / 2 & ~1;
    const int top = (sourceHeight - keptHeight) / 2 & ~1;
    av_frame_unref(cropped_);
    if (const int code = av_frame_ref(cropped_, frame_); code < 0) {
        problem_ = mediaErrorText(code);
        return false;
    }
    cropped_->crop_left = static_cast<std::size_t>(left);
    cropped_->crop_right = static_cast<std::size_t>(sourceWidth - keptWidth - left);
    cropped_->crop_top = static_cast<std::size_t>(top);
    cropped_->crop_bottom = static_cast<std::size_t>(sourceHeight - keptHeight - top);
    if (av_frame_apply_cropping(cropped_, AV_FRAME_CROP_UNALIGNED) < 0) {
        av_frame_unref(cropped_);
        av_frame_ref(cropped_, frame_);
    }

    const auto format = static_cast<AVPixelFormat>(cropped_->format);
    const int space = scalerColourSpace(frame_->colorspace);
    const bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG || fullRangeFormat(format);
    const ScalerKey key{cropped_->width, cropped_->height, format, width, height, space, fullRange};
    if ((!scaler_ || key != scalerKey_) && !makeScalers(key))
        return false;
    sws_scale(scaler_, cropped_->data, cropped_->linesize, 0, cropped_->height, between_->data, between_->linesize);
    // The scaler writes whole vectors, up to a row's alignment past its end, so the RGB picture
    // goes into a picture of the libraries' own, padded as they need it, and from there into the
    // caller's rows, which hold exactly `width` pixels.
    sws_scale(converter_, between_->data, between_->linesize, 0, height, rgb_->data, rgb_->linesize);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgb + static_cast<std::ptrdiff_t>(y) * stride,
                    rgb_->data[0] + static_cast<std::ptrdiff_t>(y) * rgb_->linesize[0], rowBytes);
    return true;
}

// The picture is scaled in two steps: into 4:2:2 samples of the output's size, and those into
// RGB. The libraries' scaler is several times faster so than when it scales straight into RGB,
// and 4:2:2 keeps more colour than the card's four pixels to a colour difference hold.
bool MediaInput::makeScalers(const ScalerKey& key)
{
    sws_freeContext(scaler_);
    sws_freeContext(converter_);
    scaler_ = converter_ = nullptr;
    av_frame_unref(between_);
    between_->format = AV_PIX_FMT_YUV422P;
    between_->width = key.width;
    between_->height = key.height;
    av_frame_unref(rgb_);
    rgb_->format = AV_PIX_FMT_RGB24;
    rgb_->width = key.width;
    rgb_->height = key.height;
    const auto format = static_cast<AVPixelFormat>(key.format);
    const char* formatName = av_get_pix_fmt_name(format);
    const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(format);
    if (!description || av_frame_get_buffer(between_, 0) < 0 || av_frame_get_buffer(rgb_, 0) < 0) {
        problem_ = std::string("cannot convert pictures of pixel format ") + (formatName ? formatName : "unknown");
        return false;
    }
    // The converter's vector code reads a few samples past a narrow row. They never reach a
    // pixel that is kept, but they are read: they are made zeros rather than left as they come.
    for (AVFrame* picture : {between_, rgb_})
        for (AVBufferRef* buffer : picture->buf)
            if (buffer)
                std::memset(buffer->data, 0, buffer->size);
    // Samples of a colour picture in BT.601 with full range; those of a YUV picture as they are.
    const bool rgbSource = description->flags & AV_PIX_FMT_FLAG_RGB;
    const int space = rgbSource ? SWS_CS_ITU601 : key.space;
    const int fullRange = rgbSource || key.fullRange ? 1 : 0;
    // Area averaging when shrinking, interpolation between neighbours when enlarging.
    scaler_ = sws_getContext(key.sourceWidth, key.sourceHeight, format, key.width, key.height, AV_PIX_FMT_YUV422P,
                             SWS_AREA, nullptr, nullptr, nullptr);
    converter_ = sws_getContext(key.width, key.height, AV_PIX_FMT_YUV422P, key.width, key.height, AV_PIX_FMT_RGB24,
                                SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler_ || !converter_) {
        problem_ = std::string("cannot convert pictures of pixel format ") + (formatName ? formatName : "unknown");
        return false;
    }
    sws_setColorspaceDetails(scaler_, sws_getCoefficients(space), fullRange, sws_getCoefficients(space), fullRange, 0,
                             1 << 16, 1 << 16);
    sws_setColorspaceDetails(converter_, sws_getCoefficients(space), fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             0, 1 << 16, 1 << 16);
    scalerKey_ = key;
    return true;
}

bool MediaInput::seek(std::int64_t micros)
{
    if (!seekable_)
        return false;
    micros = std::clamp<std::int64_t>(micros, 0, timeLimit);
    const std::int64_t origin = haveOrigin_ ? origin_ : stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
    std::int64_t target = 0;
    if (__builtin_add_overflow(origin, unitsOf(micros, stream_->time_base), &target))
        target = INT64_MAX;
    // The start may be reached at a key picture after it; any other point at one before it.
    int code = avformat_seek_file(format_, streamIndex_, INT64_MIN, target, micros <= 0 ? INT64_MAX : target, 0);
    if (code < 0)
        code = av_seek_frame(format_, streamIndex_, target, AVSEEK_FLAG_BACKWARD);
    if (code < 0) {
        problem_ = "cannot go back: " + mediaErrorText(code);
        return false;
    }
    avcodec_flush_buffers(decoder_);
    draining_ = false;
    brokenOff_.clear();
    // The picture reached is taken at its own time; one without a time at the time sought.
    following_ = false;
    resumeTime_ = micros;
    return true;
}

void MediaInput::interrupt()
{
    interrupted_ = true;
    if (wakeWrite_ >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &byte, 1);
    }
}

int MediaInput::interruptCallback(void* opaque)
{
    return static_cast<MediaInput*>(opaque)->interrupted_ ? 1 : 0;
}

int MediaInput::readInput(void* opaque, std::uint8_t* buffer, int size)
{
    auto* self = static_cast<MediaInput*>(opaque);
    for (;;) {
        if (self->interrupted_)
            return AVERROR_EXIT;
        pollfd waits[2] = {{self->inputFd_, POLLIN, 0}, {self->wakeRead_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return AVERROR(errno);
        }
        if (waits[1].revents != 0)
            return AVERROR_EXIT;
        const ssize_t got = ::read(self->inputFd_, buffer, static_cast<std::size_t>(size));
        if (got > 0)
            return static_cast<int>(got);
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR && errno != EAGAIN)
            return AVERROR(errno);
    }
}

std::int64_t MediaInput::seekInput(void* opaque, std::int64_t offset, int whence)
{
    const int fd = static_cast<MediaInput*>(opaque)->inputFd_;
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(fd, &status) == 0 ? status.st_size : AVERROR(errno);
    }
    const off_t reached = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
    return reached < 0 ? AVERROR(errno) : reached;
}

} // namespace zentavio
