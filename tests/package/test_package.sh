#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a built tree, checks its control fields and file list, and installs
# it into a throw-away root to see the files land.
#     test_package.sh <build folder> <version> <extra file the package must hold>...
set -euo pipefail

build=$1
version=$2
shift 2

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# Made as scripts/package.sh makes it, staged and written in a folder of its own.
bash "$(dirname "$0")/../../packaging/make-deb.sh" "$build" "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "making the package failed"; }

arch=$(dpkg --print-architecture)
deb="$work/out/tellamo_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tellamo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The dependencies come from the binaries: the C library and Qt's widgets at least.
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for library in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6; do
    grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
expected=(
    /usr/bin/tellamo
    /usr/share/applications/tellamo.desktop
    /usr/share/mime/packages/tellamo.xml
    /usr/share/metainfo/example.tellamo.tellamo.metainfo.xml
    /usr/share/icons/hicolor/256x256/apps/tellamo.png
    /usr/share/icons/hicolor/48x48/apps/tellamo.png
    /usr/share/icons/hicolor/scalable/apps/tellamo.svg
    /usr/share/icons/hicolor/16x16/mimetypes/application-x-tellamo.png
    /usr/share/icons/hicolor/32x32/mimetypes/application-x-tellamo.png
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-tellamo.svg
    /usr/share/doc/tellamo/copyright
    /usr/share/doc/tellamo/changelog.gz
    /usr/share/man/man1/tellamo.1.gz
    /usr/share/man/man1/tellamo-cli.1.gz
    /usr/share/bash-completion/completions/tellamo-cli
    /usr/share/zsh/vendor-completions/_tellamo-cli
    /usr/share/fish/vendor_completions.d/tellamo-cli.fish
    "$@"
)
for file in "${expected[@]}"; do
    grep -qxF "$file" "$work/contents" || { cat "$work/contents"; fail "the package lacks $file"; }
done
# The desktop's caches belong to the packages that own them; a package carrying them would clash.
if grep -E '/mime/(mime\.cache|globs2?|magic|types|aliases|subclasses)$|mimeinfo\.cache$|icon-theme\.cache$' \
    "$work/contents"; then
    fail "the package carries a desktop cache"
fi

# Debian's own checks, at their most demanding level: no error and no warning. The package is built
# outside Debian's tools, so the tags about the source package's own files do not apply.
lintian --pedantic --display-info --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^[EW]: ' "$work/lintian.log"; then
    cat "$work/lintian.log"
    fail "lintian reports errors or warnings"
fi

# The licence and the changes as Debian's formats have them.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tellamo/copyright >"$work/copyright"
head -n1 "$work/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$work/copyright" || fail "the copyright file names no GPL-3+ licence"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tellamo/changelog.gz | gzip -dc >"$work/changelog"
head -n1 "$work/changelog" | grep -q "^tellamo ($version) " || fail "the changelog's newest entry is not $version"

# An empty root of its own, installed into without root rights; the libraries it depends on live
# outside it.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$root/var/log"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-not-root --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
dpkg --root="$root" -s tellamo | grep -qx 'Status: install ok installed' || fail "not recorded as installed"
for file in "${expected[@]}"; do
    [ -f "$root$file" ] || fail "$file did not land"
done
[ -x "$root/usr/bin/tellamo" ] || fail "/usr/bin/tellamo is not executable"
# The installed, stripped program starts on this machine's libraries (/Register ends it at once).
mkdir -p "$work/home" && mkdir -m 700 "$work/runtime"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$root/usr/bin/tellamo" /Register ||
    fail "the installed program did not run"
# The manual pages render without complaint and tell the commands; the completion offers them.
for page in tellamo tellamo-cli; do
    out=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man $page warns: $out"
done
manual=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/tellamo-cli.1.gz" 2>/dev/null)
for word in list add check delete export import stats TELLAMO_FILE 'EXIT STATUS' dateDays 'a tab \t'; do
    grep -qF -- "$word" <<<"$manual" || fail "man tellamo-cli does not tell $word"
done
offered=$(bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" &&
    COMP_WORDS=(tellamo-cli ex) COMP_CWORD=1 COMP_LINE="tellamo-cli ex" COMP_POINT=14 && _tellamo_cli &&
    echo "${COMPREPLY[*]}" && COMP_WORDS=(tellamo-cli list f.tlq --format "") COMP_CWORD=4 &&
    COMP_LINE="tellamo-cli list f.tlq --format " COMP_POINT=${#COMP_LINE} && _tellamo_cli && echo "${COMPREPLY[*]}"' \
    sh "$root/usr/share/bash-completion/completions/tellamo-cli")
[ "$offered" = $'export\ntext tsv csv json markdown' ] || fail "bash completion offered: $offered"
echo "PASS: $(basename "$deb") holds $(wc -l <"$work/contents") entries and installs"
