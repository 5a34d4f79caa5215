#!/bin/sh
# Two builds of the offset engine ring for ring: offset_region_bench's
# digests of the same outlines, grown and shrunk, from each build. The small
# growths make, at a million vertices, union edges that run past the bands'
# first reach. Where the rings differ only in order (both builds print the
# digest taken in no order), the case is reported as the same set in another
# order.
#   bench/offset_region_compare.sh OLD_BENCH NEW_BENCH [vertices ...]
# Each bench loads the engine from its own build folder's libraries: a copied
# bench runs that folder's current engine, not the one it was built with.
set -e
old=$1 new=$2
shift 2
counts=${*:-20000 50000 100000 300000 1000000}
status=0
ordered() { echo "$1" | sed 's/, set [0-9a-f]*//'; }
unordered() { echo "$1" | sed -n 's/.*, set \([0-9a-f]*\).*/\1/p'; }
for d in 10000000 1000000 -3000000 300000 100000; do
    for n in $counts; do
        a=$("$old" "$n" --distance "$d" | sed 's/, [0-9.]* s processor.*//')
        b=$("$new" "$n" --distance "$d" | sed 's/, [0-9.]* s processor.*//')
        if [ "$(ordered "$a")" = "$(ordered "$b")" ]; then
            echo "same:    $b"
        elif [ -n "$(unordered "$a")" ] && [ "$(unordered "$a")" = "$(unordered "$b")" ]; then
            echo "same set, other order: $a | $b"
        else
            echo "DIFFERS: $a | $b"
            status=1
        fi
    done
done
exit $status
