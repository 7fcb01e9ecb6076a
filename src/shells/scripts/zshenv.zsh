# Tevra Terminal's shell integration for zsh, first file: zsh starts with ZDOTDIR set to
# this folder. The user's own .zshenv runs from the user's folder; ZDOTDIR then points
# here again, so that zsh reads this folder's .zshrc (and .zprofile for a login shell).
# The user's files are sourced at the top level, never inside a function: there, their
# typeset and local declarations would end with the function.
__tevra_zdotdir=$ZDOTDIR
if [[ -n ${TEVRA_USER_ZDOTDIR+set} ]]; then ZDOTDIR=$TEVRA_USER_ZDOTDIR; else unset ZDOTDIR; fi
[[ -r ${ZDOTDIR:-$HOME}/.zshenv ]] && source ${ZDOTDIR:-$HOME}/.zshenv
# A .zshenv may choose the user's folder itself: what it chose is kept.
if [[ -n ${ZDOTDIR+set} ]]; then TEVRA_USER_ZDOTDIR=$ZDOTDIR; else unset TEVRA_USER_ZDOTDIR; fi
ZDOTDIR=$__tevra_zdotdir
unset __tevra_zdotdir
