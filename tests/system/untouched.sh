#!/usr/bin/env bash
# What a test run must leave as it found it: the system's own Firebird server and CUPS.
#
#   untouched.sh record FILE          writes the state seen now to FILE
#   untouched.sh compare BEFORE AFTER fails, showing the difference, when they differ
#
# The state: whether the system Firebird server and cupsd answer; whether the system's
# security database still accepts the SYSDBA password the package wrote in
# /etc/firebird/3.0/SYSDBA.password (asked of the running server, or else of a private server
# started on a copy of that database; skipped when the password cannot be read); the default
# destination and the queue list of the system scheduler and of this user; and every file
# under /etc/firebird and /etc/cups (permissions, owner, size, time, and content when readable).
set -euo pipefail
PATH=$PATH:/usr/sbin:/sbin
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

ETC_DIRS=(${TM_UNTOUCHED_DIRS:-/etc/firebird /etc/cups})
FB_PASSWORD_FILE=${TM_UNTOUCHED_FB_PASSWORD_FILE:-/etc/firebird/3.0/SYSDBA.password}
FB_SECURITY_DB=${TM_UNTOUCHED_FB_SECURITY_DB:-/var/lib/firebird/3.0/system/security3.fdb}
FB_PORT=3050

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

sysdba_password() {
    [[ -r "$FB_PASSWORD_FILE" ]] || return 1
    local p
    p=$(sed -n -E 's/^ *ISC_PASSWORD="?([^"]*)"?.*/\1/p' "$FB_PASSWORD_FILE" | head -n1)
    [[ -n "$p" ]] && echo "$p"
}

# accepted / refused / skipped (reason)
sysdba_check() {
    local password
    if ! password=$(sysdba_password); then
        echo "skipped (no password readable in $FB_PASSWORD_FILE)"
        return
    fi
    if port_open "$FB_PORT"; then
        if env -u FIREBIRD -u ISC_USER -u ISC_PASSWORD fbsvcmgr "localhost/$FB_PORT:service_mgr" \
            user SYSDBA password "$password" info_server_version >/dev/null 2>&1; then
            echo accepted
        else
            echo refused
        fi
        return
    fi
    if [[ ! -r "$FB_SECURITY_DB" ]]; then
        echo "skipped (server not running and $FB_SECURITY_DB not readable)"
        return
    fi
    # The server is not running: ask a private server holding a copy of its security database.
    local tmp env port
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/tomamuestras-untouched.XXXXXX")
    if env=$(TM_FB_SECURITY_DB_COPY=$FB_SECURITY_DB bash "$repo/scripts/services" start "$tmp" firebird 2>"$tmp/err"); then
        port=$(sed -n 's|^TM_FB_SERVER=localhost/||p' <<<"$env")
        if env -u FIREBIRD -u ISC_USER -u ISC_PASSWORD fbsvcmgr "localhost/$port:service_mgr" \
            user SYSDBA password "$password" info_server_version >/dev/null 2>&1; then
            echo accepted
        else
            echo refused
        fi
    else
        echo "skipped (could not start a server on a copy: $(tail -n1 "$tmp/err"))"
    fi
    bash "$repo/scripts/services" stop "$tmp" firebird >/dev/null 2>&1 || true
    rm -rf "$tmp"
}

record() {
    echo "firebird server on port $FB_PORT: $(port_open "$FB_PORT" && echo answers || echo silent)"
    echo "firebird SYSDBA password of $FB_PASSWORD_FILE: $(sysdba_check)"
    (
        unset CUPS_SERVER
        echo "cups scheduler: $(lpstat -r 2>&1 || true)"
        echo "lpstat -d: $(lpstat -d 2>&1 || true)"
        echo "queues:"
        lpstat -v 2>&1 | sed 's/^/  /' || true
    )
    for f in "$HOME/.cups/lpoptions" "$HOME/.lpoptions"; do
        [[ -e "$f" ]] && echo "$f: $(sha256sum <"$f" | cut -c1-64)"
    done
    echo "files:"
    local d
    for d in "${ETC_DIRS[@]}"; do
        [[ -e "$d" ]] || continue
        find "$d" -printf '%p %M %u:%g %s %T@ %l\n' 2>/dev/null | sort | while read -r path rest; do
            if [[ -f "$path" && -r "$path" ]]; then
                echo "  $path $rest $(sha256sum <"$path" | cut -c1-64)"
            else
                echo "  $path $rest"
            fi
        done
    done
}

case ${1:-} in
record)
    record >"$2"
    ;;
compare)
    if diff -u "$2" "$3" >&2; then
        echo "untouched: system Firebird and CUPS state unchanged ($(sed -n 's/^firebird SYSDBA password of [^:]*: //p' "$3"))"
    else
        echo "untouched: FAILED: the run changed the system's state (diff above)" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 record FILE | compare BEFORE AFTER" >&2
    exit 2
    ;;
esac
