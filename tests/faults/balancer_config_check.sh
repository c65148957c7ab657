#!/usr/bin/env bash
# The balancer configuration one deploys: deploy/haproxy/quiz-server.cfg is
# what scripts/balancer_config.sh writes for it, and HAProxy takes it after
# Debian's own /etc/haproxy/haproxy.cfg (its global and defaults sections),
# as the haproxy service is told to read both.
#   balancer_config_check.sh HAPROXY
# Exits 77 (skipped) without HAProxy or Debian's configuration of it.
set -euo pipefail
cd "$(dirname "$0")/../.."
haproxy=$1
if [ ! -x "$haproxy" ] || [ ! -f /etc/haproxy/haproxy.cfg ]; then
    echo "no HAProxy with Debian's haproxy.cfg to check with: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shipped_args=(--fragment --tls /etc/haproxy/certs/quiz-server.pem :443 -
    127.0.0.1:8081 127.0.0.1:8082 127.0.0.1:8083)
if ! scripts/balancer_config.sh "${shipped_args[@]}" | diff -u deploy/haproxy/quiz-server.cfg -; then
    echo "FAILED: deploy/haproxy/quiz-server.cfg is not scripts/balancer_config.sh ${shipped_args[*]}" >&2
    exit 1
fi

# The same with a certificate that exists, since HAProxy loads it to check.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=quiz \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
cat "$work/cert.pem" "$work/key.pem" >"$work/quiz-server.pem"
sed "s|/etc/haproxy/certs/quiz-server.pem|$work/quiz-server.pem|" deploy/haproxy/quiz-server.cfg \
    >"$work/quiz-server.cfg"
"$haproxy" -c -f /etc/haproxy/haproxy.cfg -f "$work/quiz-server.cfg"
echo "the deployed balancer configuration: ok"
