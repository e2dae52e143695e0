#!/usr/bin/env bash
# The game's code above the platform seam includes only the C++ standard library (whose
# headers have no suffix), libpng and zlib in the kit, and the project's own headers; never a
# backend's, nor what the backends share (platform/common/). Fails naming every other include.
set -euo pipefail
root="$1"
status=0
for folder in kit layout images shell play sound; do
  [ -d "$root/$folder" ] || continue
  allowed='^$'
  [ "$folder" = kit ] && allowed='^(png\.h|zlib\.h)$'
  while IFS=: read -r file line text; do
    if [[ "$text" =~ \<([^>]+)\> ]]; then
      header="${BASH_REMATCH[1]}"
      if [[ "$header" == *.* || "$header" == */* ]] && ! [[ "$header" =~ $allowed ]]; then
        echo "$file:$line: system header above the platform seam: <$header>"
        status=1
      fi
    elif [[ "$text" =~ \"([^\"]+)\" ]]; then
      header="${BASH_REMATCH[1]}"
      if ! [[ "$header" =~ ^(kit|layout|images|shell|play|sound|platform)/ ]] ||
         [[ "$header" =~ ^platform/(sdl|test|common)/ ]]; then
        echo "$file:$line: header from below the platform seam: \"$header\""
        status=1
      fi
    fi
  done < <(grep -rnE '^\s*#\s*include' "$root/$folder" --include='*.h' --include='*.cpp' || true)
done
exit $status
