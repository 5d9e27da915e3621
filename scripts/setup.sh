#!/usr/bin/env bash
# Installs the Debian packages that building and testing Memtally need, and
# any further packages named as arguments, when any of them is missing.
#
#   bash scripts/setup.sh [--browser] [PACKAGE ...]
#
# --browser also installs what the browser test of the --html pages needs:
# Debian's chromium, a Java runtime for the Nu HTML Checker, Node.js and npm
# when there are none, and the npm packages of tests/browser, with npm ci
# from its lockfile (their install scripts are not run: nothing is fetched
# but the packages the lockfile names).
set -euo pipefail
cd "$(dirname "$0")/.."

browser=false
names=()
for arg in "$@"; do
  if [ "$arg" = "--browser" ]; then
    browser=true
  else
    names+=("$arg")
  fi
done

packages=(cmake make g++ libgtest-dev)
if $browser; then
  packages+=(chromium)
  command -v java >/dev/null 2>&1 || packages+=(default-jre-headless)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
missing=()
for package in "${packages[@]}" "${names[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if $browser; then
  # npm ci starts from nothing each time: skip it while the packages
  # installed are those of the lockfile.
  modules=tests/browser/node_modules
  if ! cmp -s tests/browser/package-lock.json "$modules/.memtally-lockfile"; then
    (cd tests/browser && npm ci --ignore-scripts --no-audit --no-fund)
    cp tests/browser/package-lock.json "$modules/.memtally-lockfile"
  fi
fi
