# Private apt states. They fetch what the system must not install (sources, i386 packages, packages
# of the next release), checked against Debian's signed indexes, and leave the system as it is.

# The address from which this machine takes SUITE; nothing when it takes none.
mirror_of() {
  apt-get indextargets --no-release-info --format '$(RELEASE) $(REPO_URI)' |
    awk -v suite="$1" '$1 == suite && !found++ { print $2 }'
}

# apt_state DIR ARCHITECTURE deb|deb-src SUITE: makes an empty state and reads its indexes.
apt_state() {
  local dir=$1 architecture=$2 kind=$3 suite=$4 main security
  local options='[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]'
  main=$(mirror_of bookworm)
  security=$(mirror_of bookworm-security)
  [[ -n $main ]] || die "apt has no source for Debian 12 (bookworm)"

  rm -rf "$dir"
  mkdir -p "$dir"/{lists/partial,cache/archives/partial,none}
  touch "$dir/status"
  echo "$kind $options $main $suite main" >"$dir/sources.list"
  if [[ $suite == bookworm && -n $security ]]; then
    echo "$kind $options $security bookworm-security main" >>"$dir/sources.list"
  fi
  cat >"$dir/apt.conf" <<CONF
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "$dir/none";
Dir::State::Lists "$dir/lists";
Dir::State::Status "$dir/status";
Dir::Cache "$dir/cache";
APT::Architecture "$architecture";
#clear APT::Architectures;
APT::Architectures { "$architecture"; };
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
APT::Sandbox::User "$(id -un)";
Acquire::Retries "3";
Debug::NoLocking "true";
CONF
  private_apt "$dir" update --error-on=any
}

# private_apt DIR ARGUMENTS...
private_apt() {
  apt-get -q -c "$1/apt.conf" "${@:2}"
}
