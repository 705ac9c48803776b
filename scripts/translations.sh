#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The game's message catalogue, from the texts the sources wrap in _(), N_(), ngettext()
# and CountWord().
#   translations.sh pot   SRC   writes SRC/po/qublo.pot and merges it into every SRC/po/*.po
#   translations.sh check SRC   fails when po/qublo.pot is not what the sources give, or when
#                               a .po leaves a text of it untranslated (or fuzzy)
set -euo pipefail

mode=$1
src=$(cd "$2" && pwd)

# The titles of the shipped levels ("// Titel: ..." on a level file's first line), which
# the level lists show.
level_titles() {
    printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n'
    for file in $(cd "$src" && find Data/Levels -name '*.txt' | LC_ALL=C sort); do
        title=$(sed -n '1s|^//[/ \t]*Titel:[ \t]*||p' "$src/$file" | sed 's/[ \t\r]*$//')
        if [ -n "$title" ]; then
            printf '\n#: %s\nmsgid "%s"\nmsgstr ""\n' "$file" "$title"
        fi
    done
}

extract() {
    (cd "$src" && find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort) |
        xgettext --directory="$src" --files-from=- --output="$1" --language=C++ --from-code=UTF-8 \
            --keyword=_ --keyword=N_ --keyword=CountWord:2,3 --add-location=file --sort-by-file \
            --package-name=qublo --msgid-bugs-address=maintainers@users.noreply.c-seed-4cf8d2f0.example \
            --copyright-holder="The QUBLO 2.0 developers"
    level_titles >"$tmp/titles.po"
    msgcat --use-first --output-file="$1" "$1" "$tmp/titles.po"
    # The template's licence, in place of xgettext's placeholder lines.
    sed -i -e '1,4d' "$1"
    # REUSE-IgnoreStart
    sed -i -e '1i # SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers\n# SPDX-License-Identifier: GPL-3.0-or-later\n# The texts of QUBLO 2.0, German, as the sources and level titles give them (translations.sh pot).' "$1"
    # REUSE-IgnoreEnd
}

# The message ids (and plural ids) of a catalogue, one a line.
ids() {
    msgcat --no-wrap --sort-output --no-location "$1" | grep -E '^msgid(_plural)? '
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

case $mode in
pot)
    extract "$tmp/qublo.pot"
    cp "$tmp/qublo.pot" "$src/po/qublo.pot"
    for po in "$src"/po/*.po; do
        msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" "$src/po/qublo.pot"
    done
    ;;
check)
    extract "$tmp/qublo.pot"
    if ! diff <(ids "$src/po/qublo.pot") <(ids "$tmp/qublo.pot") >"$tmp/diff"; then
        echo "po/qublo.pot is out of date (cmake --build build --target qublo-pot):"
        cat "$tmp/diff"
        exit 1
    fi
    for po in "$src"/po/*.po; do
        # Untranslated and fuzzy texts count as missing.
        msgcmp "$po" "$tmp/qublo.pot"
        msgfmt --check --output-file=/dev/null "$po"
        # The game's bitmap fonts draw one byte a character: printable ASCII only.
        if msgcat --no-wrap "$po" | grep -E '^msgstr' | LC_ALL=C grep -n '[^ -~]'; then
            echo "$(basename "$po"): a translation holds a character the fonts cannot draw"
            exit 1
        fi
        echo "$(basename "$po"): every text of qublo.pot translated"
    done
    ;;
*)
    echo "usage: translations.sh pot|check SRC" >&2
    exit 2
    ;;
esac
