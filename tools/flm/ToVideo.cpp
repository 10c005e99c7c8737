/*
 * Encodes a movie as a video with FFmpeg's libraries. The command settles container, encoder and
 * quality first, then opens the movie and claims the output. Each frame goes from the reader
 * through a FrameConverter into an AVFrame, the encoder turns frames into packets, and the muxer
 * writes those through VideoSink into the replacement file. The order is fixed: encoder opened,
 * container header written, frames sent, encoder drained, trailer written, and only then the file
 * committed. Encoding and VideoSink release what they hold on every early return.
 */
#include "ToVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "Arguments.h"
#include "Overwrite.h"
#include "FrameConverter.h"
#include "Progress.h"
#include "Report.h"
#include "Tool.h"
#include "VideoTexts.h"
#include "movie/FlmReader.h"
#include "platform/kernel/ReplacementFile.h"
#include "video/MediaInput.h"

namespace zentavio::flm {
namespace {

// One row for each kind of video: the extension selects it, `name` is for messages, and `encoder`
// is used when --codec is not given.
struct Container {
    const char* extension;
    const char* format; // the libraries' name of the muxer
    const char* name;
    const char* encoder;
};

constexpr Container containers[] = {
    {".mp4", "mp4", "MP4", "libx264"},
    {".mkv", "matroska", "MKV", "libx264"},
    {".webm", "webm", "WebM", "libvpx-vp9"},
    {".avi", "avi", "AVI", "libx264"},
};

// The result points into the static table, so it stays valid for the whole run.
const Container* containerOf(const std::string& path)
{
    for (const Container& c : containers) {
        const std::size_t length = std::strlen(c.extension);
        // Upper and lower case match alike, and something must stand before the extension: a path
        // of just ".mp4" is no match.
        if (path.size() > length && ::strcasecmp(path.c_str() + path.size() - length, c.extension) == 0)
            return &c;
    }
    return nullptr;
}

// The libraries' encoders under the names people know the codecs by, and under their own.
const AVCodec* findEncoder(const std::string& name)
{
    static const std::pair<const char*, const char*> aliases[] = {
        {"h264", "libx264"}, {"avc", "libx264"}, {"x264", "libx264"}, {"vp9", "libvpx-vp9"},
        {"vp8", "libvpx"},   {"hevc", "libx265"}, {"h265", "libx265"}, {"x265", "libx265"},
    };
    std::string encoder = name;
    for (const auto& [alias, real] : aliases)
        if (name == alias)
            encoder = real;
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
    // When no encoder has that name, the word as given is tried as a codec's name. With "hevc" and
    // no libx265 in the libraries, this takes whichever encoder they register for HEVC. The
    // alias's target would not do here, as it names an encoder and not a codec.
    if (!codec) {
        if (const AVCodecDescriptor* described = avcodec_descriptor_get_by_name(name.c_str()))
            codec = avcodec_find_encoder(described->id);
    }
    // The lookups also find audio encoders, such as "aac"; those count as not found.
    return codec && codec->type == AVMEDIA_TYPE_VIDEO ? codec : nullptr;
}

// The movie's recorded rate, frameCount frames in `length` hundredths of a second, as a fraction
// the encoders take (terms up to 65,535); 25 frames a second for a movie without a length.
AVRational recordedRate(const MovieHeader& h)
{
    // A length of 0 would make the fraction below divide by zero.
    if (h.movieLength == 0)
        return {25, 1};
    int numerator = 0;
    int denominator = 0;
    // Hundredths of a second make the factor 100: 250 frames in a length of 1000 give 25,000 /
    // 1000, reduced to 25/1.
    av_reduce(&numerator, &denominator, std::int64_t{h.frameCount} * 100, h.movieLength, 65535);
    // A very slow rate can come out as 0 under the limit on the terms. The encoder's time base is
    // the inverse of the rate, so a zero here would become a zero denominator; the smallest rate
    // that fits is used instead.
    if (numerator == 0)
        return {1, 65535};
    return {numerator, denominator};
}

// The encoded video goes into a file beside OUT that takes OUT's place once it is complete.
class VideoSink {
public:
    ~VideoSink()
    {
        // The buffer is released through the context because the libraries may have exchanged the
        // one given to them in open. It goes first, as freeing the context does not free it.
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
    }
    // Hands the libraries `this` for their callbacks, so the sink must stay at the same address
    // once it is open.
    bool open(const std::string& path, bool mayReplace)
    {
        if (!file_.create(path, false, mayReplace))
            return false;
        constexpr int bufferBytes = 1 << 18;
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferBytes));
        io_ = buffer ? avio_alloc_context(buffer, bufferBytes, 1, this, nullptr, write, seek) : nullptr;
        if (!io_) {
            // Without a context the buffer still belongs to this method; av_free also takes the
            // null of a failed allocation.
            av_free(buffer);
            return false;
        }
        return true;
    }
    AVIOContext* io() { return io_; }
    bool commit()
    {
        // The last bytes may still wait in the context's buffer, and a failed write shows in its
        // error field. Both must be settled before the file takes its place.
        avio_flush(io_);
        // A video can be made again from its movie: it does not wait for the disk.
        return io_->error == 0 && file_.commit(platform::ReplacementFile::Sync::never);
    }
    // Why writing failed: the file's own error, else the libraries'.
    std::string reason(int code) const
    {
        return file_.error() ? std::strerror(file_.error()) : mediaErrorText(code);
    }

private:
    // Called by the libraries with each full or flushed buffer. Muxers go back to complete earlier
    // fields, so position and end are tracked apart: after 1000 bytes, a seek to 40 and 8 bytes
    // more, the position is 48 and the end still 1000.
    static int write(void* opaque, std::uint8_t* data, int size)
    {
        auto* self = static_cast<VideoSink*>(opaque);
        if (!self->file_.writeAt(static_cast<std::uint64_t>(self->position_), data, static_cast<std::size_t>(size)))
            return AVERROR(self->file_.error() ? self->file_.error() : EIO);
        self->position_ += size;
        self->end_ = std::max(self->end_, self->position_);
        return size;
    }
    // Only moves the position that the next write uses; the file itself is not touched.
    // AVSEEK_SIZE asks for the length and leaves the position alone, and AVSEEK_FORCE is a flag
    // added to `whence`, masked off before the cases are compared.
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* self = static_cast<VideoSink*>(opaque);
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return self->end_;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += self->position_;
            break;
        case SEEK_END:
            offset += self->end_;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (offset < 0)
            return AVERROR(EINVAL);
        return self->position_ = offset;
    }

    platform::ReplacementFile file_;
    AVIOContext* io_ = nullptr;
    std::int64_t position_ = 0;
    std::int64_t end_ = 0;
};

