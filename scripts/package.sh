#!/bin/sh
# Builds the Debian package build/package/vantor_<version>_<arch>.deb on a fresh Debian 12
# machine: the release build with Debian's hardening flags, CPack, then lintian. Prints the
# package's path on the last line.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2

# The compiler and linker flags that Debian builds its own packages with, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake --preset package -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build --preset package >&2

rm -f build/package/vantor_*.deb
(cd build/package && cpack -G DEB >&2)
deb=$(ls build/package/vantor_*.deb)

# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --display-info "$deb" >&2
echo "$deb"
