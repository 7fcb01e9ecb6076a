# Sourced by the scripts that build or test the view: puts the project's own Node.js
# (.tools/node, which scripts/setup.sh installs when the system's is missing or older
# than 20) first on PATH. Changes nothing when there is none.
_tevra_node_bin="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.tools/node/node_modules/.bin"
if [ -x "$_tevra_node_bin/node" ] && [[ ":$PATH:" != *":$_tevra_node_bin:"* ]]; then
  export PATH="$_tevra_node_bin:$PATH"
fi
unset _tevra_node_bin