// What an encoding holds, released in any case.
struct Encoding {
    ~Encoding()
    {
        // These calls all accept null, so an encoding that stopped halfway through its setup is
        // released the same way as a complete one.
        sws_freeContext(converter);
        av_frame_free(&rgb);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        avformat_free_context(output);
    }
    AVFormatContext* output = nullptr;
    AVCodecContext* encoder = nullptr;
    // Belongs to `output` and is freed with it.
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    AVFrame* rgb = nullptr; // the converter's input, padded as the libraries read it
};

// Copies a plane of `width` x `height` samples of `sampleBytes` each, rows without gaps, into
// one of `paddedWidth` x `paddedHeight`, repeating the last column and row.
void copyPlane(const std::uint8_t* from, int width, int height, std::uint8_t* to, int stride, int paddedWidth,
               int paddedHeight, int sampleBytes = 1)
{
    // Source rows lie end to end at this distance, while target rows lie `stride` bytes apart,
    // which may be more than the samples need. Width and height must be at least 1, as the last
    // sample and row are the ones repeated.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sampleBytes;
    for (int y = 0; y < paddedHeight; ++y) {
        const std::uint8_t* row = from + static_cast<std::size_t>(std::min(y, height - 1)) * rowBytes;
        std::uint8_t* out = to + static_cast<std::ptrdiff_t>(y) * stride;
        std::memcpy(out, row, rowBytes);
        // With a width of 5 padded to 6, column 5 receives a copy of column 4.
        for (int x = width; x < paddedWidth; ++x)
            std::memcpy(out + static_cast<std::size_t>(x) * sampleBytes, row + rowBytes - sampleBytes,
                        static_cast<std::size_t>(sampleBytes));
    }
}

} // namespace

