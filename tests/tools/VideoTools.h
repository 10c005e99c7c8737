#pragma once

// The tool's video commands as a user runs them, beside ffmpeg: videos made by the library's
// test sources, movies read back, videos probed.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "movie/FlmReader.h"
#include "support/CardPictures.h"
#include "support/Processes.h"

namespace zentavio::test {

inline ProgramRun tool(const std::vector<std::string>& args, const std::string& prefix = "")
{
    return runProgram(ZENTAVIO_FLM_PROGRAM, args, prefix);
}

// A video made by the library from one of its test sources.
inline std::string makeVideo(const TempDir& dir, const std::string& name, const std::string& source,
                             std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"-f", "lavfi", "-i", source, "-t", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-y", dir / name});
    const ProgramRun run = runFfmpeg(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return dir / name;
}

struct Movie {
    int width = 0, height = 0, frames = 0;
    std::uint32_t length = 0;
    std::string author, company, information, recorded;
    std::vector<Bytes> shown; // every frame in the export's colours
};

inline Movie readMovie(const std::string& path)
{
    FlmReader reader;
    Movie movie;
    EXPECT_EQ(reader.open(path), FlmStatus::ok) << path;
    if (!reader.consistent())
        ADD_FAILURE() << path << " is not consistent";
    const MovieHeader& h = reader.header();
    movie.width = h.frameWidth;
    movie.height = h.frameHeight;
    movie.frames = h.frameCount;
    movie.length = h.movieLength;
    movie.author = headerText(h.author);
    movie.company = headerText(h.company);
    movie.information = headerText(h.information);
    movie.recorded = formatDate(h.recordedDate) + " " + formatTime(h.recordedTime);
    Bytes card(std::size_t{h.frameWidth} * h.frameHeight);
    for (unsigned k = 1; k <= h.frameCount; ++k) {
        reader.readFrame(static_cast<std::uint16_t>(k), card.data());
        movie.shown.push_back(shownColours(card, h.frameWidth, h.frameHeight));
    }
    return movie;
}

// ffprobe's "key=value" lines of the video's stream and container, tags as "TAG:key".
inline std::map<std::string, std::string> probe(const std::string& path)
{
    const ProgramRun run = runProgram(FFPROBE_PROGRAM, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                        "stream=codec_name,width,height,r_frame_rate,nb_read_frames:"
                                                        "format=duration:format_tags",
                                                        "-count_frames", path});
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> values;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
}

// The pictures ffmpeg's command line decodes from a video, every one as it comes: what it gets
// past damage is what the tool should get too. 0 for a file it cannot open.
inline int framesFfmpegDecodes(const std::string& path)
{
    const ProgramRun run = runProgram(FFMPEG_PROGRAM, {"-v", "quiet", "-nostdin", "-i", path, "-map", "0:v:0",
                                                       "-fps_mode", "passthrough", "-f", "framecrc", "-"});
    int frames = 0;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        frames += line.rfind("0,", 0) == 0;
    return frames;
}

} // namespace zentavio::test
