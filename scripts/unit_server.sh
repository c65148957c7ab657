# shellcheck shell=bash
# Runs the installed quiz-server as its systemd unit would: the unit's
# ExecStartPre= and ExecStart= lines under its User=, Group= and UMask=, with
# no new privileges, since CI's machines run no systemd. Sourced by the
# install and upgrade checks.
#
#   unit_server_start WORK   starts it; sets unit_server_pid and
#                            unit_server_url (stdout and stderr in WORK)
#   unit_server_stop WORK    SIGTERM, then checks its clean stop
#   unit_server_as_user CMD  runs a command as the unit's user

unit_file=/lib/systemd/system/quiz-server.service
unit_server_pid=
unit_server_url=

unit_value() {
    sed -n "s/^$1=//p" "$unit_file"
}

# Replaces the calling (sub)shell, so a background one's pid is the program's.
unit_server_exec() {
    umask "$(unit_value UMask)"
    exec setpriv --reuid="$(unit_value User)" --regid="$(unit_value Group)" --init-groups \
        --no-new-privs -- "$@"
}

unit_server_as_user() {
    (unit_server_exec "$@")
}

unit_server_start() {
    local work=$1 start_pre start
    # The unit's command lines hold no quotes, so the shell's word splitting
    # reads them as systemd does.
    read -r -a start_pre <<<"$(unit_value ExecStartPre)"
    read -r -a start <<<"$(unit_value ExecStart)"
    (unit_server_exec "${start_pre[@]}")
    (unit_server_exec "${start[@]}") >"$work/server.out" 2>"$work/server.err" &
    unit_server_pid=$!
    unit_server_url=
    for _ in $(seq 400); do
        unit_server_url=$(sed -n 's/^quiz-server listening on //p' "$work/server.out")
        [ -n "$unit_server_url" ] && break
        kill -0 "$unit_server_pid" 2>/dev/null || break
        sleep 0.025
    done
    if [ -z "$unit_server_url" ]; then
        cat "$work/server.err" >&2
        echo "the installed server did not start" >&2
        return 1
    fi
}

unit_server_stop() {
    local work=$1 status=0
    kill -TERM "$unit_server_pid"
    wait "$unit_server_pid" || status=$?
    unit_server_pid=
    if [ "$status" -ne 0 ] || ! grep -q '^quiz-server: stopping on SIGTERM$' "$work/server.err"; then
        cat "$work/server.err" >&2
        echo "the installed server did not stop cleanly (status $status)" >&2
        return 1
    fi
}

# For a trap: stops a server still running, whatever its state.
unit_server_kill() {
    if [ -n "$unit_server_pid" ]; then
        kill -TERM "$unit_server_pid" 2>/dev/null || true
        wait "$unit_server_pid" 2>/dev/null || true
        unit_server_pid=
    fi
}
