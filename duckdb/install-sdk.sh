#!/usr/bin/env bash
# Installs DuckDB's headers and library, as duckdb/package-lock.json pins them, into
# build/duckdb-sdk, where the build looks for them. The packages' own install scripts are
# not run (the duckdb package's would download and compile DuckDB): only their files are
# needed. Does nothing when the installed lockfile is this one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sdk=$here/../build/duckdb-sdk
if [[ -f "$sdk/package-lock.json" && -d "$sdk/node_modules" ]] &&
  cmp -s "$here/package-lock.json" "$sdk/package-lock.json"; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  echo "npm is needed to install DuckDB's headers and library (Debian's package npm)" >&2
  exit 1
fi
echo "Installing DuckDB's headers and library into build/duckdb-sdk ..." >&2
rm -rf "$sdk"
mkdir -p "$sdk"
cp "$here/package.json" "$here/package-lock.json" "$sdk/"
(cd "$sdk" && npm ci --ignore-scripts --no-audit --no-fund)
