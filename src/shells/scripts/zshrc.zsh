# Tevra Terminal's shell integration for zsh, interactive shells: ZDOTDIR goes back to
# what the user had (so .zlogin and every later zsh read the user's own files), the
# user's .zshrc runs, and then the prompt and each command are marked (OSC 133) and the
# folder is told (OSC 7).
if [[ -n ${TEVRA_USER_ZDOTDIR+set} ]]; then ZDOTDIR=$TEVRA_USER_ZDOTDIR; else unset ZDOTDIR; fi
unset TEVRA_USER_ZDOTDIR
[[ -r ${ZDOTDIR:-$HOME}/.zshrc ]] && source ${ZDOTDIR:-$HOME}/.zshrc

if [[ -z ${__tevra_integrated-} ]]; then
    typeset -g __tevra_integrated=1 __tevra_running=

    # The folder as a file: address, each byte outside the unreserved ones escaped.
    __tevra_folder() {
        emulate -L zsh
        local LC_ALL=C out= c i
        for (( i = 1; i <= ${#PWD}; i++ )); do
            c=${PWD[i]}
            case $c in
                [A-Za-z0-9/._~-]) out+=$c ;;
                *) out+=$(printf '%%%02X' "'$c") ;;
            esac
        done
        printf '\e]7;file://%s%s\a' "${HOST-}" "$out"
    }

    # First of the prompt hooks: the status of the command that ended, the folder, the
    # prompt's start; the prompt's end goes on the prompt itself.
    __tevra_precmd() {
        local exit_status=$?
        [[ -n $__tevra_running ]] && printf '\e]133;D;%s\a' "$exit_status"
        __tevra_running=
        __tevra_folder
        printf '\e]133;A\a'
        [[ $PS1 == *$'%{\e]133;B\a%}' ]] || PS1=$PS1$'%{\e]133;B\a%}'
        return $exit_status
    }

    __tevra_preexec() {
        __tevra_running=1
        printf '\e]133;C\a'
    }

    precmd_functions=(__tevra_precmd $precmd_functions)
    preexec_functions=($preexec_functions __tevra_preexec)
fi
