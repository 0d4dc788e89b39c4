#!/bin/sh
# Runs a test program as an ordinary user, so that file permissions bind it:
# as "nobody" when the tests run as the superuser (as CI runs them), as the
# user itself otherwise.  The program's scratch folders go to /tmp, which
# every user may write.
set -eu
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
export TMPDIR=/tmp HOME=/tmp
exec setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
