# Sourced by tools/package-windows and tools/test-windows: where the Windows build and its cache live, and the
# Debian packages it needs beyond the Linux build's.
# The cache sits outside the clone, so that every clone on the machine (and every CI run) reuses one Qt build.
OXL_WINDOWS_CACHE=${OXL_WINDOWS_CACHE:-/var/cache/ostrel-xml-parser/mingw64}
OXL_QT_PREFIX="$OXL_WINDOWS_CACHE/qt-5.15.8"
OXL_PUGIXML_PREFIX="$OXL_WINDOWS_CACHE/pugixml"
OXL_WINDOWS_BUILD="$root/build-windows"
# The machine's cores are shared: the long Qt build takes at most eight of them.
OXL_WINDOWS_JOBS=$(($(nproc) < 8 ? $(nproc) : 8))
# g++-mingw-w64-x86-64-posix: the cross compiler with POSIX threads (std::thread, std::mutex).
# wine64, wine32:i386: run the tests and the 32-bit NSIS installer; xvfb, xauth: the window's tests and screenshots.
# nsis: the installer; zip: the zip; dpkg-dev: apt-get source unpacks with it.
OXL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 wine32:i386 nsis zip dpkg-dev xvfb
  xauth)
