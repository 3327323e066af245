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
# wine64, wine32:i386: run the tests and the 32-bit NSIS installer; xvfb, xauth: the window's tests and screenshots;
# openbox: the window manager of the tests' screen.
# nsis: the installer; zip: the zip; dpkg-dev: apt-get source unpacks with it; qttranslations5-l10n: Qt's Chinese.
OXL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 wine32:i386 nsis zip dpkg-dev xvfb
  xauth openbox qttranslations5-l10n)

# Wine in a prefix of the Windows build's own, quiet, without the Mono and Gecko installers' questions, finding Qt's
# and mingw-w64's DLLs. Wine passes the variables named WINE<NAME> on as <NAME>: that is how QT_QPA_PLATFORM and PATH
# reach the programs (it drops the QT_ variables themselves). The programs run on Qt's windows platform.
oxl_wine_env() {
  export WINEPREFIX="${OXL_WINEPREFIX:-$OXL_WINDOWS_BUILD/wineprefix}"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  [ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1
  local runtime threads
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  threads=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
  WINEPATH="$(winepath -w "$OXL_QT_PREFIX/bin");$(winepath -w "$runtime");$(winepath -w "$threads")"
  export WINEPATH
  export WINEQT_QPA_PLATFORM=windows
  WINEQT_PLUGIN_PATH=$(winepath -w "$OXL_QT_PREFIX/plugins")
  export WINEQT_PLUGIN_PATH
}
