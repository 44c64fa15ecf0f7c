#!/usr/bin/env bash
# Sets up, builds, prepares the embedded demo database (demo/EMPRESA.sqlite) and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
mkdir -p demo
[ -f demo/EMPRESA.sqlite ] || build/schema/demo_db --folder demo --database EMPRESA
# The statistics database lives beside the company's, as on a server.
[ -f demo/VX_ESTADISTICAS.sqlite ] || build/schema/demo_db --folder demo --database VX_ESTADISTICAS --schema-only
# The demo company is Argentine: decimal comma and day-first dates.
export LANG=es_AR.UTF-8
# The password goes in the environment, not in the arguments (which every user sees in the process list).
export IMPUTACIONES_PASSWORD=demo
ARGS="@Server=sqlite:$PWD/demo;@DbName=EMPRESA;@Usuario=DEMO;"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/app/imputaciones "$ARGS"
fi
exec build/app/imputaciones "$ARGS"
