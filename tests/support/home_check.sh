#!/bin/sh
# home_check.sh hash FILE | check FILE: what the tests may not change in the home of whoever runs
# them, written to FILE before the tests and compared with it after. A home planted for the test
# command (holding .zaphive-planted-home) counts whole; a real one only in the game's own
# folders, since its owner's other programs may change the rest meanwhile.
set -eu
mode=$1 file=$2

listing() {
  if [ -e "$HOME/.zaphive-planted-home" ]; then
    set -- "$HOME"
  else
    set -- "$HOME/.config/zaphive" "$HOME/.local/share/zaphive" \
      "${XDG_CONFIG_HOME:-$HOME/.config}/zaphive" "${XDG_DATA_HOME:-$HOME/.local/share}/zaphive"
  fi
  for top in "$@"; do
    [ -e "$top" ] || { echo "absent $top"; continue; }
    # Every entry's path, type, mode, size and link target, and every file's contents.
    find "$top" -printf '%p %y %m %s %l\n' | LC_ALL=C sort
    find "$top" -type f -exec sha256sum {} + | LC_ALL=C sort -k2
  done
}

case $mode in
  hash)
    listing > "$file"
    echo "home $HOME: $(wc -l < "$file") lines, $(sha256sum < "$file" | cut -c1-16)"
    ;;
  check)
    if ! listing | diff -u "$file" -; then
      echo "the tests changed the home $HOME (above: - before, + after)"
      exit 1
    fi
    echo "home $HOME as it was"
    ;;
  *)
    echo "usage: $0 hash|check FILE" >&2
    exit 2
    ;;
esac
