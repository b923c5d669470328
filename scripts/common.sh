# Shared by ./play and ./check; expects the project's root as the working directory.

# install_packages play|check: installs what scripts/packages.txt lists for that command and is missing.
install_packages() {
  local wanted missing=() package installed
  if [ "$1" = play ]; then wanted=$(sed '/^\[check\]/,$d' scripts/packages.txt); else wanted=$(<scripts/packages.txt); fi
  wanted=$(grep -v '^[#[]' <<<"$wanted")
  if ! command -v dpkg-query >/dev/null; then
    [ -d build ] || printf 'This is not Debian. Install the equivalents of these packages:\n%s\n' "$(xargs <<<"$wanted")" >&2
    return 0
  fi
  installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p')
  for package in $wanted; do grep -qxF "$package" <<<"$installed" || missing+=("$package"); done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]: with as many jobs as TARNMAIN_JOBS says, or one for each core. The first configuring talks
# into build/PRESET/configure.log, which is shown when it fails; the build shows its progress.
build() {
  local preset=$1 log
  shift
  if [ ! -f "build/$preset/build.ninja" ]; then
    log=build/$preset/configure.log
    mkdir -p "build/$preset"
    if ! cmake --preset "$preset" >"$log" 2>&1; then
      cat "$log" >&2
      echo "Configuring the $preset build failed (the log above is $log)" >&2
      return 1
    fi
  fi
  # From inside the build folder, so that ninja does not say which folder it enters.
  (cd "build/$preset" && ninja -j "${TARNMAIN_JOBS:-$(nproc)}" "$@")
}

# tidy_keys BUILD_DIR: "KEY FILE" for each of the project's source files in that build's compile commands (see
# tidy_changed).
tidy_keys() {
  local config up includes
  config=$(sha1sum .clang-tidy | cut -c1-12)
  up=$(realpath --relative-to="$1" .)/
  # "SOURCE HEADER..." for each object that the dependency log knows, with the project's own files, from its root.
  includes=$({ [ -f "$1/build.ninja" ] && ninja -C "$1" -t deps 2>/dev/null; } | awk -v up="$up" '
    /^[^ ]/ { if (line != "") print line; line = ""; first = 1; next }
    {
      path = $1; source = first; first = 0
      if (index(path, up) != 1) next
      path = substr(path, length(up) + 1)
      if (path ~ /^build\//) next
      if (source) line = path; else if (line != "") line = line " " path
    }
    END { if (line != "") print line }' || true)
  sed -n "s|^ *\"file\": \"$PWD/\(.*\)\",*$|\1|p" "$1/compile_commands.json" | grep -v '^build/' | sort -u |
    awk 'FILENAME == ARGV[1] { headers[$1] = headers[$1] substr($0, length($1) + 1); next }
         { print $0 "\t" headers[$0] }' <(printf '%s\n' "$includes") - |
    while IFS=$'\t' read -r file headers; do
      [ -f "$file" ] || continue
      # shellcheck disable=SC2086
      echo "$({ sha1sum "$file" $headers 2>/dev/null || true; } | sha1sum | cut -c1-40)$config $file"
    done
}

# tidy_changed BUILD_DIR: clang-tidy, with the checks the project keeps (.clang-tidy), on each source file of that
# build's compile commands that changed since it last passed ($CLANG_TIDY names another program). A file's key, kept in
# build/checked/tidy-files once it passed, is one hash of the file, of the project's headers that the build's
# dependency log says it includes, and of .clang-tidy, so an unchanged file costs nothing and a changed header is
# looked at again through each file that includes it.
tidy_changed() {
  local record=build/checked/tidy-files files changed failed passed=0
  mkdir -p build/checked
  touch "$record"
  files=$(tidy_keys "$1")
  changed=$(grep -vxFf "$record" <<<"$files" | cut -d' ' -f2 || true)
  failed=$(mktemp)
  if [ -n "$changed" ]; then
    echo "$(wc -l <<<"$changed") files"
    # shellcheck disable=SC2016
    xargs -r -P "${TARNMAIN_JOBS:-$(nproc)}" -I{} sh -c '
      out=$("$0" -p "$1" --quiet --warnings-as-errors="*" --extra-arg=-Wno-unknown-warning-option "$2" 2>&1) && exit 0
      printf "%s\n" "$out" | grep -v "^[0-9]* warnings\( and [0-9]* errors\)\{0,1\} generated\.$"
      echo "$2" >>"$3"' "${CLANG_TIDY:-clang-tidy}" "$1" {} "$failed" <<<"$changed"
  fi
  awk -v failed="$failed" 'BEGIN { while ((getline line <failed) > 0) bad[line] = 1 } !($2 in bad)' <<<"$files" \
    >"$record"
  [ -s "$failed" ] || passed=1
  rm -f "$failed"
  [ "$passed" -eq 1 ]
}

# sources_hash [PATTERN...]: one hash of the contents of the tree's files (tracked and new, not ignored) that match;
# outside a git work tree a new value each time, so that every check runs.
sources_hash() {
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    date +%s%N
    return
  }
  git ls-files -z -c -o --exclude-standard -- "$@" | { xargs -0 -r sha1sum 2>/dev/null || true; } | sha1sum | cut -d' ' -f1
}

# unless_checked NAME HASH COMMAND...: runs the command unless it last passed on sources of that hash.
unless_checked() {
  local hash=$2 record="build/checked/$1"
  shift 2
  if [ -f "$record" ] && [ "$(<"$record")" = "$hash" ]; then
    echo "(unchanged since it last passed)"
    return 0
  fi
  rm -f "$record"
  "$@" || return
  mkdir -p build/checked
  echo "$hash" >"$record"
}
