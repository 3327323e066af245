# Sourced by every script of tools/: installs the Debian packages the build needs when one is missing.
# Runs apt-get only when something is absent, so a prepared machine starts at once.
oxl_install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # apt and dpkg tell every package they unpack and set up even with -qq: their words go to a log that is shown
  # only when the install fails.
  local log
  log=$(mktemp)
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
    -o Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# qttools5-dev, qttools5-dev-tools: CMake's Qt5LinguistTools and lrelease, which make the English translation.
# file: CPack's Debian generator finds the programs' libraries with it (tools/package).
# strace: tests/cli/export.sh delivers a signal in the middle of an export's write with it.
# fonts-dejavu-core, fonts-wqy-microhei: the two families the window's layout tests measure with.
# qttranslations5-l10n: Qt's own Chinese texts, which the Chinese window loads (and its test checks).
# help2man: the manual pages, made from the programs' --help at build time.
# xvfb, xauth, openbox, x11-utils: the window under a real X server and window manager, checked with xwininfo and
# xprop (tests/gui/windowmanager.sh).
OXL_BUILD_PACKAGES=(build-essential cmake qtbase5-dev qtbase5-dev-tools libqt5xml5 libpugixml-dev
  qttools5-dev qttools5-dev-tools libbenchmark-dev file strace fonts-dejavu-core fonts-wqy-microhei
  qttranslations5-l10n help2man xvfb xauth openbox x11-utils)
