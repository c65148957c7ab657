#!/usr/bin/env bash
# Prints an HAProxy configuration that spreads the quiz server's requests
# over several `quiz-server serve` instances sharing one PostgreSQL database.
# deploy/haproxy/quiz-server.cfg is its output for three instances on one
# machine; the tests and the load scripts make theirs with it.
#
# Usage: scripts/balancer_config.sh FRONT STATS_SOCKET BACKEND...
#   FRONT          address:port the balancer listens on (plain HTTP; put TLS here
#                  with "ssl crt FILE" on the bind line, or in front of it)
#   STATS_SOCKET   a Unix socket for HAProxy's runtime commands ("show stat"), or -
#   BACKEND        address:port of an instance; each must be started with
#                  --trusted-proxy naming the address the balancer connects from
#
# HEALTH_PATH (default /dorvak/display.php?app=velora) is what the health check
# asks for; any answer but 200 takes the instance out.
set -euo pipefail

front=${1:?usage: balancer_config.sh FRONT STATS_SOCKET BACKEND...}
stats=${2:?usage: balancer_config.sh FRONT STATS_SOCKET BACKEND...}
shift 2
[ "$#" -gt 0 ] || { echo "balancer_config.sh: name at least one backend" >&2; exit 2; }
health=${HEALTH_PATH:-/dorvak/display.php?app=velora}

cat <<CFG
# Written by scripts/balancer_config.sh.
global
    maxconn 4096
CFG
if [ "$stats" != - ]; then
    echo "    stats socket $stats mode 600 level admin"
fi
cat <<CFG

defaults
    mode http
    option http-keep-alive
    # The client's address for the instances, which trust this balancer's
    # X-Forwarded-For and use it for rate limits and the per-address vote rule.
    option forwardfor
    timeout connect 2s
    timeout client 15s
    timeout server 15s
    timeout http-request 10s
    timeout http-keep-alive 5s
    # A request is tried again on another instance only when it could not be
    # sent at all: one that reached an instance may have been stored, and
    # sending it twice would count a vote or a score twice.
    retries 2
    retry-on conn-failure
    option redispatch 1

frontend quiz
    bind $front
    default_backend instances

backend instances
    balance roundrobin
    option httpchk GET $health
    http-check expect status 200
    # Checked twice a second, five times a second while failing; a refused
    # connection takes the instance out at once, before its checks do.
    default-server inter 500ms fastinter 200ms downinter 500ms fall 2 rise 2 observe layer4 error-limit 1 on-error mark-down
CFG
n=0
for backend in "$@"; do
    n=$((n + 1))
    echo "    server quiz$n $backend check"
done
