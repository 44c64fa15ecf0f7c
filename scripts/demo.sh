#!/usr/bin/env bash
# Sets up, builds the program and the demo generator (not the tests or benchmarks), prepares the
# embedded demo database (demo/EMPRESA.sqlite) and starts the program signed in as DEMO, or as the
# user and password given: scripts/demo.sh OPERADOR operador
set -euo pipefail
cd "$(dirname "$0")/.."
USUARIO="${1:-DEMO}"
CLAVE="${2:-demo}"
scripts/setup.sh
scripts/build.sh imputaciones imputaciones_demo_db imputaciones_sqlite
mkdir -p demo
[ -f demo/EMPRESA.sqlite ] || build/schema/demo_db --folder demo --database EMPRESA
# The statistics database lives beside the company's, as on a server.
[ -f demo/VX_ESTADISTICAS.sqlite ] || build/schema/demo_db --folder demo --database VX_ESTADISTICAS --schema-only
# The demo company is Argentine: decimal comma and day-first dates.
export LANG=es_AR.UTF-8
# The password goes in the environment, not in the arguments (which every user sees in the process list).
export IMPUTACIONES_PASSWORD="$CLAVE"
ARGS="@Server=sqlite:$PWD/demo;@DbName=EMPRESA;@Usuario=$USUARIO;"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/app/imputaciones "$ARGS"
fi
exec build/app/imputaciones "$ARGS"
