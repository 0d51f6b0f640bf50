#!/usr/bin/env bash
# Installs what is missing, builds the program for /usr in a Release folder of its own, without the
# tests, and makes its Debian package, build/tessaly_<version>_<arch>.deb, which lintian checks.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
# Debian's own compiler and linker flags, all its hardening included: the stack protector, checked
# string and memory calls, relocations read-only and bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  build build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTESSALY_TESTS=OFF
rm -f build/tessaly_*.deb
(cd build/package && cpack -G DEB)
mv build/package/tessaly_*.deb build/
lintian --info build/tessaly_*.deb
# The command on the path is the install step's link, which CPack's staging has to carry over.
dpkg-deb -c build/tessaly_*.deb | grep ' \./usr/bin/tessaly -> \.\./lib/tessaly/tessaly$' >/dev/null \
  || { echo "the package lacks the link /usr/bin/tessaly"; exit 1; }
