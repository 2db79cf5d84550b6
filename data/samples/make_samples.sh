#!/usr/bin/env bash
# Writes the sample programs of this folder with quillon-cli new and set.
# Usage: data/samples/make_samples.sh [path/to/quillon-cli]   (default: build/bin/quillon-cli)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../../build/bin/quillon-cli}")
cd "$here/.."   # the drive databases lie here
out=samples

# Taldor: release the motor brake once the speed has stayed above 35 rpm for 500 ms, the
# release is permitted (DI3) and the drive reports no fault.
"$cli" new --family taldor --force "$out/brake-release.ap"
"$cli" set "$out/brake-release.ap" \
  85.01 30  85.02 5  85.03 500 \
  84.04 COMPARE  84.05 1101  84.06 8501  84.07 8502  84.08 0 \
  84.10 TON      84.11 8409  84.12 8503  84.13 1     84.14 16384 \
  84.16 AND      84.17 8415  84.18 1301  84.19 -1401 84.20 1056 \
  86.03 1901 \
  13.03 8421  13.07 0 \
  83.04 "10 ms"
"$cli" set "$out/brake-release.ap" \
  600.01 "Taldor TD400 standard program" \
  600.02 'Nordhafen Crane Works\nHoist 2' \
  600.03 "NCW-4471" \
  600.04 "2026-11-03" \
  600.05 "J. Brandt" \
  600.06 "M. Okafor" \
  600.07 'Hoist 2 retrofit\nMain hoist drive\nBrake logic' \
  600.08 'Brake release\nspeed-dependent\nwith 500 ms delay\nDO1 = brake open' \
  600.09 'AP program\nbrake release' \
  600.10 "Drive service" \
  600.11 'AP-0412\nRev. B'

# Taldor: PI trim of the speed reference from a measured tension (analog input 1):
# error = set point - measurement, PI with gain 1.50 and 800 ms, limited to +-150 rpm,
# written to the speed reference offset; the error also goes out on fieldbus data out 1.
"$cli" new --family taldor --force "$out/pi-speed-trim.ap"
"$cli" set "$out/pi-speed-trim.ap" \
  85.01 5000  85.02 150  85.03 800  85.04 150  85.05 -150 \
  84.04 SUB    84.05 8501  84.06 1311  84.07 0     84.08 0 \
  84.10 PI     84.11 8409  84.12 8502  84.13 8503  84.14 0 \
  84.16 LIMIT  84.17 8415  84.18 8504  84.19 8505  84.20 0 \
  86.03 1212 \
  50.05 8409 \
  83.04 "10 ms"
"$cli" set "$out/pi-speed-trim.ap" \
  600.01 "Taldor TD400 standard program" \
  600.02 'Elbtal Paper\nWinder 3' \
  600.03 "EP-2290-17" \
  600.04 "2026-10-21" \
  600.05 "S. Lindqvist" \
  600.06 "R. Haddad" \
  600.07 'Winder 3 tension\nSpeed trim\n' \
  600.08 'PI speed trim\ntension on AI1\nlimit +-150 rpm\n' \
  600.09 'AP program\nspeed trim' \
  600.10 "Process control" \
  600.11 'AP-0388\nRev. A'

# Mirelt: cabinet fan. The filtered bridge temperature switches digital output 2 on above
# 65 C and off below 55 C; DI5 tests the fan; a bit constant keeps the OR's third input low.
"$cli" new --family mirelt --force "$out/fan-control.ap"
"$cli" set "$out/fan-control.ap" \
  85.01 2000  85.02 60  85.03 5 \
  84.04 FILTER   84.05 1112  84.06 8501  84.07 0     84.08 0 \
  84.10 COMPARE  84.11 8409  84.12 8502  84.13 8503  84.14 0 \
  84.16 OR       84.17 8415  84.18 1301  84.19 0     84.20 16448 \
  86.02 1902 \
  13.04 8421  13.08 0 \
  83.04 "50 ms"
"$cli" set "$out/fan-control.ap" \
  600.01 "Mirelt MX600 standard program" \
  600.02 'Kessler Extrusion\nLine 4' \
  600.03 "KE-118" \
  600.04 "2026-09-30" \
  600.05 "A. Novak" \
  600.06 "T. Berger" \
  600.07 'Line 4 main drive\nCabinet cooling\n' \
  600.08 'Fan control\nbridge temperature\nhysteresis 10 C\nDO2 = fan on' \
  600.09 'AP program\nfan' \
  600.10 "Maintenance" \
  600.11 'AP-0102\nRev. C'
