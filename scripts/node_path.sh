# Sourced by the scripts that build or test the view: puts the project's own Node.js
# (.tools/node, which scripts/setup.sh installs when the system's is missing or older
# than 20) first on PATH. Changes nothing when there is none.
_tevra_node_bin="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.tools/node/node_modules/.bin"
if [ -x "$_tevra_node_bin/node" ] && [[ ":$PATH:" != *":$_tevra_node_bin:"* ]]; then
  export PATH="$_tevra_node_bin:$PATH"
  # That Node.js trusts only its own list of certificate authorities, Debian's trusts the
  # system's: add the system's, so that a network whose authority only the system knows
  # serves both.
  if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r /etc/ssl/certs/ca-certificates.crt ]; then
    export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
  fi
fi
unset _tevra_node_bin
