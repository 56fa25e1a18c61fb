# Sourced by the scripts in tools/: installs the Debian packages given as
# arguments that are not installed yet (apt-get; sudo when not root).
install_missing() {
  local missing=() p
  for p in "$@"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# Generates the locale given as argument (for example ru_RU.UTF-8) when the
# system does not have it yet; the tests run the program under it. Needs
# localedef of the locales package. Does nothing, at once, when it is there.
generate_locale() {
  local name=$1
  local language=${name%%.*} charset=${name#*.}
  # locale -a writes ru_RU.utf8 for ru_RU.UTF-8.
  local listed
  listed="$language.$(echo "$charset" | tr '[:upper:]' '[:lower:]' | tr -d -)"
  if locale -a 2>/dev/null | grep -qx -e "$listed" -e "$name"; then
    return 0
  fi
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Generating the locale $name"
  $sudo localedef -i "$language" -f "$charset" "$name"
}

# The packages of tools/packages.txt, without comments and blank lines.
zelmar_packages() {
  sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$(dirname "${BASH_SOURCE[0]}")/packages.txt"
}