int toVideoCommand(const Arguments& args)
{
    const std::string& in = args.files()[0];
    const std::string& out = args.files()[1];
    const Container* container = containerOf(out);
    // A name without any extension passes the general check of file names in runTool and is
    // refused here.
    if (!container)
        return usageError("to-video", "the video's name must end in .mp4, .mkv, .webm or .avi");
    useMediaLibraries();
    const std::string codecName = args.has("--codec") ? args.value("--codec") : container->encoder;
    const AVCodec* codec = findEncoder(codecName);
    if (!codec)
        return usageError("to-video", "FFmpeg's libraries have no video encoder " + codecName);
    const AVOutputFormat* format = av_guess_format(container->format, nullptr, nullptr);
    // Only a plain 0 means that the container cannot hold the codec. A negative answer says that
    // the muxer does not know, and then the attempt goes on.
    if (!format || avformat_query_codec(format, codec->id, FF_COMPLIANCE_NORMAL) == 0)
        return usageError("to-video", std::string(container->name) + " videos cannot hold " +
                                          avcodec_get_name(codec->id) + " (the " + codec->name + " encoder)");
    // Negative means that no --crf was given, since 0 is a quality of its own.
    double quality = -1;
    if (args.has("--crf")) {
        const std::string text = args.value("--crf");
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), quality);
        // The number must use up the whole text: 18.5 is taken, while 18x stops before the x and
        // is refused.
        if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || quality < 0 ||
            quality > 63)
            return usageError("to-video", "--crf needs a number from 0 to 63");
    }

    FlmReader reader;
    if (const int status = openMovie(reader, in))
        return status;
    const MovieHeader& h = reader.header();
    const unsigned frames = framesToWrite(reader, in);
    // framesToWrite has already given its message, so only the status is left to return.
    if (frames == 0)
        return exitBadFile;
    // Claimed once the movie is known to have frames to write, and before anything is created at
    // the output.
    bool replace = false;
    if (const int status = claimOutput(args, out, replace))
        return status;

    // The encoder's own pictures: 4:2:0 wherever it takes them, as players expect.
    AVPixelFormat pixels = AV_PIX_FMT_YUV420P;
    // Without a list 4:2:0 is kept. With one, its first entry is the fallback and 4:2:0 wins
    // wherever it stands in the list, which ends at AV_PIX_FMT_NONE.
    if (codec->pix_fmts) {
        pixels = codec->pix_fmts[0];
        for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == AV_PIX_FMT_YUV420P)
                pixels = *f;
    }
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(pixels);
    const bool subsampled = layout->log2_chroma_w > 0 || layout->log2_chroma_h > 0;
    const int width = h.frameWidth;
    const int height = h.frameHeight;
    // Subsampled chroma needs even sides, so odd ones grow by one pixel: 383 becomes 384, and 384
    // stays. The extra column or row repeats the edge, so nothing of the picture is cut off.
    const int paddedWidth = subsampled ? (width + 1) & ~1 : width;
    const int paddedHeight = subsampled ? (height + 1) & ~1 : height;
    const AVRational rate = recordedRate(h);

    Encoding e;
    VideoSink sink;
    if (!sink.open(out, replace))
        return badFile(out, sink.reason(AVERROR(EIO)));
    if (avformat_alloc_output_context2(&e.output, format, nullptr, out.c_str()) < 0 || !e.output)
        return badFile(out, mediaErrorText(AVERROR(ENOMEM)));
    e.output->pb = sink.io();
    // Tells the libraries that the I/O context is the caller's, so they leave closing and freeing
    // it to the sink.
    e.output->flags |= AVFMT_FLAG_CUSTOM_IO;
    e.encoder = avcodec_alloc_context3(codec);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    e.stream = avformat_new_stream(e.output, nullptr);
    if (!e.encoder || !e.frame || !e.packet || !e.stream)
        return badFile(out, mediaErrorText(AVERROR(ENOMEM)));
    AVCodecContext& encoder = *e.encoder;
    encoder.width = paddedWidth;
    encoder.height = paddedHeight;
    encoder.pix_fmt = pixels;
    // One tick lasts one frame, so the timestamps below are simply frame numbers.
    encoder.time_base = av_inv_q(rate);
    encoder.framerate = rate;
    encoder.sample_aspect_ratio = {1, 1};
    // The export's colours in BT.601 with limited range, as the Y4M stream has them.
    encoder.color_range = AVCOL_RANGE_MPEG;
    encoder.colorspace = AVCOL_SPC_BT470BG;
    // Zero leaves the number of threads to the libraries.
    encoder.thread_count = 0;
    // Containers such as MP4 and Matroska keep the codec's setup data in their own header and not
    // in the stream. The encoder has to know this before it is opened.
    if (format->flags & AVFMT_GLOBALHEADER)
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // An option that only some encoders have, such as libvpx-vp9, where it lets threads share the
    // rows of a tile; the others are left as they are.
    if (encoder.priv_data && av_opt_find(encoder.priv_data, "row-mt", nullptr, 0, 0))
        av_opt_set_int(encoder.priv_data, "row-mt", 1, 0);
    if (quality >= 0) {
        // Encoders with a crf option take the value as it is, within their own range, which may be
        // narrower than the 0 to 63 accepted above. The message raises a negative lower bound to
        // 0, as --crf takes nothing below that.
        if (const AVOption* crf = encoder.priv_data ? av_opt_find(encoder.priv_data, "crf", nullptr, 0, 0) : nullptr) {
            if (quality < crf->min || quality > crf->max || av_opt_set_double(encoder.priv_data, "crf", quality, 0) < 0)
                return usageError("to-video", std::string("the ") + codec->name + " encoder takes a --crf from " +
                                                  std::to_string(std::lround(std::max(crf->min, 0.0))) + " to " +
                                                  std::to_string(std::lround(crf->max)));
        } else {
            // Encoders without crf get a fixed quantiser instead, from 1 to 31: 0 is raised to 1
            // and 50 lowered to 31. The field counts in lambda units, 118 to a step, so a quality
            // of 5 is stored as 590.
            encoder.flags |= AV_CODEC_FLAG_QSCALE;
            encoder.global_quality = static_cast<int>(FF_QP2LAMBDA * std::clamp(quality, 1.0, 31.0));
        }
    }
    if (const int code = avcodec_open2(&encoder, codec, nullptr); code < 0)
        return badFile(out, std::string("the ") + codec->name + " encoder refuses the movie's frames: " +
                                mediaErrorText(code));
    // Must follow avcodec_open2, which fills in the setup data that the container's header needs.
    if (const int code = avcodec_parameters_from_context(e.stream->codecpar, &encoder); code < 0)
        return badFile(out, mediaErrorText(code));
    // Only a proposal: the muxer may choose another time base when it writes its header, which is
    // why packets are rescaled later.
    e.stream->time_base = encoder.time_base;
    e.stream->avg_frame_rate = rate;

    // The tags have to be set before the header is written. av_dict_set copies each text, so
    // `tags` may end with this block, and an empty text leaves no tag at all.
    if (!reader.oldVersion()) {
        const VideoTags tags = videoTagsOf(h);
        const std::pair<const char*, const std::string*> texts[] = {
            {"title", &tags.title},         {"artist", &tags.artist},
            {"comment", &tags.comment},     {"copyright", &tags.copyright},
            {"creation_time", &tags.creationTime}, {"date", &tags.date},
        };
        for (const auto& [key, value] : texts)
            if (!value->empty())
                av_dict_set(&e.output->metadata, key, value->c_str(), 0);
    }
    if (const int code = avformat_write_header(e.output, nullptr); code < 0)
        return badFile(out, sink.reason(code));

    e.frame->format = pixels;
    e.frame->width = paddedWidth;
    e.frame->height = paddedHeight;
    // Allocates by the format and size set just above, so those must come first.
    if (const int code = av_frame_get_buffer(e.frame, 0); code < 0)
        return badFile(out, mediaErrorText(code));
    // Encoders without 4:2:0 get their pictures by way of RGB: each frame is padded into `rgb` and
    // converted from there. Both sides of the converter have the same size, so nothing is scaled.
    if (pixels != AV_PIX_FMT_YUV420P) {
        e.rgb = av_frame_alloc();
        if (!e.rgb)
            return badFile(out, mediaErrorText(AVERROR(ENOMEM)));
        e.rgb->format = AV_PIX_FMT_RGB24;
        e.rgb->width = paddedWidth;
        e.rgb->height = paddedHeight;
        if (const int code = av_frame_get_buffer(e.rgb, 0); code < 0)
            return badFile(out, mediaErrorText(code));
        e.converter = sws_getContext(paddedWidth, paddedHeight, AV_PIX_FMT_RGB24, paddedWidth, paddedHeight, pixels,
                                     SWS_POINT, nullptr, nullptr, nullptr);
        if (!e.converter)
            return badFile(out, std::string("no conversion into the pixels of the ") + codec->name + " encoder");
        // RGB to YUV needs a matrix and ranges: full range in, BT.601 with limited range out,
        // matching what the encoder was told above. Brightness stays at 0, and contrast and
        // saturation at 1 << 16, which is 1.0 in 16.16 fixed point. A target that is RGB itself
        // needs none of this.
        if (!(layout->flags & AV_PIX_FMT_FLAG_RGB))
            sws_setColorspaceDetails(e.converter, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                     sws_getCoefficients(SWS_CS_ITU601), 0, 0, 1 << 16, 1 << 16);
    }

    // Sends a frame (null: the end) and writes every packet the encoder has ready.
    auto encode = [&](AVFrame* frame) {
        // One frame may yield no packet or several. EAGAIN means that the encoder wants more input
        // and AVERROR_EOF that it is drained; both end the call with 0, while a negative result is
        // a real failure.
        int code = avcodec_send_frame(&encoder, frame);
        while (code >= 0) {
            code = avcodec_receive_packet(&encoder, e.packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return 0;
            if (code < 0)
                break;
            // From frame ticks to the time base the muxer chose: with 1/25 and 1/12800, timestamp
            // 3 becomes 1536.
            av_packet_rescale_ts(e.packet, encoder.time_base, e.stream->time_base);
            e.packet->stream_index = e.stream->index;
            // Takes over the packet's data and leaves the packet blank, so the same one serves the
            // next round.
            code = av_interleaved_write_frame(e.output, e.packet);
        }
        return code;
    };

    // Describes the unpadded picture; the padding is added only when the planes are copied into
    // the encoder's frame.
    Y4mFormat planes;
    planes.width = width;
    planes.height = height;
    planes.chroma = Y4mChroma::c420jpeg;
    const Y4mWriter y4m(planes);
    FrameConverter converter(h.frameWidth, h.frameHeight);
    std::vector<std::uint8_t> card(std::size_t{h.frameWidth} * h.frameHeight);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(y4m.recordBytes()));
    std::vector<std::uint8_t> rgb;
    Progress progress(frames);
    for (unsigned n = 1; n <= frames; ++n) {
        reader.readFrame(static_cast<std::uint16_t>(n), card.data());
        // The encoder may still hold the buffers of frames sent earlier. Without this call the
        // next picture would be written over ones it has yet to encode.
        if (const int code = av_frame_make_writable(e.frame); code < 0)
            return badFile(out, mediaErrorText(code));
        if (pixels == AV_PIX_FMT_YUV420P) {
            // The same samples as to-y4m writes: its planes after the FRAME line.
            converter.y4mFrame(card.data(), y4m, record.data());
            const std::uint8_t* luma = record.data() + std::strlen(Y4mWriter::frameHeader);
            const int chromaWidth = planes.chromaWidth();
            const int chromaHeight = planes.chromaHeight();
            // The planes follow each other without gaps: width x height bytes of luma, then the
            // blue and the red difference plane, each of the chroma size.
            const std::uint8_t* blue = luma + std::size_t{h.frameWidth} * h.frameHeight;
            const std::uint8_t* red = blue + static_cast<std::size_t>(chromaWidth) * chromaHeight;
            copyPlane(luma, width, height, e.frame->data[0], e.frame->linesize[0], paddedWidth, paddedHeight);
            copyPlane(blue, chromaWidth, chromaHeight, e.frame->data[1], e.frame->linesize[1], paddedWidth / 2,
                      paddedHeight / 2);
            copyPlane(red, chromaWidth, chromaHeight, e.frame->data[2], e.frame->linesize[2], paddedWidth / 2,
                      paddedHeight / 2);
        } else {
            converter.rgb(card.data(), rgb);
            // Three bytes make one sample here, so padding repeats a whole pixel and not just its
            // last colour byte.
            copyPlane(rgb.data(), width, height, e.rgb->data[0], e.rgb->linesize[0], paddedWidth, paddedHeight, 3);
            sws_scale(e.converter, e.rgb->data, e.rgb->linesize, 0, paddedHeight, e.frame->data, e.frame->linesize);
        }
        // Frames count from 1 in the movie, timestamps from 0 in the video.
        e.frame->pts = n - 1;
        if (const int code = encode(e.frame); code < 0)
            return badFile(out, sink.reason(code));
        progress.update(n);
    }
    // Encoders hold frames back to look ahead or reorder them. Without this final call those last
    // pictures would be missing from the video.
    if (const int code = encode(nullptr); code < 0)
        return badFile(out, sink.reason(code));
    // Has to come after the last packet, as it completes the container, for MP4 with the index
    // that players need.
    if (const int code = av_write_trailer(e.output); code < 0)
        return badFile(out, sink.reason(code));
    progress.clear();
    // Only here does the finished video take its place; every earlier return leaves the sink
    // uncommitted.
    return sink.commit() ? exitSuccess : badFile(out, sink.reason(AVERROR(EIO)));
}

} // namespace zentavio::flm
