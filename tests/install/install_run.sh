#!/usr/bin/env bash
# install_run.sh BUILD APP_ID GAMESDIR GAMEDATADIR
set -u
build=$1 app=$2 games=$3 data=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$1"; then echo "FAILED: $2"; fail=1; fi; }

root=$tmp/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/install.log" || {
  cat "$tmp/install.log"; echo "FAILED: cmake --install"; exit 1; }
u=$root/usr
for f in "$games/dorno7" "$games/SendException"; do
  check "[ -x '$u/$f' ]" "$f installed and executable"
done
for f in "$data/resource.res" "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" \
         "share/man/man6/dorno7.6"; do
  check "[ -s '$u/$f' ]" "$f installed"
done
for s in 16 24 32 48 64 128 256; do
  png=$u/share/icons/hicolor/${s}x${s}/apps/$app.png
  # The PNG header's width and height.
  check "[ \"\$(od -An -tx1 -j16 -N8 '$png' 2>/dev/null | tr -d ' \n')\" = \"$(printf '%08x%08x' $s $s)\" ]" \
    "icon ${s}x${s} is a ${s}x${s} PNG"
done
check "[ ! -e '$u/bin/tgpack' ]" "the authors' tools are not installed by default"
DESTDIR=$root cmake --install "$build" --prefix /usr --component authors >/dev/null
for t in tgpack tgdump tgpic; do
  check "[ -x '$u/bin/$t' ]" "bin/$t installed by the authors component"
done

# Started from a folder without data, the game finds the installed folder.
mkdir -p "$tmp/elsewhere" "$tmp/user"
(cd "$tmp/elsewhere" && "$u/$games/dorno7" --windowed --user-dir "$tmp/user" --frames 5 \
   --screenshot "$tmp/shot.png" </dev/null >"$tmp/run.log" 2>&1)
code=$?
check "[ $code -eq 0 ]" "installed dorno7 exits 0 (got $code: $(tail -3 "$tmp/run.log"))"
check "[ \"\$(od -An -tx1 -N4 '$tmp/shot.png' 2>/dev/null | tr -d ' \n')\" = 89504e47 ]" \
  "the installed game wrote its screenshot as a PNG"

# A lone executable with no data anywhere names the places it tried.
mkdir -p "$tmp/lone/bin"
cp "$u/$games/dorno7" "$tmp/lone/bin/"
(cd "$tmp/lone" && ./bin/dorno7 --windowed --user-dir "$tmp/user" </dev/null >"$tmp/lone.log" 2>&1)
code=$?
check "[ $code -eq 1 ]" "no data: exit code 1 (got $code)"
check "grep -qF 'No game data' '$tmp/lone.log'" "no data: the error says so"
check "grep -qF '$tmp/lone,' '$tmp/lone.log'" "no data: the current folder is named"
lone_data=$(realpath -m "$tmp/lone/bin/$(realpath -m --relative-to="/usr/$games" "/usr/$data")")
check "grep -qF '$lone_data' '$tmp/lone.log'" "no data: the installed place $lone_data is named"
[ $fail -eq 0 ] || { echo "--- lone run:"; cat "$tmp/lone.log"; }
exit $fail
