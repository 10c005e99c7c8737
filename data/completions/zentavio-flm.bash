# bash completion for zentavio-flm: its commands, each command's options, and file names by the
# extensions each place takes (directories always, to go on into them). Installed as
# share/bash-completion/completions/zentavio-flm, where bash-completion finds it on first use;
# it needs nothing of bash-completion and can be sourced by itself.

_zentavio_flm_files()
{
    # $1: the word so far; the rest: extensions without their dot, in small letters.
    local word=$1 name extension
    shift
    local IFS=$'\n'
    local -a found=()
    for name in $(compgen -f -- "$word"); do
        if [[ -d $name ]]; then
            found+=("$name")
            continue
        fi
        extension=${name##*.}
        [[ $name == *.* ]] || continue
        extension=${extension,,}
        local wanted
        for wanted in "$@"; do
            if [[ $extension == "$wanted" ]]; then
                found+=("$name")
                break
            fi
        done
    done
    COMPREPLY=("${found[@]}")
    compopt -o filenames 2>/dev/null
}

_zentavio_flm()
{
    local word=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD-1]}
    local commands="info export to-y4m from-y4m to-video from-video upgrade thumbnail help"
    local videos="mp4 mkv webm avi mov m4v mpg mpeg ts flv ogv wmv y4m gif"
    COMPREPLY=()

    if [[ $COMP_CWORD -eq 1 ]]; then
        if [[ $word == -* ]]; then
            COMPREPLY=($(compgen -W "--help --version" -- "$word"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$word"))
        fi
        return 0
    fi

    local command=${COMP_WORDS[1]}
    # The options each command takes, and those of them that take a value.
    local writes="-y --overwrite -n --no-overwrite"
    local options valued=""
    case $command in
        info) options="--json" ;;
        export) options="-f --frame -a --all --png $writes"; valued="-f --frame" ;;
        to-y4m) options="--444 $writes" ;;
        from-y4m) options="$writes" ;;
        to-video) options="--codec --crf $writes"; valued="--codec --crf" ;;
        from-video) options="--size --rate --start --frames $writes"; valued="--size --rate --start --frames" ;;
        upgrade) options="$writes" ;;
        thumbnail) options="--size $writes"; valued="--size" ;;
        help)
            [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W "${commands% help}" -- "$word"))
            return 0
            ;;
        *) return 0 ;;
    esac
    options="$options -h --help"

    # The value of an option.
    if [[ " $valued " == *" $previous "* ]]; then
        case $previous in
            --codec) COMPREPLY=($(compgen -W "h264 hevc vp9 vp8 av1 mpeg4 ffv1 libx264 libvpx-vp9 libaom-av1" -- "$word")) ;;
            --size)
                [[ $command == thumbnail ]] && COMPREPLY=($(compgen -W "128 256 512" -- "$word")) ||
                    COMPREPLY=($(compgen -W "384x288 320x240 192x144 160x120" -- "$word"))
                ;;
        esac
        return 0
    fi

    # Which file name this is: the words after the command that are neither options nor their
    # values, up to "--", after which every word is a file name.
    local place=0 i ended=0
    for ((i = 2; i < COMP_CWORD; i++)); do
        local w=${COMP_WORDS[i]}
        if [[ $ended -eq 0 && $w == -- ]]; then
            ended=1
        elif [[ $ended -eq 0 && $w == -?* ]]; then
            [[ " $valued " == *" $w "* ]] && ((i++))
        else
            ((place++))
        fi
    done

    if [[ $ended -eq 0 && $word == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$word"))
        return 0
    fi
    case $command:$place in
        info:0 | export:0 | to-y4m:0 | to-video:0 | upgrade:[01] | thumbnail:0) _zentavio_flm_files "$word" flm ;;
        from-y4m:1 | from-video:1) _zentavio_flm_files "$word" flm ;;
        export:1) _zentavio_flm_files "$word" bmp dib png ;;
        to-y4m:1 | from-y4m:0) _zentavio_flm_files "$word" y4m ;;
        to-video:1) _zentavio_flm_files "$word" mp4 mkv webm avi ;;
        from-video:0)
            # A video file, or a camera.
            _zentavio_flm_files "$word" $videos
            [[ $word == /dev/* ]] && COMPREPLY+=($(compgen -f -- "$word"))
            ;;
        thumbnail:1) _zentavio_flm_files "$word" png ;;
    esac
    return 0
}

complete -F _zentavio_flm zentavio-flm
