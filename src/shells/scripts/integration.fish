# Tevra Terminal's shell integration for fish, read from vendor configuration: fish
# starts with this folder first in XDG_DATA_DIRS. The folder leaves XDG_DATA_DIRS again
# at once, so programs started from the shell see the list the user had; the user's own
# configuration runs as always. Interactive shells mark the prompt and each command
# (OSC 133) and tell the folder (OSC 7).
if set -q TEVRA_USER_XDG_DATA_DIRS
    set -gx XDG_DATA_DIRS $TEVRA_USER_XDG_DATA_DIRS
else
    set -e XDG_DATA_DIRS
end
set -e TEVRA_USER_XDG_DATA_DIRS

status is-interactive; or exit 0
set -q __tevra_integrated; and exit 0
set -g __tevra_integrated 1

# The folder as a file: address, each byte outside the unreserved ones escaped.
function __tevra_folder --on-variable PWD
    printf '\e]7;file://%s%s\a' $hostname (string escape --style=url -- $PWD | string replace -a '%2F' '/')
end

function __tevra_prompt --on-event fish_prompt
    printf '\e]133;A\a'
end

function __tevra_preexec --on-event fish_preexec
    printf '\e]133;B\a\e]133;C\a'
end

function __tevra_postexec --on-event fish_postexec
    printf '\e]133;D;%s\a' $status
end

__tevra_folder
