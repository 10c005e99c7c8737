// The helps of the video commands, apart from their code, so that the tool can show them
// without FFmpeg's libraries.

#include "FromVideo.h"
#include "ToVideo.h"

namespace zentavio::flm {

// Adjacent literals join into one string, so each line of output needs its own \n, and the option
// column is kept by spaces inside the quotes. The ranges and defaults are typed by hand, so they
// have to change together with the code that applies them. By the rate rule in the text, 250
// frames over ten seconds play at 25 frames a second; by the rule for odd sizes, 383 x 287 becomes
// 384 x 288.
const char* const toVideoHelp =
    "Usage: zentavio-flm to-video FILE OUT.mp4|OUT.mkv|OUT.webm|OUT.avi [--codec NAME] [--crf N]\n"
    "\n"
    "Encodes the movie as a video through FFmpeg's libraries: H.264 in MP4, MKV and AVI, VP9 in\n"
    "WebM, at the movie's recorded rate (its frame count over its length; 25 frames a second for\n"
    "a movie without a length). The first line of the movie's information becomes the video's\n"
    "title and the lines after it its comment; the author becomes its artist, the company its\n"
    "copyright, the recording date its creation time. The colours are those of the export;\n"
    "an odd width or height is made even by repeating the last column or row.\n"
    "\n"
    "  --codec NAME  another encoder: h264, hevc, vp9, vp8, av1, mpeg4, ffv1, ... or any name of\n"
    "                an encoder of the libraries (libx264, libvpx-vp9, libaom-av1, ...)\n"
    "  --crf N       the quality, lower is better: the encoder's constant rate factor (H.264 and\n"
    "                HEVC 0-51, default 23; VP9 and AV1 0-63, default 32), or its fixed\n"
    "                quantiser (1-31) for an encoder without one\n";

// A const at namespace scope is private to its file unless an extern declaration comes before it,
// so other files can link to these helps only while the included headers declare them so. The
// fitting rule in numbers: 1920 x 1080 becomes 384 x 216, while an upright 1080 x 1920 scales to
// 162 x 288 and its width is then cut to 160. The limit of 65535 frames is about 43 minutes 41
// seconds at 25 frames a second.
const char* const fromVideoHelp =
    "Usage: zentavio-flm from-video IN OUT.flm [--size WxH] [--rate R] [--start T] [--frames N]\n"
    "\n"
    "Makes a movie from anything FFmpeg's libraries read: a video file of any format (or - for\n"
    "standard input), a camera (/dev/video0), the X screen (x11grab::0) or a test source\n"
    "(lavfi:testsrc2). The pictures are scaled to fit the card's 384 x 288, keeping their\n"
    "aspect, the width cut to a multiple of 8, and encoded into the card's pixels as from-y4m\n"
    "encodes them. The movie's length follows the frames' timestamps, so that synchronous play\n"
    "keeps the video's speed. The video's title becomes the first line of the movie's\n"
    "information and its comment the lines after it; its artist becomes the author, its\n"
    "copyright the company, its creation time the recording date. Ctrl+C ends the movie with\n"
    "the frames taken so far; before the first picture it ends the command, and no movie is\n"
    "written.\n"
    "\n"
    "Pictures that cannot be decoded are left out, as ffmpeg leaves them out, and a note says\n"
    "how many. A jump forward in the timestamps of more than ten seconds (or 100 frame periods),\n"
    "or back by more than a frame, is a break: the picture after it follows the one before. A\n"
    "movie that needs more than the disk's free room or the file-size limit is refused before\n"
    "it is begun.\n"
    "\n"
    "  --size WxH  fit into W x H instead (W a multiple of 8 up to 384, H from 8 to 288)\n"
    "  --rate R    R frames a second (25, 12.5, 30000/1001, ...): the video's pictures are\n"
    "              repeated or left out as that rate needs; without it every picture is kept\n"
    "  --start T   from T into the video (seconds, or [HH:]MM:SS[.m])\n"
    "  --frames N  at most N frames (an FLM movie holds up to 65535)\n";

} // namespace zentavio::flm
