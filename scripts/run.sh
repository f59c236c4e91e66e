#!/usr/bin/env bash
# Sets up (installs missing packages, builds) and starts the client.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" release
exe="$root/build/release/client/velmora"
if [ -x "$exe" ]; then
  exec "$exe" "$@"
fi
echo "The client executable is not part of this build yet; the libraries and tests were built."
