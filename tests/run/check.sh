#!/usr/bin/env bash
# The last test of a run: the run left nothing behind. Every test ran with a home, configuration,
# runtime and temporary folder of the run (Run.cmake); this checks what the run names:
#  - the temporary folders are empty: each test removed what it made there;
#  - the X servers the run started have ended and took their sockets out of /tmp with them (a
#    socket no process listens on is left behind);
#  - in the real home folder, no file that the run's programs write into a home (what they wrote
#    into the run's, and the files Qt and the recorder are known to write) was written by the run:
#    changed while it ran and naming the run's folder, under which every test's files lie (Qt's
#    settings and lists of recent files name them);
# then removes the run's folders. Argument: the run's folder; this test itself runs with the real
# home folder as HOME.
# Other people's programs on the machine may write into /tmp and the home folder meanwhile (their
# openbox rewrites its log there): nothing here looks at a name the run did not make, nor counts a
# file it cannot tell from theirs.
set -euo pipefail
run=$1
home=$HOME
if [ ! -f "$run/begun" ]; then
  echo "no run to check in $run (checked already)"
  exit 0
fi
status=0

for folder in "$run"/*/; do
  folder=${folder%/}
  [ -d "$folder/tmp" ] || continue
  left=$(cd "$folder/tmp" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort)
  if [ -n "$left" ]; then
    echo "left in $folder/tmp by $(cat "$folder/command" 2>/dev/null || echo "the tests that share it"):"
    echo "$left" | sed 's/^/  /'
    status=1
  fi
done

# Process and display numbers come round again while a long run goes on beside other people's:
# a server is the run's when it began when the run's did, a socket when it is the one that
# server made (its start time and the socket's inode are in the list).
while read -r number pid started inode; do
  [ -n "$number" ] || continue
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] &&
    [ "$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f20)" = "$started" ]; then
    echo "the X server $pid of display :$number still runs"
    status=1
  fi
  socket=/tmp/.X11-unix/X$number
  if [ -S "$socket" ] && [ "$(stat -c %i "$socket" 2>/dev/null)" = "$inode" ] &&
    ! grep -q " $socket\$" /proc/net/unix; then
    echo "left in /tmp: $socket"
    status=1
  fi
done < "$run/displays"

known=".config/QtProject.conf
.config/zentavio/win.ini
.local/share/recently-used.xbel"
while IFS= read -r name; do
  if [ -n "$name" ] && [ -f "$home/$name" ] && [ "$home/$name" -nt "$run/begun" ] &&
    grep -qaF "$run" "$home/$name"; then
    echo "written by the tests into the real home folder: $home/$name"
    status=1
  fi
done < <( (for folder in "$run"/*/home; do (cd "$folder" && find . -type f -printf '%P\n'); done; echo "$known") | sort -u)

if [ $status -eq 0 ]; then
  rm -rf "$run"
fi
exit $status
