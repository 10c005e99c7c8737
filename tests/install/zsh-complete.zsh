#!/usr/bin/zsh -f
# What zsh's completion offers for each LINE, one line of sorted words for each:
#   zsh -f zsh-complete.zsh FOLDER LINE...
# FOLDER holds the completion functions. An interactive zsh on a terminal of its own (zpty) gets
# each line and a Tab; every word the completion functions hand to compadd is recorded, and a
# mark on the terminal once the completion is done says that the words are all there. The marks
# are spelt in two quoted halves in the commands sent, so that the terminal's echo of a command,
# and the line editor drawing it again, never show a mark before the shell prints it.
zmodload zsh/zpty
folder=$1; shift
out=$(mktemp)
zpty z zsh -f -i
zpty -w z "PS1='%% '; unsetopt zle_bracketed_paste 2>/dev/null; fpath=($folder \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z "compadd() { local -a got; builtin compadd -O got \"\$@\"; print -rl -- \$got >>$out; builtin compadd \"\$@\" }"
zpty -w z "_recorded() { comppostfuncs=(_recorded_done); _main_complete }; _recorded_done() { print -n '<<DO''NE>>' }"
zpty -w z "zle -C recorded-complete complete-word _recorded; bindkey '^I' recorded-complete; zstyle ':completion:*' list-prompt ''; zstyle ':completion:*' menu no; print 'REA''DY'"
zpty -r z text '*READY*'
for line in "$@"; do
  : >$out
  zpty -w -n z "$line"$'\t'
  zpty -r z text '*<<DONE>>*'
  print -r -- ${(j: :)${(uo)${(f)"$(<$out)"}}}
  zpty -w -n z $'\C-u'
done
zpty -d z
rm -f $out
