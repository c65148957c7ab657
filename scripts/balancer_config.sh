#!/usr/bin/env bash
# Prints an HAProxy configuration that spreads the quiz server's requests
# over several `quiz-server serve` instances sharing one PostgreSQL database.
# deploy/haproxy/quiz-server.cfg is its output for three instances on one
# machine behind Debian's haproxy; the tests and the load scripts make theirs
# with it.
#
# Usage: scripts/balancer_config.sh [--fragment] [--tls PEM] FRONT STATS_SOCKET BACKEND...
#   --fragment     only the quiz server's sections, to follow Debian's own
#                  /etc/haproxy/haproxy.cfg (its global section: logging to
#                  syslog, the admin socket, the haproxy user and chroot; its
#                  defaults: log global, httplog); STATS_SOCKET is then -
#   --tls PEM      HTTPS on FRONT with PEM (certificate chain, then its key),
#                  and plain HTTP on port 80 of FRONT's address answered by a
#                  redirect to it
#   FRONT          address:port the balancer listens on
#   STATS_SOCKET   a Unix socket for HAProxy's runtime commands ("show stat",
#                  "set server ... state drain"), or -
#   BACKEND        address:port of an instance; each must be started with
#                  --trusted-proxy naming the address the balancer connects from
#
# Without --fragment the configuration stands alone: its own global and
# defaults sections, and each request's log line on stderr (REQUEST_LOG=off
# for none, as the load scripts run it). BASE_PATH (default /dorvak/) is
# where the instances' scripts are.
set -euo pipefail

usage="usage: balancer_config.sh [--fragment] [--tls PEM] FRONT STATS_SOCKET BACKEND..."
fragment=0
tls=
while [ "$#" -gt 0 ]; do
    case "$1" in
        --fragment) fragment=1 ;;
        --tls)
            tls=${2:?$usage}
            shift
            ;;
        -*) echo "balancer_config.sh: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
    shift
done
front=${1:?$usage}
stats=${2:?$usage}
shift 2
[ "$#" -gt 0 ] || { echo "balancer_config.sh: name at least one backend" >&2; exit 2; }
if [ "$fragment" -eq 1 ] && [ "$stats" != - ]; then
    echo "balancer_config.sh: a fragment takes the admin socket of Debian's global section: give -" >&2
    exit 2
fi
base=${BASE_PATH:-/dorvak/}

echo "# Written by scripts/balancer_config.sh."
if [ "$fragment" -eq 0 ]; then
    cat <<CFG
global
    maxconn 4096
CFG
    if [ "${REQUEST_LOG:-stderr}" != off ]; then
        echo "    log stderr format raw local0"
    fi
    if [ "$stats" != - ]; then
        echo "    stats socket $stats mode 600 level admin"
    fi
    cat <<CFG

defaults
    log global
    option httplog
CFG
fi
cat <<CFG

frontend quiz
    mode http
CFG
if [ -n "$tls" ]; then
    cat <<CFG
    bind $front ssl crt $tls alpn http/1.1
    bind ${front%:*}:80
    http-request redirect scheme https code 301 unless { ssl_fc }
    http-request set-header X-Forwarded-Proto https
CFG
else
    echo "    bind $front"
fi
cat <<CFG
    # The client's address for the instances, which trust this balancer's
    # X-Forwarded-For and use it for rate limits and the per-address vote rule.
    option forwardfor
    option http-keep-alive
    timeout client 15s
    timeout http-request 10s
    timeout http-keep-alive 5s
    # An instance's figures are for a scraper beside it, not for the world.
    http-request deny deny_status 404 if { path /metrics }
    # Every request of the game is a GET, the writes too: the three scripts
    # that store something or spend a rate-limit token go to a backend that
    # never sends one twice.
    acl writes path ${base}addscore.php ${base}oner.php ${base}kontrol.php
    use_backend quiz_writes if writes
    default_backend quiz_reads

backend quiz_reads
    mode http
    balance roundrobin
    # Each instance says on /healthz whether it can serve; any answer but 200
    # in time takes it out.
    option httpchk
    http-check send meth GET uri /healthz
    http-check expect status 200
    timeout connect 1s
    timeout check 1s
    timeout queue 5s
    # A read stores nothing, so one whose instance does not answer within
    # this is sent to another: a hung instance costs a read this long.
    timeout server 3s
    retries 2
    retry-on conn-failure empty-response response-timeout
    option redispatch 1
    # Checked every second, four times a second while failing; a refused
    # connection takes the instance out at once, before its checks do.
    default-server inter 1s fastinter 250ms downinter 1s fall 2 rise 2 observe layer4 error-limit 1 on-error mark-down
CFG
n=0
for backend in "$@"; do
    n=$((n + 1))
    echo "    server quiz$n $backend check"
done
cat <<CFG

backend quiz_writes
    mode http
    balance roundrobin
    timeout connect 1s
    timeout queue 5s
    # As long as an instance may take to commit a write (its own
    # --request-timeout): past it the client is told the write failed.
    timeout server 10s
    # Tried again on another instance only when it could not be sent at all:
    # one that reached an instance may have been stored, and sent twice it
    # would be a second score, suggestion or vote.
    retries 2
    retry-on conn-failure
    option redispatch 1
CFG
n=0
for backend in "$@"; do
    n=$((n + 1))
    echo "    server quiz$n $backend track quiz_reads/quiz$n"
done
