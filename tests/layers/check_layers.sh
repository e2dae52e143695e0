#!/usr/bin/env bash
# Each layer includes its own headers and those of the layers below it, never one above or
# beside it: platform < kit < images < play < shell. Sound rests on the platform alone and only
# the shell reads it. The layout's header is read by play and the shell; its values are chosen
# when a program is linked. Fails naming every include that reaches past its layer.
set -euo pipefail
root="$1"
declare -A below=(
  [platform]=''
  [layout]=''
  [kit]='platform'
  [images]='platform kit'
  [sound]='platform'
  [play]='platform kit images layout'
  [shell]='platform kit images play sound layout'
)
status=0
for folder in platform layout kit images sound play shell; do
  [ -d "$root/$folder" ] || continue
  while IFS=: read -r file line text; do
    [[ "$text" =~ \"([^/\"]+)/[^\"]*\" ]] || continue
    layer="${BASH_REMATCH[1]}"
    if [ "$layer" != "$folder" ] && ! [[ " ${below[$folder]} " == *" $layer "* ]]; then
      echo "$file:$line: $folder reaches past its layer: ${text#*#}"
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s*"' "$root/$folder" --include='*.h' --include='*.cpp' || true)
done
exit $status
