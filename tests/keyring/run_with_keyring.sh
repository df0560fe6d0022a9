#!/bin/sh
# Runs the keyring suite twice, each time in a fresh home folder of its own:
#  - on a private session bus with GNOME Keyring's Secret Service, unlocked with a
#    throwaway password ("SystemKeyStoreOnKeyring.*");
#  - on a private session bus where the test itself holds the Secret Service's name and
#    never answers ("SystemKeyStoreOnSilentService.*");
#  - with no session bus at all ("SystemKeyStoreWithoutBus.*").
# Fails (never skips) when the keyring daemon cannot be started.
set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 <keyring_tests binary> [gtest arguments]" >&2
    exit 2
fi
binary=$1
shift

for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing (scripts/setup installs it); the keyring cannot be tested" >&2
        exit 1
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnholt-keyring-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A home with its own XDG folders, so nothing of the caller's session is found or touched.
home_in() {
    mkdir -p "$1/home" "$1/run"
    chmod 700 "$1/run"
}

home_in "$scratch/keyring"
env -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$scratch/keyring/home" XDG_RUNTIME_DIR="$scratch/keyring/run" \
    XDG_CONFIG_HOME="$scratch/keyring/home/.config" XDG_DATA_HOME="$scratch/keyring/home/.local/share" \
    dbus-run-session -- sh -c '
        binary=$1
        shift
        if ! printf "throwaway" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
            echo "gnome-keyring-daemon did not start" >&2
            exit 1
        fi
        # The daemon forks and takes its name on the bus a moment later.
        tries=0
        until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true"; do
            tries=$((tries + 1))
            if [ "$tries" -ge 100 ]; then
                echo "gnome-keyring-daemon started, but no Secret Service came onto the bus" >&2
                exit 1
            fi
            sleep 0.1
        done
        exec "$binary" --gtest_filter="SystemKeyStoreOnKeyring.*" "$@"
    ' keyring "$binary" "$@"
with_keyring=$?

home_in "$scratch/silent"
env -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$scratch/silent/home" XDG_RUNTIME_DIR="$scratch/silent/run" \
    XDG_CONFIG_HOME="$scratch/silent/home/.config" XDG_DATA_HOME="$scratch/silent/home/.local/share" \
    dbus-run-session -- "$binary" --gtest_filter="SystemKeyStoreOnSilentService.*" "$@"
silent_service=$?

home_in "$scratch/nobus"
env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$scratch/nobus/home" XDG_RUNTIME_DIR="$scratch/nobus/run" \
    XDG_CONFIG_HOME="$scratch/nobus/home/.config" XDG_DATA_HOME="$scratch/nobus/home/.local/share" \
    "$binary" --gtest_filter="SystemKeyStoreWithoutBus.*" "$@"
without_bus=$?

[ "$with_keyring" -eq 0 ] && [ "$silent_service" -eq 0 ] && [ "$without_bus" -eq 0 ]
