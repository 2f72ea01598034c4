#!/usr/bin/env bash
# Sets up, builds and starts the screen saver. Arguments go to the program
# (/c settings, /s saver, /p <window id> preview, /a password).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
exec build/lumero32 "$@"
