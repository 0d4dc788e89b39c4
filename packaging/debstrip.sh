#!/bin/sh
# The strip the package's install runs on each program: as Debian strips its
# own programs, the symbols and the compiler's notes (.comment, .note) go.
exec strip --remove-section=.comment --remove-section=.note "$@"
