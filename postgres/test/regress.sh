#!/usr/bin/env bash
# The extension's regression suite, run as a user runs it ("make installcheck") against a
# private server that has the extension built into STAGE_DIR.
#   regress.sh PG_CONFIG SOURCE_DIR STAGE_DIR SCRATCH_DIR
set -euo pipefail
pg_config=$1 source_dir=$2 stage=$3 scratch=$4
source "$(dirname "$0")/private_server.sh"

private_server_start "$pg_config" "$stage" "$scratch" \
  "max_worker_processes = 8" "max_parallel_workers = 8"

# The suite's files copied where the server's user may read them and write the results.
suite=$private_scratch/suite
mkdir -p "$suite"
cp -rL "$source_dir/Makefile" "$source_dir/sql" "$source_dir/expected" "$source_dir/data" "$suite/"
[[ -n "$server_user" ]] && chown -R "$server_user" "$suite"
cd "$suite"
# The library settings are given, empty, only so that make does not look for the library.
if ! as_server_user make -s installcheck PG_CONFIG="$pg_config" \
  QUILMARK_CFLAGS= QUILMARK_LIB= QUILMARK_VERSION=; then
  [[ -f regression.diffs ]] && cat regression.diffs
  exit 1
fi
