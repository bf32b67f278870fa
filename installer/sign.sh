#!/usr/bin/env bash
# Signs one Windows program in place with osslsigncode (Authenticode, SHA-256)
# and, when a time-stamp server is configured, time-stamps it, so the
# signature outlives the certificate.
#
# usage: sign.sh <file.exe> <description shown by Windows' signature dialogs>
# Variables (the README's "Signing" section):
#   ORVIX_SIGN_CERT            certificate, or chain, PEM or DER (required)
#   ORVIX_SIGN_KEY             its private key, PEM or DER (required)
#   ORVIX_SIGN_PASSWORD_FILE   file holding the key's password, if it has one
#   ORVIX_SIGN_TIMESTAMP_URL   RFC 3161 time-stamp server; unset: not time-stamped
# The password is read from a file so it never appears on a command line.
set -euo pipefail
file=${1:?usage: sign.sh <file.exe> <description>}
description=${2:?usage: sign.sh <file.exe> <description>}
: "${ORVIX_SIGN_CERT:?sign.sh: ORVIX_SIGN_CERT is not set}"
: "${ORVIX_SIGN_KEY:?sign.sh: ORVIX_SIGN_KEY is not set}"

args=(sign -h sha256 -certs "$ORVIX_SIGN_CERT" -key "$ORVIX_SIGN_KEY"
      -n "$description" -in "$file" -out "$file.signed")
[ -n "${ORVIX_SIGN_PASSWORD_FILE:-}" ] && args+=(-readpass "$ORVIX_SIGN_PASSWORD_FILE")
[ -n "${ORVIX_SIGN_TIMESTAMP_URL:-}" ] && args+=(-ts "$ORVIX_SIGN_TIMESTAMP_URL")
rm -f "$file.signed"
osslsigncode "${args[@]}" >/dev/null
mv -f "$file.signed" "$file"
