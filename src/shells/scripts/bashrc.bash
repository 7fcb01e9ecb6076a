# Tevra Terminal's shell integration for bash, started as `bash --rcfile` of this file.
# It first does what an interactive bash does without the option (the system's bashrc,
# then the user's ~/.bashrc), so the user's prompt, aliases and variables stay as they
# are, and then marks the prompt and each command (OSC 133) and tells the folder (OSC 7).
[[ $- == *i* ]] || return 0

[[ -r /etc/bash.bashrc ]] && . /etc/bash.bashrc
[[ -r ~/.bashrc ]] && . ~/.bashrc

# The marks go on once: an rc file that is sourced again keeps them single.
if [[ -z ${__tevra_integrated-} ]]; then
    __tevra_integrated=1

    # The folder as a file: address, each byte outside the unreserved ones escaped.
    __tevra_folder() {
        local LC_ALL=C path=$PWD out= c i
        for ((i = 0; i < ${#path}; i++)); do
            c=${path:i:1}
            case $c in
                [A-Za-z0-9/._~-]) out+=$c ;;
                *) printf -v c '%%%02X' "'$c"; out+=$c ;;
            esac
        done
        printf '\e]7;file://%s%s\a' "${HOSTNAME-}" "$out"
    }

    # First of the prompt commands: the status of the command that just ended, when a
    # command ran (an empty line runs none).
    __tevra_command_end() {
        local status=$?
        [[ -n ${__tevra_ran-} ]] && printf '\e]133;D;%s\a' "$status"
        __tevra_ran=
        return $status
    }

    # Last of the prompt commands: the folder, and the prompt between its two marks.
    __tevra_prompt() {
        local status=$?
        __tevra_folder
        local start=$'\[\e]133;A\a\]' end=$'\[\e]133;B\a\]'
        [[ $PS1 == "$start"* ]] || PS1=$start$PS1
        [[ $PS1 == *"$end" ]] || PS1=$PS1$end
        # PS0 is expanded in the shell itself when a command is about to run: the empty
        # element's subscript is evaluated there, which records that a command ran.
        [[ $PS0 == *$'\e]133;C\a'* ]] || PS0=${PS0-}'${__tevra_none[__tevra_ran=1]}'$'\e]133;C\a'
        return $status
    }

    if (( BASH_VERSINFO[0] > 5 || (BASH_VERSINFO[0] == 5 && BASH_VERSINFO[1] >= 1) )); then
        PROMPT_COMMAND=(__tevra_command_end "${PROMPT_COMMAND[@]}" __tevra_prompt)
    else
        PROMPT_COMMAND=$'__tevra_command_end\n'"${PROMPT_COMMAND:+$PROMPT_COMMAND$'\n'}"'__tevra_prompt'
    fi
fi
