#!/bin/sh
# Renders a man page the way man(1) does and fails on any diagnostic.
# Usage: render_test.sh PAGE
# Exit status 77 (skipped) when groff is not installed.
page=${1:?usage: render_test.sh PAGE}

if ! command -v groff >/dev/null 2>&1; then
  echo "groff not found: skipped"
  exit 77
fi
if [ ! -r "$page" ]; then
  echo "cannot read $page" >&2
  exit 1
fi

status=0

# groff reads its input as Latin-1: a character typed in UTF-8 comes out
# garbled without any warning, so the source must be ASCII (special
# characters are written as escapes such as \(de).
if LC_ALL=C grep -n "$(printf '[^\t -~]')" "$page"; then
  echo "$page: non-ASCII characters above; use roff escapes" >&2
  status=1
fi

# All warnings on (-ww); output discarded (-z), diagnostics kept.
diagnostics=$(groff -man -Tutf8 -ww -z "$page" 2>&1 >/dev/null)
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "groff exited with status $rc" >&2
  status=1
fi
if [ -n "$diagnostics" ]; then
  printf '%s\n' "$diagnostics" >&2
  echo "$page: groff printed the diagnostics above" >&2
  status=1
fi

# whatis and apropos read the NAME line: "name \- description".
if ! grep -q '^[a-z][a-z0-9_-]* \\- ' "$page"; then
  echo "$page: no NAME line of the form 'name \\- description'" >&2
  status=1
fi

[ "$status" -eq 0 ] && echo "$page renders without diagnostics"
exit "$status"
