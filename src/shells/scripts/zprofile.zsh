# Tevra Terminal's shell integration for zsh, login shells: the user's own .zprofile,
# read from the user's folder as .zshenv reads the user's .zshenv; ZDOTDIR then points
# here again for this folder's .zshrc.
__tevra_zdotdir=$ZDOTDIR
if [[ -n ${TEVRA_USER_ZDOTDIR+set} ]]; then ZDOTDIR=$TEVRA_USER_ZDOTDIR; else unset ZDOTDIR; fi
[[ -r ${ZDOTDIR:-$HOME}/.zprofile ]] && source ${ZDOTDIR:-$HOME}/.zprofile
if [[ -n ${ZDOTDIR+set} ]]; then TEVRA_USER_ZDOTDIR=$ZDOTDIR; else unset TEVRA_USER_ZDOTDIR; fi
ZDOTDIR=$__tevra_zdotdir
unset __tevra_zdotdir
