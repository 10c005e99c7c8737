# fish completion for zentavio-flm: its commands, each command's options, and file names by the
# extensions each place takes (folders always, to go on into them). Installed in
# share/fish/vendor_completions.d/.

# The command the line names, true when it is one of the arguments.
function __zentavio_flm_is
    set -l words (commandline -opc)
    contains -- "$words[2]" $argv
end

# True when the word being written is file name number PLACE (from 0) of COMMAND: the words
# after the command that are neither options nor their values, up to "--", after which every
# word is a file name.
function __zentavio_flm_place --argument-names command place
    set -l words (commandline -opc)
    test "$words[2]" = "$command"; or return 1
    set -l valued -f --frame --codec --crf --size --rate --start --frames
    set -l count 0
    set -l ended 0
    set -l skip 0
    for word in $words[3..-1]
        if test $skip = 1
            set skip 0
        else if test $ended = 0; and test "x$word" = x--
            set ended 1
        else if test $ended = 0; and string match -q -- '-?*' $word
            contains -- $word $valued; and set skip 1
        else
            set count (math $count + 1)
        end
    end
    test $count = $place
end

# The files whose extensions are the arguments (in any letter case), and the folders.
function __zentavio_flm_files
    set -l word (commandline -ct)
    set -l pattern '\.('(string join '|' $argv)')$'
    for name in $word*
        if test -d $name
            echo $name/
        else if string match -qri -- $pattern $name
            echo $name
        end
    end
end

set -l commands info export to-y4m from-y4m to-video from-video upgrade thumbnail
set -l writing export to-y4m from-y4m to-video from-video upgrade thumbnail
set -l videos mp4 mkv webm avi mov m4v mpg mpeg ts flv ogv wmv y4m gif

complete -c zentavio-flm -f
set -l first 'test (count (commandline -opc)) -eq 1'
complete -c zentavio-flm -n $first -a info -d "show a movie's header"
complete -c zentavio-flm -n $first -a export -d 'write frames as BMP, DIB or PNG pictures'
complete -c zentavio-flm -n $first -a to-y4m -d 'write the movie as a YUV4MPEG2 stream'
complete -c zentavio-flm -n $first -a from-y4m -d 'make a movie from a YUV4MPEG2 stream'
complete -c zentavio-flm -n $first -a to-video -d 'encode the movie as a video'
complete -c zentavio-flm -n $first -a from-video -d 'make a movie from a video, a camera or the screen'
complete -c zentavio-flm -n $first -a upgrade -d 'rewrite a movie as version 1'
complete -c zentavio-flm -n $first -a thumbnail -d 'a small picture of the first frame'
complete -c zentavio-flm -n $first -a help -d 'the help of a command'
complete -c zentavio-flm -n $first -s h -l help -d 'show the help'
complete -c zentavio-flm -n $first -l version -d 'show the version'
complete -c zentavio-flm -n '__zentavio_flm_place help 0' -a "$commands"

complete -c zentavio-flm -n "__zentavio_flm_is $commands" -s h -l help -d "show the command's help"
complete -c zentavio-flm -n "__zentavio_flm_is $writing" -s y -l overwrite -d 'replace an output that exists'
complete -c zentavio-flm -n "__zentavio_flm_is $writing" -s n -l no-overwrite -d 'refuse an output that exists'
complete -c zentavio-flm -n '__zentavio_flm_is info' -l json -d 'one JSON object'
complete -c zentavio-flm -n '__zentavio_flm_is export' -s f -l frame -x -d 'write frame N'
complete -c zentavio-flm -n '__zentavio_flm_is export' -s a -l all -d 'write every frame'
complete -c zentavio-flm -n '__zentavio_flm_is export' -l png -d 'PNG pictures'
complete -c zentavio-flm -n '__zentavio_flm_is to-y4m' -l 444 -d 'full colour resolution'
complete -c zentavio-flm -n '__zentavio_flm_is to-video' -l codec -x -a 'h264 hevc vp9 vp8 av1 mpeg4 ffv1' -d 'the encoder'
complete -c zentavio-flm -n '__zentavio_flm_is to-video' -l crf -x -d 'the quality, lower is better'
complete -c zentavio-flm -n '__zentavio_flm_is from-video' -l size -x -a '384x288 320x240 192x144 160x120' -d 'fit into WxH'
complete -c zentavio-flm -n '__zentavio_flm_is from-video' -l rate -x -d 'frames a second'
complete -c zentavio-flm -n '__zentavio_flm_is from-video' -l start -x -d 'the start in the video'
complete -c zentavio-flm -n '__zentavio_flm_is from-video' -l frames -x -d 'at most N frames'
complete -c zentavio-flm -n '__zentavio_flm_is thumbnail' -l size -x -a '128 256 512' -d 'the largest width and height'

for place in 'info 0' 'export 0' 'to-y4m 0' 'to-video 0' 'upgrade 0' 'upgrade 1' 'thumbnail 0' 'from-y4m 1' 'from-video 1'
    complete -c zentavio-flm -n "__zentavio_flm_place $place" -a '(__zentavio_flm_files flm)'
end
complete -c zentavio-flm -n '__zentavio_flm_place export 1' -a '(__zentavio_flm_files bmp dib png)'
complete -c zentavio-flm -n '__zentavio_flm_place to-y4m 1' -a '(__zentavio_flm_files y4m)'
complete -c zentavio-flm -n '__zentavio_flm_place from-y4m 0' -a '(__zentavio_flm_files y4m)'
complete -c zentavio-flm -n '__zentavio_flm_place to-video 1' -a '(__zentavio_flm_files mp4 mkv webm avi)'
complete -c zentavio-flm -n '__zentavio_flm_place from-video 0' -a "(__zentavio_flm_files $videos)"
complete -c zentavio-flm -n '__zentavio_flm_place thumbnail 1' -a '(__zentavio_flm_files png)'
