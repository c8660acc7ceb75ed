# Prints what an interactive zsh offers for `quorvane-cli WORDS<Tab>`, run
# in FOLDER with the completion from SOURCE_DIR, terminal escapes removed.
#   zsh -f zsh_completion.zsh SOURCE_DIR FOLDER WORDS
setopt extendedglob
zmodload zsh/zpty
zpty shell 'zsh -f -i'
# The prompt is spelt so that the echo of this line does not show it.
zpty -w shell "PS1='READ''Y> '; fpath=(${(q)1}/completion \$fpath); autoload -Uz compinit; compinit -u -D; cd ${(q)2}"
local screen chunk
# The prompt of the configured shell, then the line and a Tab.
zpty -r shell screen '*READY> '
zpty -w -n shell "quorvane-cli $3"$'\t'
screen=
for _ in {1..15}; do
    sleep 0.1
    while zpty -r -t shell chunk; do screen+=$chunk; done
done
zpty -d shell
print -r -- ${screen//$'\e'\[[0-9;?]#[a-zA-Z]/ }
