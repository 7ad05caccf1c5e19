#!/usr/bin/env bash
# Makes the local test certificate authority (once) and adds it to the system's trust store, so
# the web engine accepts the HTTPS fixtures served on localhost. Idempotent; needs root the first
# time. Without root it says what to run and leaves the end-to-end tests to report the missing trust.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! python3 "$here/tls.py" setup; then
  echo "setup-ca: the end-to-end tests will fail until the test CA is trusted" >&2
fi
exit 0
