# Sourced by the set-up scripts: apt-get that waits while another package
# manager (an unattended upgrade, another engineer's set-up) holds the
# apt/dpkg locks, and says so, instead of stopping at once.
# APT_LOCK_WAIT: seconds to wait at most (default 600). APT_LOCK_FILES: the
# lock files looked at (default apt's and dpkg's own).
apt_lock_wait=${APT_LOCK_WAIT:-600}
apt_lock_files=${APT_LOCK_FILES:-"/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock"}

# True while a process holds one of the lock files (apt and dpkg take POSIX
# record locks, which /proc/locks lists by device and inode).
apt_lock_busy() {
  local file inode
  for file in $apt_lock_files; do
    [ -e "$file" ] || continue
    inode=$(stat -c %i "$file") || continue
    grep -Eq "^[0-9]+: .*:$inode [0-9]+ " /proc/locks 2>/dev/null && return 0
  done
  return 1
}

# Waits (saying so once) until the locks are free or the wait is over; apt-get
# then waits the rest itself for the lock another manager takes meanwhile.
apt_lock_await() {
  apt_lock_busy || return 0
  echo "setup: another package manager holds the apt/dpkg lock; waiting for it (up to ${apt_lock_wait} s)"
  local waited=0
  while apt_lock_busy && [ "$waited" -lt "$apt_lock_wait" ]; do
    sleep 1
    waited=$((waited + 1))
  done
  if apt_lock_busy; then
    echo "setup: the apt/dpkg lock is still held after ${apt_lock_wait} s" >&2
    return 1
  fi
  echo "setup: the apt/dpkg lock is free after ${waited} s"
}

# apt-get with the wait: SUDO (empty or "sudo") as the callers set it.
apt_get() {
  apt_lock_await || return 1
  ${SUDO:-} apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" "$@"
}
