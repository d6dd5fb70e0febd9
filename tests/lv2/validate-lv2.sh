#!/usr/bin/env bash
# Validates the built LV2 bundle against the LV2 vocabularies: sord_validate,
# given the schemas of Debian's lv2-dev and the bundle's files, must find no
# error. A copy of the bundle with one undeclared property must give errors,
# so a validator that reads nothing, or not the bundle, cannot pass.
#
# usage: validate-lv2.sh BUNDLE
set -euo pipefail

bundle="$1"

# Only lv2-dev's vocabularies: other bundles installed in /usr/lib/lv2 have
# errors of their own.
mapfile -t schemas < <(dpkg-query -L lv2-dev | grep '/usr/lib/lv2/.*\.ttl$')
[ "${#schemas[@]}" -ge 20 ] || { echo "the LV2 schemas of lv2-dev are not installed"; exit 1; }

# Prints the validator's report, long lines (the presets' states) cut short.
report() {
    sord_validate "${schemas[@]}" "$@" 2>&1 | cut -c1-200 || true
}

# The number of errors in a report, from its summary line.
error_count() {
    local count
    count="$(sed -n 's/^Found \([0-9]*\) errors* among.*/\1/p' <<<"$1")"
    [ -n "$count" ] || { echo "sord_validate printed no summary:" >&2; printf '%s\n' "$1" | tail -5 >&2; exit 1; }
    echo "$count"
}

result="$(report "$bundle"/*.ttl)"
errors="$(error_count "$result")"
if [ "$errors" -ne 0 ]; then
    printf '%s\n' "$result"
    echo "sord_validate finds $errors errors in the LV2 bundle"
    exit 1
fi
echo "sord_validate finds no error in the LV2 bundle ($(ls "$bundle"/*.ttl | wc -l) files)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$bundle"/*.ttl "$work/"
printf '\n<http://quorvane.audio/plugins/midside> <http://quorvane.audio/plugins/midside:undeclared> 1 .\n' >>"$work/dsp.ttl"
broken="$(error_count "$(report "$work"/*.ttl)")"
[ "$broken" -gt 0 ] || { echo "sord_validate finds no error in a bundle with an undeclared property"; exit 1; }
echo "and $broken in a copy with an undeclared property"
