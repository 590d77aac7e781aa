#!/usr/bin/env bash
# The Debian package as a site gets it: built with cpack from BUILD_DIR, unpacked with
# dpkg -x into a temporary tree (nothing is installed), checked for its contents and its
# dependencies, and its program run from there to create a first installation.
# Usage: tests/package/check_package.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tomamuestras-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$work"/out/*.deb)
((${#debs[@]} == 1)) && [[ -f "${debs[0]}" ]] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Run-time packages only: no headers, no build or test tools; each one known to this system.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ -n "$depends" ]] || fail "no Depends field"
while read -r name; do
    [[ -n "$name" ]] || continue
    case $name in
    *-dev | cmake | ninja-build | g++ | gcc | pkg-config | libgtest* | libgmock* | libbenchmark* | \
        poppler-utils | zbar-tools | xvfb | imagemagick | python3*)
        fail "build or test package among the dependencies: $name" ;;
    esac
    dpkg-query -W -f='${Status}\n' "$name" 2>/dev/null | grep -q 'install ok installed' ||
        fail "dependency $name is not an installed package of this system"
done < <(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//')
for needed in libfbclient2 libqt6widgets6 libqt6printsupport6 firebird3.0-server-core libcups2; do
    grep -qw "$needed" <<<"$depends" || fail "$needed missing from Depends"
done

root=$work/root
dpkg -x "$deb" "$root"
program=$root/usr/bin/tomamuestras
[[ -x "$program" ]] || fail "no usr/bin/tomamuestras"
desktop=$root/usr/share/applications/tomamuestras.desktop
[[ -f "$desktop" ]] || fail "no desktop entry"
grep -qx 'Exec=tomamuestras' "$desktop" || fail "desktop entry does not run tomamuestras"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "no icon $icon.svg"
# The databases come from the scripts inside the program: no loose copies to drift apart.
[[ ! -e "$root/usr/share/tomamuestras" ]] || fail "unused files under /usr/share/tomamuestras"
for doc in usr/share/man/man1/tomamuestras.1.gz usr/share/doc/tomamuestras/copyright \
    usr/share/doc/tomamuestras/changelog.gz; do
    [[ -s "$root/$doc" ]] || fail "no $doc"
done
zcat "$root/usr/share/man/man1/tomamuestras.1.gz" | grep -q 'unir\\-instalacion' ||
    fail "the manual page lacks --unir-instalacion"
# The desk users' group is made when the package is configured.
dpkg-deb -e "$deb" "$work/control"
grep -q 'addgroup --system --quiet tomamuestras' "$work/control/postinst" || fail "postinst makes no group"

# Debian's own checks: no error and no warning.
if ! lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian"
fi
echo "lintian: $(wc -l <"$work/lintian.log") remarks below warnings"
# Every library the program links is found on this system.
if ldd "$program" | grep -q 'not found'; then
    ldd "$program" >&2
    fail "unresolved libraries"
fi

# A site's first installation, made by the unpacked program. The registry stand-in goes to a
# file of the test: nothing is written under /etc.
site=$work/site
export TEVANOR_REGISTRY=$work/registry.ini
export QT_QPA_PLATFORM=offscreen
(cd "$work" && "$program" --init-installation "$site" --grupo "$(id -g)") || fail "--init-installation failed"
for f in datos/general.fdb datos/001/zentavo.fdb sop/zentavo.fdb SERVIDORES.cfg; do
    [[ -s "$site/$f" ]] || fail "the installation lacks $f"
done
[[ -f "$site/impresoras.cfg" && ! -s "$site/impresoras.cfg" ]] || fail "impresoras.cfg should start without mappings"
[[ -d "$site/bloqueos" ]] || fail "the installation has no lock folder"
grep -q "^Directorio=$site\$" "$TEVANOR_REGISTRY" || fail "registry does not name the installation folder"
users=$(echo "select count(*) from usuario;" |
    isql-fb -q -user SYSDBA "$site/datos/general.fdb" | tr -dc '0-9')
((users > 0)) || fail "no users in the new general database"
# A second run must not overwrite it.
if "$program" --init-installation "$site" --grupo "$(id -g)" 2>"$work/again.err"; then
    fail "--init-installation overwrote an existing installation"
fi
grep -q 'Ya existe una instalación' "$work/again.err" || fail "unexpected message: $(cat "$work/again.err")"
echo "package: unpacked program created an installation with $users users"
