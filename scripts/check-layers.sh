#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own:
# plugin -> pages -> widgets -> engine -> core, with resources/ beside widgets.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

allowed() {
    case "$1" in
        core)      echo "core" ;;
        engine)    echo "core engine" ;;
        resources) echo "core resources" ;;
        widgets)   echo "core engine resources widgets" ;;
        pages)     echo "core engine resources widgets pages" ;;
        plugin)    echo "core engine resources widgets pages plugin" ;;
    esac
}

status=0
for layer in core engine resources widgets pages plugin; do
    [ -d "$layer" ] || continue
    ok=" $(allowed "$layer") "
    while IFS=: read -r file line include; do
        target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$include")
        case "$target" in core|engine|resources|widgets|pages|plugin|testhost|tests) ;; *) continue ;; esac
        if [[ "$ok" != *" $target "* ]]; then
            echo "$file:$line: $layer/ includes $target/: $include"
            status=1
        fi
    done < <(grep -rnE '#include "[a-z]+/' "$layer" --include='*.h' --include='*.cpp' | grep -v '^resources/generator/' || true)
done
exit $status
