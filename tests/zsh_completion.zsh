# SPDX-License-Identifier: GPL-2.0-or-later
# Prints what an interactive zsh offers for `quorvane-cli WORDS<Tab>`, run
# in FOLDER with the completion from SOURCE_DIR, terminal escapes removed.
#   zsh -f zsh_completion.zsh SOURCE_DIR FOLDER WORDS
setopt extendedglob
zmodload zsh/zpty
zpty shell 'zsh -f -i'
# Markers are spelt so that the echo of the typed lines does not show them.
zpty -w shell "PS1='READ''Y> '; fpath=(${(q)1}/completion \$fpath); autoload -Uz compinit; compinit -u -D; cd ${(q)2}"
local screen
zpty -r shell screen '*READY> '
# The shell handles its input in order: the completion's list is on the
# screen before the line after it runs.
zpty -w -n shell "quorvane-cli $3"$'\t'$'\C-u'"echo DO''NE"$'\r'
zpty -r shell screen '*DONE*'
zpty -d shell
print -r -- ${screen//$'\e'\[[0-9;?]#[a-zA-Z]/ }
