#!/bin/sh
# Installs what is needed, builds the suite for release with Debian's
# hardening flags, and writes its Debian package
#     build/package/tervanel_<version>_<arch>.deb
# checked by lintian (no error allowed), appstreamcli and
# desktop-file-validate.  Install it with
#     apt install ./build/package/tervanel_<version>_<arch>.deb
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh lintian

# the flags Debian builds its own packages with (hardening included)
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
./scripts/build.sh build/package-tree -DCMAKE_BUILD_TYPE=Release -DTERVAN_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_STRIP="$PWD/packaging/debstrip.sh" $launcher

rm -f build/package/tervanel_*.deb
cpack --config build/package-tree/CPackConfig.cmake -B build/package
deb="$(ls build/package/tervanel_*.deb)"

# what a Debian system checks of a package and its desktop files
echo "package.sh: lintian $deb"
lintian --fail-on error --display-info "$deb"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
for f in "$scratch"/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$f"
done
desktop-file-validate "$scratch"/usr/share/applications/*.desktop
echo "package.sh: $deb"
