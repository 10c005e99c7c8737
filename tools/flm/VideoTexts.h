#pragma once

// A movie header's texts and recording time as the tags of a video container, and back. The
// header holds an author, a company and an information text, whose first line reads as the
// movie's title; a container holds a title, an artist, a comment and a copyright holder:
//
//   author                          artist
//   company                         copyright
//   information, its first line     title
//   information, the lines after    comment
//   recorded (date and local time)  creation_time (UTC, ISO 8601) and date
//
// Header texts are in code page 1252 with "\r\n" line breaks; tags are UTF-8 with "\n".

#include <string>

#include "movie/MovieHeader.h"

namespace zentavio::flm {

struct VideoTags {
    std::string title;
    std::string artist;
    std::string comment;
    std::string copyright;
    std::string creationTime; // "1993-06-09T12:35:58.000000Z"
    std::string date;         // "1993-06-09", the local date of the recording
};

// The tags of a version-1 header; texts that are empty stay empty.
VideoTags videoTagsOf(const MovieHeader& header);

// Puts the tags' texts into the header, each cut to its field (characters the code page lacks
// become '?'), and the creation time, when there is one that reads as a time, as the recording
// date and time.
void putVideoTags(const VideoTags& tags, MovieHeader& header);

} // namespace zentavio::flm
