#!/bin/sh
# Runs the snapshot service's command as systemd would (its environment file read, a fake HOME)
# and checks the dated archive, the pruning to the newest N and that failures delete nothing, and
# the recording into the history store.
# Usage: test_snapshot_service.sh SERVICE_FILE
set -eu
service=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...
    what=$1
    shift
    if ! "$@"; then
        echo "FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}

command=$(sed -n 's/^ExecStart=//p' "$service")
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME FSCOPE_SNAPSHOT_KEEP FSCOPE_SNAPSHOT_SOURCE FSCOPE_SNAPSHOT_DIR \
    FSCOPE_HISTORY_STORE FSCOPE_HISTORY_KEEP
mkdir -p "$HOME/.config/Folioscope" "$HOME/Documents"
echo "some text" >"$HOME/Documents/a.txt"
snapshots="$HOME/.local/share/Folioscope/snapshots"
mkdir -p "$snapshots"
for day in 2000-01-01 2000-01-02 2000-01-03 2000-01-04; do echo old >"$snapshots/$day.mxf"; done
for other in notes.txt 2000-01-01.mxf.bak keep-me.mxf; do echo other >"$snapshots/$other"; done

# The settings as the service reads them: EnvironmentFile=-%E/Folioscope/snapshot.env.
env_file="$HOME/.config/Folioscope/snapshot.env"
run_service() {
    (
        set -a
        [ ! -f "$env_file" ] || . "$env_file"
        $command
    ) 2>"$work/stderr"
}
listing() { (cd "$snapshots" && ls | tr '\n' ' '); }

echo "FSCOPE_SNAPSHOT_KEEP=3" >"$env_file"
before=$(date +%F)
check "the service succeeds" run_service
today=$(date +%F)
[ -f "$snapshots/$today.mxf" ] || today=$before
check "today's archive is a ZIP file" sh -c "head -c 4 '$snapshots/$today.mxf' | grep -q '^PK'"
expected="2000-01-01.mxf.bak 2000-01-03.mxf 2000-01-04.mxf $today.mxf keep-me.mxf notes.txt "
check "only the newest 3 dated archives remain: $(listing)" test "$(listing)" = "$expected"

check "a second run the same day replaces that day's archive" run_service
check "still the newest 3 after a second run: $(listing)" test "$(listing)" = "$expected"

# Failures keep every snapshot: a folder that holds nothing, and counts that are not allowed.
printf 'FSCOPE_SNAPSHOT_KEEP=1\nFSCOPE_SNAPSHOT_SOURCE=%s\n' "$work/missing" >"$env_file"
if run_service; then check "a failed snapshot fails the service" false; fi
check "a failed snapshot deletes nothing: $(listing)" test "$(listing)" = "$expected"
for keep in 0 00 -1 abc 1x 12345678901234567890; do
    echo "FSCOPE_SNAPSHOT_KEEP=$keep" >"$env_file"
    if run_service; then check "KEEP=$keep is refused" false; fi
    check "KEEP=$keep names the setting" grep -q FSCOPE_SNAPSHOT_KEEP "$work/stderr"
    check "KEEP=$keep deletes nothing: $(listing)" test "$(listing)" = "$expected"
done

# Without settings: the home folder into the default folder, 14 kept.
rm "$env_file"
check "the defaults work" run_service
check "the defaults keep all 3: $(listing)" test "$(listing)" = "$expected"

# Counts are decimal, also with leading zeros (the shell's arithmetic would read 010 as 8).
for day in 01 02 03 04 05 06 07 08 09 10 11 12; do echo old >"$snapshots/2001-01-$day.mxf"; done
dated() {
    (cd "$snapshots" && ls -d [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9].mxf | wc -l | tr -d ' ')
}
for keep in 010:10 08:8; do
    echo "FSCOPE_SNAPSHOT_KEEP=${keep%:*}" >"$env_file"
    check "KEEP=${keep%:*} succeeds" run_service
    check "KEEP=${keep%:*} keeps ${keep#*:}: $(listing)" test "$(dated)" = "${keep#*:}"
done

# The snapshot just taken stays even when another is named by a date still to come. Temporary
# files that killed saves of our archives left (named as fscopecmd names them) go once they are
# a day old; other hidden files and recent temporary files stay.
echo future >"$snapshots/2999-12-31.mxf"
stale="$snapshots/.2001-01-02.mxf.fscope-abcdefghij.tmp"
recent="$snapshots/.2001-01-03.mxf.fscope-0123456789.tmp"
foreign="$snapshots/.notes.txt.fscope-abcdefghij.tmp"
for f in "$stale" "$recent" "$foreign"; do echo partial >"$f"; done
touch -d '2 days ago' "$stale" "$foreign"
echo "FSCOPE_SNAPSHOT_KEEP=1" >"$env_file"
check "KEEP=1 with a future date succeeds" run_service
expected="2000-01-01.mxf.bak $today.mxf keep-me.mxf notes.txt "
check "KEEP=1 keeps the snapshot just taken: $(listing)" test "$(listing)" = "$expected"
check "a stale temporary file is removed" test ! -e "$stale"
check "a recent temporary file stays" test -e "$recent"
check "another hidden file stays" test -e "$foreign"

# Entries named like archives that are no regular files are left alone, without failing.
mkdir "$snapshots/2000-01-00.mxf"
ln -s "$snapshots/notes.txt" "$snapshots/2000-01-02.mxf"
check "a folder named like an archive does not fail the run" run_service
expected="2000-01-00.mxf 2000-01-01.mxf.bak 2000-01-02.mxf $today.mxf keep-me.mxf notes.txt "
check "it and a link named like an archive stay: $(listing)" test "$(listing)" = "$expected"

# Each snapshot is recorded into the history as well: the default store, another file, none.
script=$(printf '%s\n' $command | head -n 1)
fscopecmd=$(sed -n 's|^"\(.*/fscopecmd\)" /S .*|\1|p' "$script")
history="$HOME/.local/share/Folioscope/history.db"
recorded() { "$fscopecmd" /HG "$HOME" "$@" | grep -c '^[0-9]'; }
check "the runs so far are in the default history" test "$(recorded)" -ge 1
rm -f "$history"*
printf 'FSCOPE_HISTORY_STORE=%s\n' "$work/other.db" >"$env_file"
check "a run with another store succeeds" run_service
check "it is recorded there" test "$(recorded "$work/other.db")" = 1
check "and not in the default store" test ! -e "$history"
echo "FSCOPE_HISTORY_STORE=off" >"$env_file"
check "a run without history succeeds" run_service
check "nothing more is recorded" test "$(recorded "$work/other.db")" = 1
# A store that cannot be written fails the run, keeps the archive and says so.
rm "$snapshots/$today.mxf"
printf 'FSCOPE_HISTORY_STORE=%s\n' "$work/missing/h.db" >"$env_file"
if run_service; then check "a failed recording fails the service" false; fi
check "the archive stays when the recording fails" test -f "$snapshots/$today.mxf"
check "the journal says the archive is kept" grep -q "not recorded in the history.*kept" \
    "$work/stderr"
for plan in 14 a,b 14,365,1 ,365; do
    echo "FSCOPE_HISTORY_KEEP=$plan" >"$env_file"
    if run_service; then check "HISTORY_KEEP=$plan is refused" false; fi
    check "HISTORY_KEEP=$plan names the setting" grep -q FSCOPE_HISTORY_KEEP "$work/stderr"
done

[ "$failures" -eq 0 ] || exit 1
echo "snapshot service: all checks passed"
