# Installs the Debian packages named in its arguments that are not installed yet; with all of them
# present it touches nothing, so a second run stays offline and quick.
install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the program needs.
# (Qt's SVG module renders the icon's sizes at build time and SVG pictures in the checker, whose
# WebP pictures Qt's image format plugins read, and zlib inflates gzipped SVG; zopfli deflates shrunk PNG pictures at its best. Qt's translations give
# its dialogs and menus the desktop's language; Qt's linguist tools, with their CMake rules in
# qt6-tools-dev, compile the program's own English translation. Metafiles name Arial, Times New
# Roman, Courier New and Symbol: Liberation's faces have their metrics, URW's a symbol-encoded Symbol.)
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins qt6-svg-dev qt6-image-formats-plugins qt6-translations-l10n qt6-l10n-tools qt6-tools-dev libgl-dev libjpeg62-turbo-dev zlib1g-dev libzopfli-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-wqy-microhei fonts-liberation2 fonts-urw-base35 xdg-utils)
# What the tests need besides: the sanitizer build, the virtual display of the smoke test, the
# session and accessibility buses that assistive tools read the window through, and the desktop's
# validators of the installed menu entry and metadata, and of the manual page (groff, lexgrog).
TEST_PACKAGES=(clang libclang-rt-14-dev xvfb xdotool dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  desktop-file-utils appstream man-db)

# What making the Debian package needs besides: dpkg-shlibdeps for its dependencies, file for CPack
# to find the programs among the files, lintian to check the package.
PACKAGE_PACKAGES=(dpkg-dev file lintian)

# Configures a build folder once and then only rebuilds what changed.
build() {
  local folder=$1
  shift
  [ -f "$folder/build.ninja" ] || cmake -S . -B "$folder" -G Ninja "$@"
  cmake --build "$folder"
}
