#!/bin/sh
# zonewipe.exe under wine, called as the end-to-end tests call zonewipe
# ($ZW_WINE and $ZW_WINDOWS_EXE name the two). On a terminal it runs as it
# is, in wine's console. Otherwise its standard output and error must be
# plain text with CR LF line ends: they are checked and passed on with LF
# line ends, so the Linux build's expected transcripts apply unchanged; a
# bare LF or CR is reported on standard error.
if [ -t 1 ]; then
  exec "$ZW_WINE" "$ZW_WINDOWS_EXE" "$@"
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zw-wine.XXXXXX") || exit 125
trap 'rm -rf "$tmp"' EXIT
"$ZW_WINE" "$ZW_WINDOWS_EXE" "$@" >"$tmp/out" 2>"$tmp/err"
status=$?
for stream in out err; do
  if ! perl -0777 -ne 'exit(/(?<!\r)\n|\r(?!\n)/ ? 1 : 0)' "$tmp/$stream"; then
    echo "wine_zonewipe.sh: standard $stream has a line end that is not CR LF" >>"$tmp/lineends"
  fi
done
perl -pe 's/\r\n/\n/g' "$tmp/out"
perl -pe 's/\r\n/\n/g' "$tmp/err" >&2
[ -f "$tmp/lineends" ] && cat "$tmp/lineends" >&2
exit $status
